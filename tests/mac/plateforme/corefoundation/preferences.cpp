// CFString, CFBoolean et les préférences d’une application. Chaque fonction suit sa page :
// arguments nuls refusés là où la page les interdit, règle « Create » pour ce qui est créé ou
// copié, un seul encodage simulé (UTF-8). Appelables de tout fil, comme les vraies.
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "tests/mac/plateforme/corefoundation/corefoundation.h"
#include "tests/mac/plateforme/interne.h"

namespace sim {
namespace {

constexpr std::uint32_t encodageUTF8 = 0x08000100;  // kCFStringEncodingUTF8

// Des identifiants de types distincts : la coquille ne fait que les comparer à ceux que
// CFStringGetTypeID et CFBooleanGetTypeID lui donnent.
constexpr unsigned long typeChaine = 7;
constexpr unsigned long typeBooleen = 21;
constexpr unsigned long typeNombre = 22;

struct ObjetCF {
  unsigned long type;
  long compte = 1;
};
struct ChaineCF : ObjetCF {
  std::string texte;
};
struct NombreCF : ObjetCF {
  long valeur = 0;
};

// kCFBooleanTrue et kCFBooleanFalse : uniques, jamais rendus à la mémoire.
ObjetCF booleenVrai{typeBooleen};
ObjetCF booleenFaux{typeBooleen};

struct Preference {
  ValeurPreference valeur;
  bool imposee = false;
};

struct EtatCF {
  std::mutex verrou;
  std::set<const ObjetCF*> vivants;
  std::map<std::pair<std::string, std::string>, Preference> preferences;  // (application, clé)
};
EtatCF& etatCF() {
  static EtatCF* e = new EtatCF;
  return *e;
}

bool estBooleen(const void* o) { return o == &booleenVrai || o == &booleenFaux; }

// Sous le verrou.
const ObjetCF* vivantCF(const void* o, const char* fonction) {
  if (!o) abandonner(std::string(fonction) + " : objet NULL");
  if (estBooleen(o)) return static_cast<const ObjetCF*>(o);
  if (!etatCF().vivants.count(static_cast<const ObjetCF*>(o)))
    abandonner(std::string(fonction) + " : objet inconnu ou déjà rendu");
  return static_cast<const ObjetCF*>(o);
}

const ChaineCF* chaine(const void* o, const char* fonction) {
  const ObjetCF* c = vivantCF(o, fonction);
  if (c->type != typeChaine) abandonner(std::string(fonction) + " : une CFString est attendue");
  return static_cast<const ChaineCF*>(c);
}

std::string texteCF(const ObjetCF* o) {
  if (o == &booleenVrai) return "kCFBooleanTrue";
  if (o == &booleenFaux) return "kCFBooleanFalse";
  if (o->type == typeChaine) return "<CFString " + chaineCitee(static_cast<const ChaineCF*>(o)->texte) + ">";
  return "<CFNumber " + std::to_string(static_cast<const NombreCF*>(o)->valeur) + ">";
}

void verifierEncodageCF(std::uint32_t encodage, const char* fonction) {
  if (encodage != encodageUTF8) abandonner(std::string(fonction) + " : seul kCFStringEncodingUTF8 est simulé");
}

// UTF-8 bien formé (ni surlongueur, ni moitié de paire, ni au-delà de U+10FFFF).
bool utf8Valide(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return false;
    std::uint32_t u = n == 1 ? c : c & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto s = static_cast<unsigned char>(t[i + k]);
      if ((s & 0xc0) != 0x80) return false;
      u = u << 6 | (s & 0x3f);
    }
    constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < minimum[n] || u > 0x10ffff || (u >= 0xd800 && u <= 0xdfff)) return false;
    i += n;
  }
  return true;
}

// Sous le verrou : un objet neuf au compte 1, à rendre par CFRelease.
const ObjetCF* creer(const ValeurPreference& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? &booleenVrai : &booleenFaux;
  ObjetCF* o = nullptr;
  if (const auto* t = std::get_if<std::string>(&v)) {
    o = new ChaineCF{{typeChaine}, *t};
  } else {
    o = new NombreCF{{typeNombre}, std::get<NombrePreference>(v).valeur};
  }
  etatCF().vivants.insert(o);
  return o;
}

// La clé et l’application de CFPreferencesCopyAppValue et CFPreferencesAppValueIsForced :
// deux CFString vivantes (ni NULL ni autre chose), et la préférence qu’elles désignent. Sous
// le verrou.
struct Demande {
  std::string cle, application;
  const Preference* preference = nullptr;
};
Demande demande(const void* cle, const void* application, const char* fonction) {
  Demande d{chaine(cle, fonction)->texte, chaine(application, fonction)->texte};
  const auto p = etatCF().preferences.find({d.application, d.cle});
  if (p != etatCF().preferences.end()) d.preference = &p->second;
  return d;
}

}  // namespace

void poserPreference(const std::string& application, const std::string& cle, ValeurPreference valeur, bool imposee) {
  std::lock_guard garde(etatCF().verrou);
  etatCF().preferences[{application, cle}] = {std::move(valeur), imposee};
}

long objetsCFVivants() {
  std::lock_guard garde(etatCF().verrou);
  return static_cast<long>(etatCF().vivants.size());
}

}  // namespace sim

extern "C" {

// CFStringCreateWithCString(_:_:_:) : l’allocateur NULL (kCFAllocatorDefault), un texte
// terminé par NUL ; NULL si le texte n’est pas dans l’encodage dit.
__attribute__((visibility("default"))) const void* CFStringCreateWithCString(const void* allocateur, const char* texte,
                                                                            std::uint32_t encodage) {
  if (allocateur) sim::abandonner("CFStringCreateWithCString : seul l’allocateur par défaut est simulé");
  if (!texte) sim::abandonner("CFStringCreateWithCString : texte NULL");
  sim::verifierEncodageCF(encodage, "CFStringCreateWithCString");
  sim::noterFonction("CFStringCreateWithCString", {"NULL", sim::texteArgument(texte), "kCFStringEncodingUTF8"});
  if (!sim::utf8Valide(texte)) return nullptr;
  std::lock_guard garde(sim::etatCF().verrou);
  return sim::creer(std::string(texte));
}

// CFStringGetCString(_:_:_:_:) : faux quand le tampon ne tient pas le texte et son NUL.
__attribute__((visibility("default"))) unsigned char CFStringGetCString(const void* chaine, char* tampon, long taille,
                                                                       std::uint32_t encodage) {
  sim::verifierEncodageCF(encodage, "CFStringGetCString");
  if (!tampon || taille <= 0) sim::abandonner("CFStringGetCString : tampon absent");
  std::string texte, decrit;
  {
    std::lock_guard garde(sim::etatCF().verrou);
    const sim::ChaineCF* c = sim::chaine(chaine, "CFStringGetCString");
    texte = c->texte;
    decrit = sim::texteCF(c);
  }
  sim::noterFonction("CFStringGetCString", {decrit, std::to_string(taille), "kCFStringEncodingUTF8"});
  if (texte.size() + 1 > static_cast<std::size_t>(taille)) return 0;
  texte.copy(tampon, texte.size());
  tampon[texte.size()] = '\0';
  return 1;
}

// CFGetTypeID(_:), CFStringGetTypeID(), CFBooleanGetTypeID().
__attribute__((visibility("default"))) unsigned long CFGetTypeID(const void* objet) {
  unsigned long type = 0;
  std::string decrit;
  {
    std::lock_guard garde(sim::etatCF().verrou);
    const sim::ObjetCF* o = sim::vivantCF(objet, "CFGetTypeID");
    type = o->type;
    decrit = sim::texteCF(o);
  }
  sim::noterFonction("CFGetTypeID", {decrit});
  return type;
}

__attribute__((visibility("default"))) unsigned long CFStringGetTypeID() {
  sim::noterFonction("CFStringGetTypeID", {});
  return sim::typeChaine;
}

__attribute__((visibility("default"))) unsigned long CFBooleanGetTypeID() {
  sim::noterFonction("CFBooleanGetTypeID", {});
  return sim::typeBooleen;
}

// CFBooleanGetValue(_:) : un CFBoolean seulement.
__attribute__((visibility("default"))) unsigned char CFBooleanGetValue(const void* booleen) {
  if (!sim::estBooleen(booleen)) sim::abandonner("CFBooleanGetValue : un CFBoolean est attendu");
  sim::noterFonction("CFBooleanGetValue", {sim::texteCF(static_cast<const sim::ObjetCF*>(booleen))});
  return booleen == &sim::booleenVrai;
}

}  // extern "C"

namespace sim {

// Le côté préférences de CFRelease : une chaîne ou un nombre créé ici perd une référence ; les
// booléens sont éternels.
bool rendrePreference(const void* objet) {
  std::string decrit;
  {
    std::lock_guard garde(etatCF().verrou);
    if (!estBooleen(objet) && !etatCF().vivants.count(static_cast<const ObjetCF*>(objet))) return false;
    const ObjetCF* o = static_cast<const ObjetCF*>(objet);
    decrit = texteCF(o);
    if (!estBooleen(o) && --const_cast<ObjetCF*>(o)->compte == 0) {
      etatCF().vivants.erase(o);
      if (o->type == typeChaine)
        delete static_cast<const ChaineCF*>(o);
      else
        delete static_cast<const NombreCF*>(o);
    }
  }
  noterFonction("CFRelease", {decrit});
  return true;
}

}  // namespace sim

extern "C" {

// CFPreferencesCopyAppValue(_:_:) : la valeur (règle « Create »), NULL sans valeur.
__attribute__((visibility("default"))) const void* CFPreferencesCopyAppValue(const void* cle, const void* application) {
  const void* valeur = nullptr;
  sim::Demande d;
  {
    std::lock_guard garde(sim::etatCF().verrou);
    d = sim::demande(cle, application, "CFPreferencesCopyAppValue");
    if (d.preference) valeur = sim::creer(d.preference->valeur);
  }
  sim::noterFonction("CFPreferencesCopyAppValue", {sim::chaineCitee(d.cle), sim::chaineCitee(d.application)});
  return valeur;
}

// CFPreferencesAppValueIsForced(_:_:) : vrai quand un profil impose la valeur.
__attribute__((visibility("default"))) unsigned char CFPreferencesAppValueIsForced(const void* cle,
                                                                                  const void* application) {
  bool imposee = false;
  sim::Demande d;
  {
    std::lock_guard garde(sim::etatCF().verrou);
    d = sim::demande(cle, application, "CFPreferencesAppValueIsForced");
    imposee = d.preference && d.preference->imposee;
  }
  sim::noterFonction("CFPreferencesAppValueIsForced", {sim::chaineCitee(d.cle), sim::chaineCitee(d.application)});
  return imposee;
}

}  // extern "C"

__attribute__((constructor)) static void chargerCoreFoundation() {
  for (const char* f : {"CFStringCreateWithCString", "CFStringGetCString", "CFGetTypeID", "CFStringGetTypeID",
                        "CFBooleanGetTypeID", "CFBooleanGetValue", "CFPreferencesCopyAppValue",
                        "CFPreferencesAppValueIsForced"})
    sim::declarerFonction(f);
  sim::surReinitialisation([] {
    std::lock_guard garde(sim::etatCF().verrou);
    sim::etatCF().preferences.clear();
  });
}
