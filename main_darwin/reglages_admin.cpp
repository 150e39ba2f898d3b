#include "main_darwin/reglages_admin.h"

#include <dlfcn.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/reglages_admin.h"
#include "main_darwin/objc.h"

namespace ixo {
namespace {

constexpr std::uint32_t encodageUTF8 = 0x08000100;  // kCFStringEncodingUTF8
// Une instance, même donnée en adresse entière, tient largement là-dedans.
constexpr long tailleTexteMax = 4096;

// Les fonctions de CoreFoundation sous leurs prototypes : CFStringRef, CFTypeRef et
// CFAllocatorRef sont des pointeurs, Boolean un octet, CFTypeID un unsigned long, CFIndex un
// long, CFStringEncoding 32 bits.
struct CoreFoundation {
  const void* (*creerChaine)(const void* allocateur, const char* texte, std::uint32_t encodage) = nullptr;
  unsigned char (*lireChaine)(const void* chaine, char* tampon, long taille, std::uint32_t encodage) = nullptr;
  unsigned long (*typeDe)(const void* objet) = nullptr;
  unsigned long (*typeChaine)() = nullptr;
  unsigned long (*typeBooleen)() = nullptr;
  unsigned char (*valeurBooleen)(const void* booleen) = nullptr;
  void (*liberer)(const void* objet) = nullptr;
  const void* (*copierValeur)(const void* cle, const void* application) = nullptr;
  unsigned char (*imposee)(const void* cle, const void* application) = nullptr;
};

template <class F>
bool prendre(void* bibliotheque, const char* nom, F& fonction) {
  fonction = reinterpret_cast<F>(dlsym(bibliotheque, nom));
  return fonction != nullptr;
}

bool charger(const char* chemin, CoreFoundation& cf) {
  // Mode 9 de macOS, comme les cadres ; la bibliothèque n’est jamais déchargée.
  void* b = dlopen(chemin, RTLD_LAZY | RTLD_GLOBAL);
  return b && prendre(b, "CFStringCreateWithCString", cf.creerChaine) &&
         prendre(b, "CFStringGetCString", cf.lireChaine) && prendre(b, "CFGetTypeID", cf.typeDe) &&
         prendre(b, "CFStringGetTypeID", cf.typeChaine) && prendre(b, "CFBooleanGetTypeID", cf.typeBooleen) &&
         prendre(b, "CFBooleanGetValue", cf.valeurBooleen) && prendre(b, "CFRelease", cf.liberer) &&
         prendre(b, "CFPreferencesCopyAppValue", cf.copierValeur) &&
         prendre(b, "CFPreferencesAppValueIsForced", cf.imposee);
}

// Au journal du système : le texte en argument, jamais en format (un « % » venu d’un profil
// ne lit rien sur la pile).
void journaliser(const std::string& ligne) {
  using FonctionNSLog = void (*)(id format, ...);  // void NSLog(NSString *format, ...)
  static const auto nsLog = reinterpret_cast<FonctionNSLog>(dlsym(RTLD_DEFAULT, "NSLog"));
  if (nsLog) nsLog(nsStr("%@"), nsStr(ligne));
}

// Une valeur de préférence telle que la règle commune la trie ; rien pour un texte trop long.
std::optional<ValeurAdmin> valeurDe(const CoreFoundation& cf, const void* v) {
  const unsigned long type = cf.typeDe(v);
  if (type == cf.typeBooleen()) return ValeurAdmin{cf.valeurBooleen(v) != 0};
  if (type != cf.typeChaine()) return ValeurAdmin{AutreSorte{}};
  std::vector<char> tampon(tailleTexteMax);
  if (!cf.lireChaine(v, tampon.data(), tailleTexteMax, encodageUTF8)) return std::nullopt;
  return ValeurAdmin{std::string(tampon.data())};
}

}  // namespace

void chargerReglagesAdmin(const char* chemin) {
  // Le domaine des préférences gérées est celui du paquet : hors d’un paquet, il n’y en a pas.
  const std::string identifiant =
      texteDe(msg<id>(msg<id>(classe("NSBundle"), "mainBundle"), "bundleIdentifier"));
  if (identifiant.empty()) return;
  const std::string source = "profil de " + identifiant;
  CoreFoundation cf;
  if (!charger(chemin, cf)) return journaliser(ligneAdmin(source, "CoreFoundation introuvable, réglages non lus"));
  const void* application = cf.creerChaine(nullptr, identifiant.c_str(), encodageUTF8);
  if (!application) return;
  std::vector<std::pair<std::string, ValeurAdmin>> valeurs;
  std::vector<std::string> journal;
  for (const std::string_view cle : clesAdmin) {
    const std::string nom(cle);
    const void* k = cf.creerChaine(nullptr, nom.c_str(), encodageUTF8);
    if (!k) continue;
    const bool imposee = cf.imposee(k, application) != 0;
    if (const void* v = cf.copierValeur(k, application)) {
      // Posée par l’utilisateur (« defaults write ») ou par un profil qui ne l’impose pas :
      // elle ne vient pas de l’administrateur.
      if (!imposee) {
        journal.push_back(ligneAdmin(source, "« " + nom + " » n’est pas imposée par un profil, ignorée"));
      } else if (auto valeur = valeurDe(cf, v)) {
        valeurs.emplace_back(nom, std::move(*valeur));
      } else {
        journal.push_back(ligneAdmin(source, "« " + nom + " » trop longue, ignorée"));
      }
      cf.liberer(v);
    }
    cf.liberer(k);
  }
  cf.liberer(application);
  LectureAdmin lu = composerReglagesAdmin(valeurs, source);
  journal.insert(journal.end(), lu.journal.begin(), lu.journal.end());
  for (const std::string& ligne : journal) journaliser(ligne);
  poserReglagesAdmin(lu.reglages);
}

}  // namespace ixo
