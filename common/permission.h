#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/origine.h"

namespace ixo {

// Valeurs de décision d'une demande de caméra ou de micro, telles que WebKit les attend.
enum class DecisionPermission : std::intptr_t { demander = 0, accorder = 1, refuser = 2 };

// Ce que la coquille fait d’une demande de caméra ou de micro.
enum class SuiteCapture {
  accorder,    // l’instance de l’utilisateur : sans question
  refuser,     // réponse retenue « non » pour cet hôte
  questionIxo,  // une autre instance du service : la question d’ixo, réponse retenue par hôte
  questionMoteur,  // tout autre site : la question du moteur (macOS), ou la nôtre sans retenir
};

// L’instance affichée est la frontière : une autre instance du service (un autre client,
// peut-être un attaquant) n’est pas l’utilisateur et ne reçoit la caméra que s’il le dit.
// retenue : la réponse gardée pour l’hôte de l’origine, s’il y en a une.
SuiteCapture deciderCapture(const Origine& origine, std::string_view nomInstance, std::optional<bool> retenue);

// Réponses retenues, par hôte d’une autre instance du service (en minuscules), dans
// capture.json à côté de config.json : { "evil.domaine": "autorisee" }.
inline constexpr std::string_view nomFichierCapture = "capture.json";
std::optional<bool> captureRetenue(std::string_view hote);
bool retenirCapture(std::string_view hote, bool autorisee);

// La question : qui demande, quoi, et que ce n’est pas l’instance de l’utilisateur.
std::string texteQuestionCapture(const Origine& origine, std::string_view nomInstance, bool camera, bool micro);
inline constexpr std::string_view titreQuestionCapture = "Caméra et micro";
inline constexpr std::string_view boutonAutoriserCapture = "Autoriser";
inline constexpr std::string_view boutonRefuserCapture = "Refuser";

// Dialogues des pages : titre, boutons, et le bouton qui vaut oui.
inline constexpr std::string_view titreDialogue = "ixo";
inline constexpr std::string_view boutonOK = "OK";
inline constexpr std::string_view boutonAnnuler = "Annuler";
inline constexpr bool confirmationAcceptee(int bouton) { return bouton == 0; }

}  // namespace ixo
