/*
 * Reaches the Objective-C runtime through dlopen and dlsym, and builds the message, string and
 * class helpers on the pointers found. charge opens the runtime on first use and keeps either the
 * pointers or an error text. chargerRuntime hands that error back, whereas rt, which the helpers
 * go through, prints it and ends the process; a caller that wants to handle the failure must
 * therefore call chargerRuntime first.
 */
#include "main_darwin/objc.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "main_darwin/chemins.h"

namespace ixo {

// Allocated and never freed, so messages sent while static objects are being destroyed still find
// the cache and its lock. std::less<> lets find take a string_view without building a string.
std::map<std::string, SEL, std::less<>>& selecteurs = *new std::map<std::string, SEL, std::less<>>;
std::mutex& verrouSel = *new std::mutex;

namespace {

// Les fonctions du runtime, chacune sous son prototype C, prises une fois par leur nom.
struct Runtime {
  // Empty means that every function was found; rt relies on this before handing out the pointers.
  std::string erreur;
  Class (*getClass)(const char*) = nullptr;
  Protocole (*getProtocol)(const char*) = nullptr;
  SEL (*registerName)(const char*) = nullptr;
  IMP msgSend = nullptr;  // converti au prototype de chaque méthode par msg
  Class (*allocateClassPair)(Class, const char*, std::size_t) = nullptr;
  void (*disposeClassPair)(Class) = nullptr;
  BOOL (*addProtocol)(Class, Protocole) = nullptr;
  BOOL (*addMethod)(Class, SEL, IMP, const char*) = nullptr;
  void (*registerClassPair)(Class) = nullptr;
};

// Le seul endroit où un résultat de dlsym change de type.
template <class F>
void prendre(void* bibliotheque, const char* nom, F& fonction, std::string& erreur) {
  void* adresse = dlsym(bibliotheque, nom);
  // Only the first missing symbol is named. The later lookups still run, and a null pointer left
  // here is never called because rt stops on the error.
  if (!adresse && erreur.empty()) erreur = std::string("symbole absent du runtime : ") + nom;
  fonction = reinterpret_cast<F>(adresse);
}

Runtime ouvrir() {
  Runtime r;
  void* b = dlopen(cheminRuntime, RTLD_NOW | RTLD_GLOBAL);
  if (!b) {
    const char* texte = dlerror();
    r.erreur = std::string("Impossible de charger le runtime Objective-C : ") + (texte ? texte : cheminRuntime);
    return r;
  }
  prendre(b, "objc_getClass", r.getClass, r.erreur);
  prendre(b, "objc_getProtocol", r.getProtocol, r.erreur);
  prendre(b, "sel_registerName", r.registerName, r.erreur);
  prendre(b, "objc_msgSend", r.msgSend, r.erreur);
  prendre(b, "objc_allocateClassPair", r.allocateClassPair, r.erreur);
  prendre(b, "objc_disposeClassPair", r.disposeClassPair, r.erreur);
  prendre(b, "class_addProtocol", r.addProtocol, r.erreur);
  prendre(b, "class_addMethod", r.addMethod, r.erreur);
  prendre(b, "objc_registerClassPair", r.registerClassPair, r.erreur);
  return r;
}

const Runtime& charge() {
  // Initialised once even if several threads arrive together; a failure is kept too, so loading is
  // not tried again.
  static const Runtime& r = *new Runtime(ouvrir());  // jamais détruit, comme selecteurs
  return r;
}

// Sans runtime, aucun message ne peut partir : on s’arrête en le disant.
const Runtime& rt() {
  const Runtime& r = charge();
  if (!r.erreur.empty()) {
    std::fprintf(stderr, "%s\n", r.erreur.c_str());
    std::exit(EXIT_FAILURE);
  }
  return r;
}

}  // namespace

std::optional<Erreur> chargerRuntime() {
  const Runtime& r = charge();
  if (!r.erreur.empty()) return Erreur{r.erreur};
  return std::nullopt;
}

std::optional<Erreur> chargerBibliotheque(const char* chemin) {
  // Liaison paresseuse, symboles globaux : le mode 9 de macOS.
  if (dlopen(chemin, RTLD_LAZY | RTLD_GLOBAL)) return std::nullopt;
  const char* texte = dlerror();
  return Erreur{std::string("Impossible de charger un cadre du système : ") + (texte ? texte : chemin)};
}

namespace detail {
IMP adresseEnvoi() { return rt().msgSend; }
}  // namespace detail

Class classe(const char* nom) { return rt().getClass(nom); }

Protocole protocole(const char* nom) { return rt().getProtocol(nom); }

SEL sel(std::string_view nom) {
  // Obtained before the lock, so the exit in rt never happens with verrouSel held.
  const Runtime& r = rt();
  std::lock_guard verrou(verrouSel);
  auto trouve = selecteurs.find(nom);
  if (trouve != selecteurs.end()) return trouve->second;
  // A string_view need not end in NUL, which sel_registerName requires; the copy then becomes the
  // cache key.
  std::string texte(nom);
  SEL s = r.registerName(texte.c_str());
  selecteurs.emplace(std::move(texte), s);
  return s;
}

id nsStr(std::string_view texte) {
  // Copie terminée par NUL, valable jusqu’au retour de l’envoi.
  const std::string copie(texte);
  return msg<id>(classe("NSString"), "stringWithUTF8String:", copie.c_str());
}

std::string texteDe(id chaine) {
  if (!chaine) return {};
  // The buffer belongs to Objective-C, hence the immediate copy, which stops at the first NUL. A
  // null result gives an empty string, just as nil does.
  const char* octets = msg<const char*>(chaine, "UTF8String");
  return octets ? std::string(octets) : std::string();
}

id nsURL(std::string_view texte) {
  id chaine = nsStr(texte);
  return msg<id>(classe("NSURL"), "URLWithString:", chaine);
}

bool repond(id receveur, std::string_view nom) {
  if (!receveur) return false;
  return vrai(receveur, "respondsToSelector:", sel(nom));
}

Resultat<Class> creerClasse(const char* nom, const char* superclasse,
                            const std::vector<const char*>& protocoles,
                            const std::vector<Methode>& methodes) {
  const Runtime& r = rt();
  std::vector<Protocole> connus;
  // A protocol the runtime does not know is skipped without error, so its framework must be loaded
  // beforehand for the class to adopt it.
  for (const char* p : protocoles)
    if (Protocole trouve = protocole(p)) connus.push_back(trouve);
  Class mere = classe(superclasse);
  if (!mere) return Erreur{std::string("Classe ") + superclasse + " introuvable."};
  std::vector<SEL> selecteursMethodes;
  for (const Methode& m : methodes) selecteursMethodes.push_back(sel(m.nom));

  // Null when the name is already taken, so a second call with the same name returns the error
  // below.
  Class c = r.allocateClassPair(mere, nom, 0);
  if (!c) return Erreur{std::string("Impossible de créer la classe ") + nom + "."};
  for (Protocole p : connus) r.addProtocol(c, p);
  for (std::size_t i = 0; i < methodes.size(); ++i) {
    const Methode& m = methodes[i];
    std::size_t deuxPoints = 0;
    // A selector has one colon per argument: "application:openURLs:" has two, so arguments must be
    // 2. A mismatch, or a method listed twice, which class_addMethod refuses, abandons the whole
    // class.
    for (const char* p = m.nom; *p; ++p) deuxPoints += *p == ':';
    if (deuxPoints != m.arguments || !r.addMethod(c, selecteursMethodes[i], m.imp, m.types.c_str())) {
      r.disposeClassPair(c);
      return Erreur{std::string("Impossible d’ajouter la méthode ") + m.nom + " à la classe " + nom + "."};
    }
  }
  // Registered only once complete: from here on the class can be found by name and instantiated.
  r.registerClassPair(c);
  return c;
}

}  // namespace ixo
