/*
 * Decides what follows a failed page load, spaces out the retries and builds the error page.
 * Reprise carries state between calls: echec records the address and announces one document, the
 * error page itself. The next documentValide uses up that announcement, and a further one without
 * a new failure resets everything.
 */
#include "common/echec.h"

#include <algorithm>

#include "common/accueil.h"
#include "common/json_texte.h"
#include "ressources/ixo_ressources.h"

namespace ixo {

namespace {

std::string echapperHtml(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  for (char c : texte) {
    switch (c) {
      case '&': sortie += "&amp;"; break;
      case '<': sortie += "&lt;"; break;
      case '>': sortie += "&gt;"; break;
      case '"': sortie += "&quot;"; break;
      case '\'': sortie += "&#39;"; break;
      default: sortie += c;
    }
  }
  return sortie;
}

// L’hôte, ou l’adresse entière si elle n’en a pas.
std::string hoteAffiche(std::string_view adresse) {
  const auto debut = adresse.find("://");
  if (debut == std::string_view::npos) return std::string(adresse);
  std::string_view reste = adresse.substr(debut + 3);
  reste = reste.substr(0, reste.find_first_of("/?#"));
  if (const auto arobase = reste.rfind('@'); arobase != std::string_view::npos) reste.remove_prefix(arobase + 1);
  return std::string(reste.empty() ? adresse : reste);
}

}  // namespace

SuiteEchec suiteEchec(bool vuePrincipale, bool surAccueil, bool ouverture, std::string_view domaine,
                      std::int64_t code, std::span<const EchecIgnore> ignores) {
  const bool ignore = std::any_of(ignores.begin(), ignores.end(), [&](const EchecIgnore& e) {
    return e.code == code && (e.domaine.empty() || e.domaine == domaine);
  });
  // The ignore list comes first, so a listed code also silences a failed opening.
  if (ignore || (vuePrincipale && surAccueil)) return SuiteEchec::ignorer;
  if (vuePrincipale && ouverture) return SuiteEchec::accueil;
  return SuiteEchec::pageErreur;
}

std::chrono::seconds delaiReprise(unsigned essai) {
  constexpr unsigned plafond = 60;
  // Tries 0 to 4 wait 2, 4, 8, 16 and 32 seconds; returning here also keeps a large count out of
  // the shift.
  if (essai >= 5) return std::chrono::seconds(plafond);  // 2^6 dépasse déjà le plafond
  return std::chrono::seconds(std::min(plafond, 2u << essai));
}

void Reprise::echec(std::string adresse) {
  // arreter leaves adresse_ empty, so an empty address would pass for a repeat and start at try 1
  // instead of 0.
  if (adresse.empty()) adresse = "about:blank";
  essai_ = adresse == adresse_ ? essai_ + 1 : 0;
  adresse_ = std::move(adresse);
  pageAttendue_ = true;
}

bool Reprise::documentValide() {
  if (pageAttendue_) {
    pageAttendue_ = false;
    return true;
  }
  arreter();
  return false;
}

void Reprise::arreter() {
  adresse_.clear();
  essai_ = 0;
  pageAttendue_ = false;
}

std::string pageErreur(std::string_view adresse, std::string_view raison, std::string_view jeton, bool principale) {
  const std::string police = base64(ressources::police);
  // The host is cut out before escaping: an escaped apostrophe, "&#39;", contains a '#' that would
  // end the host early.
  const std::string hote = echapperHtml(hoteAffiche(adresse));
  const std::string raisonHtml = echapperHtml(raison);
  // Un littéral JSON dont « < » est échappé : il ne peut pas fermer le script.
  const std::string adresseJs = jsonChaine(adresse);
  // Le jeton vient de nouveauJeton (hexadécimal) : rien d’autre n’entre entre ses guillemets.
  const std::string jetonSur =
      std::all_of(jeton.begin(), jeton.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })
          ? std::string(jeton)
          : std::string();
  const Emplacement emplacements[] = {
      {"{{FONT}}", police},           {"{{HOTE}}", hote},
      {"{{RAISON}}", raisonHtml},     {"{{JETON}}", jetonSur},
      {"{{ADRESSE}}", adresseJs},     {"{{PRINCIPALE}}", principale ? "true" : "false"},
  };
  return remplirGabarit(ressources::gabaritErreur, emplacements);
}

}  // namespace ixo
