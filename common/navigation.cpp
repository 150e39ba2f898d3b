/*
 * Decides whether a navigation or a response is allowed, downloaded, or cancelled with an address
 * for the caller to use elsewhere. These decisions depend only on their arguments. The two classes
 * add memory: LimiteSysteme spaces out openings outside the view, and GestesNavigation carries a
 * user gesture from the navigation decision to the document that results.
 */
#include "common/navigation.h"

#include <algorithm>
#include <array>

#include "common/ascii.h"

namespace ixo {

namespace {

constexpr std::array<std::string_view, 4> schemasExternes = {"mailto", "tel", "msteams", "zoommtg"};

}  // namespace

bool estSchemaExterne(std::string_view schema) {
  return std::any_of(schemasExternes.begin(), schemasExternes.end(),
                     [&](std::string_view s) { return egalSansCasseAscii(schema, s); });
}

DecisionNavigation deciderAction(bool wkDownload, bool attributTelechargement,
                                 std::string_view schema, std::string_view adresse) {
  // L'attribut download passe avant le schéma.
  if (wkDownload && attributTelechargement) return {Politique::telecharger, {}};
  // A download link reaches this test too when wkDownload is false, so its scheme then decides.
  if (estSchemaExterne(schema)) return {Politique::annuler, std::string(adresse)};
  return {Politique::autoriser, {}};
}

bool LimiteSysteme::espace(std::optional<Horloge::time_point>& dernier, Horloge::time_point maintenant) {
  // A refusal leaves dernier untouched: the wait runs from the last accepted request, and repeated
  // attempts do not prolong it.
  if (dernier && maintenant - *dernier < intervalle) return false;
  dernier = maintenant;
  return true;
}

bool LimiteSysteme::autoriserSchema(Horloge::time_point maintenant, Cadre cadre, bool clic) {
  if (!clic && cadre == Cadre::interieur) return false;
  const bool unique = !clic;
  if (unique && sansClicPris_) return false;
  // Tested after the other refusals because success records the time; a request refused above must
  // not delay a legitimate one.
  if (!espace(dernierSchema_, maintenant)) return false;
  // Set only once the request has passed, so one refused for coming too soon does not use up the
  // single opening without a click.
  if (unique) sansClicPris_ = true;
  return true;
}

bool LimiteSysteme::autoriserNavigateur(Horloge::time_point maintenant) {
  return espace(dernierNavigateur_, maintenant);
}

void GestesNavigation::decidee(std::string_view adresse, bool geste) {
  // The oldest decision is dropped when full, and its gesture is lost with it.
  if (retenues_.size() >= retenuesMax) retenues_.pop_front();
  retenues_.emplace_back(std::string(adresse), geste);
}

bool GestesNavigation::documentValide(std::string_view adresse) {
  const bool geste = std::any_of(retenues_.begin(), retenues_.end(),
                                 [&](const auto& r) { return r.second && r.first == adresse; });
  // Everything is forgotten, match or not, so a gesture cannot serve a later document.
  retenues_.clear();
  return geste;
}

bool estPieceJointe(std::string_view contentDisposition) {
  constexpr std::string_view prefixe = "attachment";
  return contentDisposition.size() >= prefixe.size() &&
         egalSansCasseAscii(contentDisposition.substr(0, prefixe.size()), prefixe);
}

DecisionNavigation deciderReponse(bool wkDownload, bool typeAffichable, bool reponseHTTP,
                                  std::string_view contentDisposition, std::string_view adresse) {
  // A displayable PDF sent over HTTP as "Attachment; filename=a.pdf" is downloaded; outside HTTP
  // the header is ignored.
  const bool telecharger = !typeAffichable || (reponseHTTP && estPieceJointe(contentDisposition));
  if (!telecharger) return {Politique::autoriser, {}};
  if (wkDownload) return {Politique::telecharger, {}};
  // Sans téléchargement natif, le navigateur par défaut va chercher le fichier lui-même.
  return {Politique::annuler, std::string(adresse)};
}

std::string messageEchecChargement(std::string_view description) {
  std::string message = "Impossible d\u2019ouvrir l\u2019instance : ";
  message += description;
  return message;
}

}  // namespace ixo
