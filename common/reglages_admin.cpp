/*
 * Turns administrator settings, given as JSON text or as key/value pairs, into one checked value,
 * and answers questions about the instance to open, refuse or forget. JSON goes through
 * decoderReglagesAdmin, which rejects the whole text on a structural problem, then
 * composerReglagesAdmin, which drops bad entries one by one and logs them. The result takes effect
 * once poserReglagesAdmin installs it as the process-wide value. The query functions below each
 * take one snapshot of it, so the lock and the instance they compare belong together.
 */
#include "common/reglages_admin.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "common/instance.h"
#include "common/json_lecture.h"
#include "common/json_texte.h"
#include "common/nom.h"
#include "common/nombres.h"
#include "common/pont.h"

namespace ixo {

namespace {

// Ce que le journal montre d’un texte venu du fichier ou du profil : court, sur une ligne.
std::string extrait(std::string_view texte) {
  constexpr std::size_t longueurMax = 64;
  // The limit counts bytes, not characters. With 63 ASCII letters then « é » (bytes 63 and 64),
  // the cut starts at 64, lands on a continuation byte and backs up to 63, dropping the whole « é
  // ».
  std::size_t fin = std::min(texte.size(), longueurMax);
  // Coupé au début d’un caractère, jamais au milieu.
  while (fin > 0 && fin < texte.size() && (static_cast<unsigned char>(texte[fin]) & 0xc0) == 0x80) --fin;
  std::string sortie;
  for (const char c : texte.substr(0, fin)) {
    const auto u = static_cast<unsigned char>(c);
    sortie += u < 0x20 || u == 0x7f ? '?' : c;
  }
  if (fin < texte.size()) sortie += "…";
  return sortie;
}

std::mutex verrouAdmin;

// Callers must hold verrouAdmin while they use the returned reference. The pointer is allocated
// once and never freed, so a thread still running at exit can read it.
std::shared_ptr<const ReglagesAdmin>& courants() {
  static auto* r = new std::shared_ptr<const ReglagesAdmin>(std::make_shared<const ReglagesAdmin>());
  return *r;
}

}  // namespace

std::string ligneAdmin(std::string_view source, std::string_view texte) {
  return "réglages d’administrateur (" + std::string(source) + ") : " + std::string(texte);
}

LectureAdmin composerReglagesAdmin(const std::vector<std::pair<std::string, ValeurAdmin>>& valeurs,
                                   std::string_view source) {
  LectureAdmin l;
  const auto noter = [&](const std::string& texte) { l.journal.push_back(ligneAdmin(source, texte)); };
  // Held apart until the loop ends, because « verrouillee » may come before « instance » and can't
  // be judged until all pairs are read.
  bool verrou = false;
  for (const auto& [cle, valeur] : valeurs) {
    const auto* texte = std::get_if<std::string>(&valeur);
    const auto* oui = std::get_if<bool>(&valeur);
    if (cle == cleInstance) {
      if (!texte) {
        noter("« instance » doit être un texte, ignorée");
        continue;
      }
      // Le même contrôle qu’un nom tapé : une adresse entière ou des majuscules y passent.
      if (auto nom = normaliser(*texte)) {
        l.reglages.instance = nom.valeur();
      } else {
        // A refused name also erases one accepted earlier in the same list, whereas a value that
        // isn't text leaves it in place.
        l.reglages.instance.clear();
        noter("« instance » « " + extrait(*texte) + " » refusée (" + nom.erreur().message + ")");
      }
    } else if (cle == cleVerrouillee || cle == cleProposerInstallation) {
      if (!oui) {
        noter("« " + cle + " » doit valoir vrai ou faux, ignorée");
        continue;
      }
      (cle == cleVerrouillee ? verrou : l.reglages.proposerInstallation) = *oui;
    } else {
      noter("clé « " + extrait(cle) + " » inconnue, ignorée");
    }
  }
  // Un verrou sans instance enfermerait l’utilisateur dehors : il n’est pas pris.
  if (verrou && l.reglages.instance.empty())
    noter("« verrouillee » sans instance valide, ignorée");
  else
    l.reglages.verrouillee = verrou;
  return l;
}

// Any rejection returns default settings (no instance, no lock, installation offered) with a
// single log line. The size limit is inclusive: 65536 bytes pass, 65537 don't.
LectureAdmin decoderReglagesAdmin(std::string_view texte, std::string_view source) {
  LectureAdmin rien;
  const auto ecarter = [&](const std::string& pourquoi) {
    rien.journal.push_back(ligneAdmin(source, pourquoi + ", réglages ignorés"));
    return rien;
  };
  if (texte.size() > tailleReglagesAdminMax)
    return ecarter("plus de " + std::to_string(tailleReglagesAdminMax) + " octets");
  if (profondeurJson(texte, profondeurReglagesAdminMax) > profondeurReglagesAdminMax)
    return ecarter("plus de " + std::to_string(profondeurReglagesAdminMax) + " niveaux imbriqués");
  // Le lecteur JSON prend un octet nul pour la fin du texte : ce qui suivrait passerait inaperçu.
  if (texte.find('\0') != std::string_view::npos) return ecarter("ce n’est pas du JSON valide");
  NombresC enC;  // le lecteur JSON lit les nombres avec strtod
  // When bornerNombres returns a text, the parser reads it through a view, so borne must outlive
  // the parse; otherwise the original text is read.
  const auto borne = bornerNombres(texte);
  // Exceptions are turned off, so a syntax error shows up as a discarded value, tested just below.
  // The ordered type keeps the file's key order, which the log lines then follow.
  const auto json = nlohmann::ordered_json::parse(borne ? std::string_view(*borne) : texte, nullptr, false);
  if (json.is_discarded()) return ecarter("ce n’est pas du JSON valide");
  if (!json.is_object()) return ecarter("un objet JSON est attendu");
  std::vector<std::pair<std::string, ValeurAdmin>> valeurs;
  for (const auto& [cle, valeur] : json.items()) {
    // Null, numbers, arrays and objects become AutreSorte instead of being skipped, so that
    // composerReglagesAdmin can still name their key in the log.
    if (valeur.is_string())
      valeurs.emplace_back(cle, valeur.get<std::string>());
    else if (valeur.is_boolean())
      valeurs.emplace_back(cle, valeur.get<bool>());
    else
      valeurs.emplace_back(cle, AutreSorte{});
  }
  return composerReglagesAdmin(valeurs, source);
}

// The lock covers just the pointer copy. The caller's snapshot is immutable and stays valid after
// a later replacement.
std::shared_ptr<const ReglagesAdmin> reglagesAdmin() {
  std::lock_guard garde(verrouAdmin);
  return courants();
}

ReglagesAdmin poserReglagesAdmin(ReglagesAdmin reglages) {
  auto nouveaux = std::make_shared<const ReglagesAdmin>(std::move(reglages));
  std::lock_guard garde(verrouAdmin);
  const ReglagesAdmin anciens = *courants();
  courants() = std::move(nouveaux);
  return anciens;
}

std::string instanceDeDepart(const std::string& retenue) {
  const auto a = reglagesAdmin();
  if (a->verrouillee || retenue.empty()) return a->instance.empty() ? retenue : a->instance;
  return retenue;
}

std::string instanceVerrouillee() {
  const auto a = reglagesAdmin();
  return a->verrouillee ? a->instance : std::string();
}

// The empty check keeps an empty nom from matching when no instance is set.
bool instanceAdmin(std::string_view nom) {
  const auto a = reglagesAdmin();
  return !a->instance.empty() && a->instance == nom;
}

// The comparison is exact, so nom must already be normalised; under a lock, an empty nom is
// refused too.
std::optional<Erreur> refusVerrou(std::string_view nom) {
  const auto a = reglagesAdmin();
  if (!a->verrouillee || nom == a->instance) return std::nullopt;
  return Erreur{"« " + hoteInstance(nom) + " » n’a pas été ouverte : votre entreprise a réglé ixo sur l’instance « " +
                hoteInstance(a->instance) + " »."};
}

std::optional<Erreur> refusOubli(std::string_view nom) {
  const auto a = reglagesAdmin();
  if (!a->verrouillee || nom != a->instance) return std::nullopt;
  return Erreur{"« " + hoteInstance(nom) + " » ne peut pas être oubliée : votre entreprise a réglé ixo sur cette instance."};
}

void memoriserOuverture(const std::string& nom) {
  if (!reglagesAdmin()->verrouillee) memoriser(nom);
}

std::string jsonConfigAccueil(config c) {
  const auto a = reglagesAdmin();
  if (a->verrouillee) {
    c.derniere = a->instance;
    c.recentes.reset();
  }
  std::string s = jsonConfigPage(c);
  if (a->instance.empty()) return s;
  // This relies on jsonConfigPage ending exactly with its closing brace and holding at least one
  // member, since a comma follows. The text then ends as
  // ,"admin":{"instance":"x","verrouillee":true}}, where the last two braces close « admin » and
  // the whole object.
  s.pop_back();  // l’accolade finale
  s += ",\"admin\":{\"instance\":";
  ajouterJsonChaine(s, a->instance);
  s += a->verrouillee ? ",\"verrouillee\":true}}" : ",\"verrouillee\":false}}";
  return s;
}

bool offrirInstallation() { return reglagesAdmin()->proposerInstallation; }

}  // namespace ixo
