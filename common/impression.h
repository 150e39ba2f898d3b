#pragma once
// Impression : une seule boîte à la fois, et une page qui appelle window.print() en boucle
// n'en rouvre pas une aussitôt fermée.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ixo {

class LimiteImpression {
 public:
  using Horloge = std::chrono::steady_clock;
  // Délai entre la fermeture d'une boîte et la suivante demandée par une page.
  static constexpr std::chrono::seconds intervallePage{3};
  // Boîtes refermées sans imprimer que les window.print() d'un même document peuvent faire
  // rouvrir ; après, ce document n'en ouvre plus (le menu et le raccourci, si).
  static constexpr int refusParDocumentMax = 2;

  // Qui demande la boîte.
  enum class Demandeur {
    utilisateur,  // le menu ou le raccourci
    page,         // window.print() d'un document de même origine que le cadre principal
    autreCadre,   // window.print() d'un cadre d'une autre origine, ou qu'on ne sait situer :
                  // seulement juste après un geste de l'utilisateur
  };

  // Vrai si la boîte peut s'ouvrir maintenant ; elle est alors tenue pour ouverte. document :
  // le numéro, donné par la coquille, du document principal de la vue qui demande (sans objet
  // pour l'utilisateur) ; geste : un geste de l'utilisateur précède la demande.
  bool autoriser(Horloge::time_point maintenant, Demandeur qui, std::uint64_t document, bool geste);
  // La boîte s'est refermée ; imprimee : l'utilisateur a lancé l'impression.
  void finie(Horloge::time_point maintenant, bool imprimee);
  // Ce document a été remplacé dans sa vue : ses refus ne comptent plus.
  void oublierDocument(std::uint64_t document) { refus_.erase(document); }
  bool ouverte() const { return ouverte_; }

 private:
  bool ouverte_ = false;
  std::optional<Horloge::time_point> derniereFin_;
  std::optional<std::uint64_t> demandeePar_;  // le document qui a ouvert la boîte ouverte
  std::map<std::uint64_t, int> refus_;
};

// Linux : WebKitGTK dit « print » pour le window.print() de tout cadre sans dire lequel. Ce
// script, mis dans le seul cadre principal, fait précéder chacun de ses window.print() d'un
// message au gestionnaire « ixoImpression » qui porte le secret : un cadre intérieur n'a ni
// ce script ni le secret, et ne peut pas appeler window.print() d'un cadre principal d'une
// autre origine.
inline constexpr std::string_view gestionnaireImpression = "ixoImpression";
std::string scriptSignatureImpression(std::string_view secret);

// Donne window.print() aux pages quand le moteur le garde pour lui (WebKit de macOS) :
// l’appel devient le message « imprimer » du gestionnaire « ixo », pris avant la page.
std::string scriptImpression();

}  // namespace ixo
