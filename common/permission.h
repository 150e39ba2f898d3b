#pragma once
#include <cstdint>
#include <string_view>

namespace ixo {

// Valeurs de décision d'une demande de caméra ou de micro, telles que WebKit les attend.
enum class DecisionPermission : std::intptr_t { demander = 0, accorder = 1, refuser = 2 };

// Accordée sans question aux seules origines https des hôtes du service ; toute autre
// origine est laissée à la question posée à l'utilisateur, jamais refusée d'office.
DecisionPermission deciderCapture(std::string_view protocole, std::string_view hote);

// Dialogues des pages : titre, boutons, et le bouton qui vaut oui.
inline constexpr std::string_view titreDialogue = "ixo";
inline constexpr std::string_view boutonOK = "OK";
inline constexpr std::string_view boutonAnnuler = "Annuler";
inline constexpr bool confirmationAcceptee(int bouton) { return bouton == 0; }

}  // namespace ixo
