/*
 * Decides whether a page may notify, bounds the texts it posts, tracks the notifications still
 * alive and works out the count shown on the icon. A posted request goes through
 * decoderNotification, whose hote, tag and page are what RegistreNotifications::ajouter needs to
 * give a native identifier. That identifier leads back, through trouver, to the view and to the
 * page number that scriptClicNotification expects. Answers given by the user go through the shared
 * per-host helpers. The registry takes no lock, so calls on one instance must not overlap.
 */
#include "common/notification.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/ascii.h"
#include "common/config.h"
#include "common/domaine.h"
#include "common/nom.h"
#include "common/reponses_hote.h"
#include "ressources/ixo_ressources.h"

namespace ixo {

namespace {

// Le même format que les autres réponses retenues par hôte (common/reponses_hote.h).
constexpr FichierReponses fichierReponses{nomFichierNotifications, "autorisees", "refusees"};
// The public limit and the one in the shared format must change together, otherwise the build
// stops here.
static_assert(reponsesRetenuesMax == reponsesHoteMax);

}  // namespace

DecisionNotifications deciderNotifications(const Origine& origine, std::string_view nomInstance,
                                           std::optional<bool> retenue, bool serviceDisponible) {
  // Tested before the retained answer, so a stored yes grants nothing to another origin or without
  // a service.
  if (!estOrigineInstance(origine, nomInstance) || !serviceDisponible) return DecisionNotifications::refuser;
  if (!retenue) return DecisionNotifications::demander;
  return *retenue ? DecisionNotifications::accorder : DecisionNotifications::refuser;
}

ReponsesNotifications decoderReponses(std::string_view texte) { return decoderReponsesHote(fichierReponses, texte); }

std::string encoderReponses(const ReponsesNotifications& reponses) {
  return encoderReponsesHote(fichierReponses, reponses);
}

std::string fichierNotifications() { return fichierDrapeau(nomFichierNotifications); }

ReponsesNotifications lireReponses() {
  std::string texte;
  // A failed read looks the same as having no answers, so the question is asked again.
  if (!lireFichierReglages(nomFichierNotifications, texte, tailleReponsesMax)) return {};
  return decoderReponses(texte);
}

std::optional<bool> reponseRetenue(std::string_view hote) { return reponseHote(fichierReponses, hote); }

bool retenirReponse(std::string_view hote, bool autorisee) { return retenirReponseHote(fichierReponses, hote, autorisee); }

std::string nomInstanceDe(std::string_view hote) {
  std::string h = minusculesAscii(hote);
  const std::string suffixe = "." + std::string(domaineService);
  // The strict comparison keeps the name from becoming empty when the host is just the suffix. A
  // host outside the service comes back whole, in lower case.
  if (h.size() > suffixe.size() && h.ends_with(suffixe)) h.resize(h.size() - suffixe.size());
  return h;
}

std::string borner(std::string_view texte, size_t max) {
  if (texte.size() <= max) return std::string(texte);
  constexpr std::string_view points = "…";
  // The ellipsis takes 3 bytes in UTF-8: with max = 200 the cut starts at byte 197, and if that
  // byte continues a character begun at 196, the result is 196 + 3 = 199 bytes. Below 3 there is
  // no room for it and the result is empty.
  size_t n = max > points.size() ? max - points.size() : 0;
  // Jamais au milieu d'un caractère : on recule jusqu'au début du caractère coupé.
  while (n > 0 && (static_cast<unsigned char>(texte[n]) & 0xC0) == 0x80) --n;
  std::string r(texte.substr(0, n));
  if (max >= points.size()) r += points;
  return r;
}

std::string titreNotification(std::string_view hote, std::string_view titrePage) {
  const std::string instance = nomInstanceDe(hote);
  if (titrePage.empty()) return borner(instance, titreNotificationMax);
  return borner(instance + " — " + std::string(titrePage), titreNotificationMax);
}

std::string titreQuestionNotifications(std::string_view hote) {
  return "Autoriser les notifications de « " + nomInstanceDe(hote) + " » ?";
}

// Le bureau ne peut pas lever un refus qu’ixo garde lui-même : c’est le menu d’ixo qui le peut.
std::string texteQuestionNotifications(std::string_view hote) {
  // The menu label comes from elementNotifications so that the question quotes the item the user
  // will look for; the missing answer only affects the check mark, not the label.
  return "« " + nomInstanceDe(hote) +
         " » souhaite vous envoyer des notifications : nouveaux messages, mentions, rappels. "
         "Vous pourrez changer d’avis à tout moment : menu ixo, " + elementNotifications(hote, std::nullopt).titre +
         ".";
}

ElementNotifications elementNotifications(std::string_view hote, std::optional<bool> retenue) {
  if (!estHoteIxo(hote)) return {std::string(titreNotificationsSansInstance), false, false};
  // An empty optional compares unequal to true, so an unanswered question shows unchecked, like a
  // refusal.
  return {"Notifications de « " + nomInstanceDe(hote) + " »", true, retenue == true};
}

bool reponseBasculee(std::optional<bool> retenue) { return retenue != true; }

std::string scriptEtatNotifications(bool autorisees) {
  return std::string("window.__ixoNotifEtat&&window.__ixoNotifEtat(\"") + (autorisees ? "granted" : "denied") + "\")";
}

std::optional<RegistreNotifications::Ajout> RegistreNotifications::ajouter(Horloge::time_point maintenant,
                                                                           uint64_t source, std::string_view hote,
                                                                           std::string_view tag, uint64_t page) {
  auto& rafale = rafales_[source];
  while (!rafale.empty() && maintenant - rafale.front() >= fenetreRafale) rafale.pop_front();
  // Checked before the tag lookup, so replacements count too. A refused post is not recorded:
  // after ten posts at 0 s, one at 9 s is refused and one at 10 s passes.
  if (rafale.size() >= rafaleMax) return std::nullopt;
  rafale.push_back(maintenant);

  Ajout ajout;
  std::string cle;
  // The host keeps equal tags of two instances apart. The source is not part of the key, so two
  // views on the same host replace each other's notifications; tags that differ only after 256
  // bytes count as equal.
  if (!tag.empty()) cle = minusculesAscii(hote) + '\n' + std::string(tag.substr(0, tagMax));
  if (!cle.empty()) {
    const auto it = std::find_if(vivantes_.begin(), vivantes_.end(),
                                 [&](const auto& v) { return v.second.cle == cle; });
    if (it != vivantes_.end()) {
      // Même tag : même identifiant natif, le système remplace sur place ; elle redevient la plus récente.
      ajout.id = it->first;
      ajout.remplace = true;
      // The latest poster takes over the entry: trouver now leads to its view, and idDe no longer
      // finds the former page number.
      it->second.entree = {source, page};
      std::erase(ordre_, ajout.id);
      ordre_.push_back(ajout.id);
      return ajout;
    }
  }
  ajout.id = "ixo-" + std::to_string(++compteur_);
  vivantes_[ajout.id] = {{source, page}, std::move(cle)};
  ordre_.push_back(ajout.id);
  // vivantes_ and ordre_ must hold the same identifiers. The 21st notification pushes out the
  // front one, which the caller must withdraw from the system through retirees.
  while (ordre_.size() > vivantesMax) {
    ajout.retirees.push_back(ordre_.front());
    vivantes_.erase(ordre_.front());
    ordre_.pop_front();
  }
  return ajout;
}

std::optional<RegistreNotifications::Entree> RegistreNotifications::trouver(std::string_view id) const {
  const auto it = vivantes_.find(id);
  if (it == vivantes_.end()) return std::nullopt;
  return it->second.entree;
}

std::string RegistreNotifications::idDe(uint64_t source, uint64_t page) const {
  for (const auto& [id, v] : vivantes_)
    if (v.entree.source == source && v.entree.page == page) return id;
  return "";
}

void RegistreNotifications::retirer(std::string_view id) {
  const auto it = vivantes_.find(id);
  if (it == vivantes_.end()) return;
  vivantes_.erase(it);
  std::erase(ordre_, std::string(id));
}

std::vector<std::string> RegistreNotifications::retirerSource(uint64_t source) {
  // Identifiers are copied first, because retirer erases map entries, which would break the loop
  // and destroy the keys being read.
  std::vector<std::string> ids;
  for (const auto& [id, v] : vivantes_)
    if (v.entree.source == source) ids.push_back(id);
  for (const auto& id : ids) retirer(id);
  rafales_.erase(source);
  return ids;
}

std::optional<NotificationPage> decoderNotification(const std::vector<std::string>& params, std::string_view hote) {
  // Each parameter is raw JSON text. A missing one gives null and a malformed one a discarded
  // value instead of an exception; both fail the type tests below.
  const auto valeur = [&](size_t i) {
    return i < params.size() ? nlohmann::json::parse(params[i], nullptr, false) : nlohmann::json();
  };
  const auto texte = [&](size_t i, size_t max) {
    const auto v = valeur(i);
    return v.is_string() ? borner(v.get<std::string>(), max) : std::string();
  };
  const auto numero = valeur(0);
  // The parser marks only non-negative integers as unsigned, so -1, 1.5 and "3" in quotes are
  // refused, as is 0.
  if (!numero.is_number_unsigned() || numero.get<uint64_t>() == 0) return std::nullopt;
  NotificationPage n;
  n.page = numero.get<uint64_t>();
  n.hote = std::string(hote);
  n.titre = texte(1, titreNotificationMax);
  n.corps = texte(2, corpsNotificationMax);
  n.tag = texte(3, RegistreNotifications::tagMax);
  // Une icône en clair ou locale (file:, data: démesuré) n'est pas suivie par le côté natif.
  if (const auto icone = valeur(4); icone.is_string()) {
    const auto& adresse = icone.get_ref<const std::string&>();
    // Something must follow the 8 bytes of the scheme. An address that is too long is dropped
    // rather than cut, since a cut one would name another resource.
    if (adresse.size() > 8 && adresse.size() <= 2048 && minusculesAscii(adresse.substr(0, 8)) == "https://")
      n.icone = adresse;
  }
  n.silencieux = valeur(5).is_boolean() && valeur(5).get<bool>();
  return n;
}

std::string scriptNotifications(bool avecNotification) {
  constexpr std::string_view emplacement = "{{NOTIFICATIONS}}";
  std::string s(ressources::notification);
  if (const size_t i = s.find(emplacement); i != std::string::npos)
    s.replace(i, emplacement.size(), avecNotification ? "oui" : "non");
  return s;
}

std::string scriptClicNotification(uint64_t page) {
  return "window.__ixoNotifClic&&window.__ixoNotifClic(" + std::to_string(page) + ")";
}

std::optional<Badge> decoderBadge(const std::vector<std::string>& params) {
  if (params.empty()) return Badge{true, 0};
  const auto j = nlohmann::json::parse(params[0], nullptr, false);
  if (j.is_null()) return Badge{true, 0};
  constexpr double entierSurMax = 9007199254740991.0;  // 2^53 - 1, comme la page l'accepte
  double n = 0;
  if (j.is_number_unsigned()) n = static_cast<double>(j.get<uint64_t>());
  else if (j.is_number_integer()) n = static_cast<double>(j.get<int64_t>());
  else if (j.is_number_float()) n = j.get<double>();
  else return std::nullopt;
  // The negated test also refuses NaN, and the upper bound comes before the cast because
  // converting an out-of-range double is undefined. 3.0 passes, 2.5 does not.
  if (!(n >= 0) || n > entierSurMax || n != static_cast<double>(static_cast<uint64_t>(n))) return std::nullopt;
  return Badge{false, std::min(static_cast<uint64_t>(n), badgeMax)};
}

uint64_t compteTitre(std::string_view titre) {
  // Espaces de tête tolérées ; « (12) » ou « (99+) », chiffres seulement, sans zéro seul.
  size_t i = 0;
  while (i < titre.size() && titre[i] == ' ') ++i;
  if (i >= titre.size() || titre[i] != '(') return 0;
  ++i;
  uint64_t n = 0;
  size_t chiffres = 0;
  while (i < titre.size() && titre[i] >= '0' && titre[i] <= '9') {
    // Capping at each digit prevents overflow however long the number: for 1234567, 123456 becomes
    // 99999, then 999997 becomes 99999 again.
    n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(titre[i] - '0'), badgeMax);
    ++i;
    ++chiffres;
  }
  if (chiffres == 0) return 0;
  if (i < titre.size() && titre[i] == '+') ++i;
  if (i >= titre.size() || titre[i] != ')') return 0;
  return n;
}

Badge badgeAffiche(const std::optional<Badge>& api, std::string_view titre) {
  // A value from the page wins even when it is zero, which hides a count still present in the
  // title.
  if (api) return *api;
  return Badge{false, compteTitre(titre)};
}

std::string texteBadge(const Badge& b) {
  if (b.nombre > 0) return std::to_string(b.nombre);
  return b.drapeau ? "•" : "";
}

}  // namespace ixo
