// Réserves, tableaux, nombres, erreurs, paquet et gestionnaire de fichiers.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// ---- NSAutoreleasePool : init l’ouvre sur le fil courant, drain la vide et la libère.
// init est déclaré par NSObject ; la page de NSAutoreleasePool dit que alloc et init font
// une réserve : https://developer.apple.com/documentation/foundation/nsautoreleasepool
id initReserve(id self, SEL) {
  auto* r = comme<Reserve>(self);
  // The flag records that init ran on this object. drain tests it, so a pool that was drained once
  // and is still alive stops the run if it is drained again.
  r->ouverte = true;
  ouvrirReserve(r);
  return self;
}
// Draining closes the pool and gives up the caller's reference in one step, so the caller must not
// release the object afterwards. The pool is looked up by the address of r: emptying has to come
// before relacher, which may destroy the object. Pools opened above this one are emptied with it.
void drain(id self, SEL) {
  auto* r = comme<Reserve>(self);
  if (!r->ouverte) abandonner("-[NSAutoreleasePool drain] : réserve jamais ouverte");
  r->ouverte = false;
  viderReserve(r);
  relacher(self);
}

// ---- NSArray
id arrayWithObject(id self, SEL, id objet) {
  if (!objet) abandonner("+[NSArray arrayWithObject:] : nil");  // le vrai lève une exception
  auto* t = static_cast<Tableau*>(allouerInstance(static_cast<Class>(self)));
  t->elements.emplace_back(objet);
  return autoliberer(t);
}
NSUInteger count(id self, SEL) { return comme<Tableau>(self)->elements.size(); }
// The element is returned without an extra retain, so the pointer is good only while something,
// such as the array, still holds the object.
id objectAtIndex(id self, SEL, NSUInteger i) {
  auto* t = comme<Tableau>(self);
  // The index is unsigned, so a negative value converted by the caller becomes a huge number and
  // is caught by this same test.
  if (i >= t->elements.size())
    abandonner("-[NSArray objectAtIndex:] : indice " + std::to_string(i) + " hors des bornes");
  return t->elements[i].get();
}
id firstObject(id self, SEL) {
  auto* t = comme<Tableau>(self);
  // An empty array answers nil here, where objectAtIndex: stops the run.
  return t->elements.empty() ? nullptr : t->elements.front().get();
}
std::string decrireTableau(id self) {
  std::string t = "(";
  // The text starts as one character, so a size above 1 means an element is already written and a
  // separator is due. Elements described as a and b give "(a, b)"; an empty array gives "()".
  for (auto& e : static_cast<Tableau*>(self)->elements) t += (t.size() > 1 ? ", " : "") + decrire(e.get());
  return t + ")";
}

// ---- NSDictionary
// https://developer.apple.com/documentation/foundation/nsdictionary/object(forkey:)
// Les clés se comparent par isEqual: ; deux NSString sont égales par leur contenu.
bool memeCle(id a, id b) {
  // Identity settles the match for keys of every class; keys that are not both strings can match
  // in no other way.
  if (a == b) return true;
  const Class chaine = classeInterne("NSString");
  // Both class checks must come before the casts, which verify nothing themselves.
  return a && b && estSorteDe(a, chaine) && estSorteDe(b, chaine) &&
         static_cast<Chaine*>(a)->octets == static_cast<Chaine*>(b)->octets;
}
id objectForKey(id self, SEL, id cle) {
  if (!cle) abandonner("-[NSDictionary objectForKey:] : clé nil");
  // This is a linear scan in stored order, so the first matching pair wins if a key appears twice.
  for (auto& [k, v] : comme<Dictionnaire>(self)->entrees)
    if (memeCle(k.get(), cle)) return v.get();
  return nullptr;
}
std::string decrireDictionnaire(id self) {
  std::string t = "{";
  for (auto& [k, v] : static_cast<Dictionnaire*>(self)->entrees)
    t += (t.size() > 1 ? ", " : "") + decrire(k.get()) + " = " + decrire(v.get());
  return t + "}";
}

// ---- NSNumber
double doubleValue(id self, SEL) { return comme<Nombre>(self)->valeur; }
// The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
NSInteger integerValue(id self, SEL) { return static_cast<NSInteger>(comme<Nombre>(self)->valeur); }
// The text is that of a bare double argument with @ in front, which keeps a number object distinct
// from a plain double.
std::string decrireNombre(id self) { return "@" + texteArgument(static_cast<Nombre*>(self)->valeur); }

// ---- NSError
NSInteger code(id self, SEL) { return comme<ErreurNS>(self)->code; }
id localizedDescription(id self, SEL) {
  auto* e = comme<ErreurNS>(self);
  // A missing description becomes nil, while a present one yields a string handed to the current
  // pool, so a pool must be open on this thread.
  return e->description ? autoliberer(chaine(*e->description)) : nullptr;
}
id domain(id self, SEL) { return autoliberer(chaine(comme<ErreurNS>(self)->domaine)); }
std::string decrireErreur(id self) {
  auto* e = static_cast<ErreurNS*>(self);
  // The description is left out: code 2 in NSCocoaErrorDomain reads "<NSError NSCocoaErrorDomain
  // 2>".
  return "<NSError " + e->domaine + " " + std::to_string(e->code) + ">";
}

// ---- NSNotification
id notificationName(id self, SEL) { return autoliberer(chaine(comme<NotificationNS>(self)->nom)); }
id notificationObject(id self, SEL) { return comme<NotificationNS>(self)->objet; }

// ---- NSBundle : le paquet de l’exécutable, ou celui que le test désigne.
struct Paquets {
  // Guards the other fields. It is not recursive, so code holding it must not call a function that
  // takes it again.
  std::mutex verrou;
  // Empty means the folder of the running executable.
  std::string chemin;
  std::optional<std::string> identifiant;  // CFBundleIdentifier ; absent pour un exécutable nu
  // Empty means .Trash under HOME, or under /tmp when HOME is unset.
  std::string corbeille;
  // Original paths, in the order the moves succeeded.
  std::vector<std::string> jetes;
  id principal = nullptr;
  id gestionnaire = nullptr;
};
Paquets& paquets() {
  // Allocated once and never deleted, so the state remains usable by threads or destructors that
  // run during exit.
  static Paquets* p = new Paquets;
  return *p;
}

std::string cheminParDefaut() {
  std::error_code ec;
  // On Linux this link points to the running executable: /opt/t/essai gives /opt/t. If it cannot
  // be read, the root folder is used.
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("/") : exe.parent_path().string();
}

id mainBundle(id self, SEL) {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  // Creation happens under the lock, so concurrent first calls get the same object. Its initial
  // reference is never handed to a pool, which keeps it alive between calls.
  if (!p.principal) p.principal = allouerInstance(static_cast<Class>(self));
  return p.principal;
}
id bundlePath(id, SEL) {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  return autoliberer(chaine(p.chemin.empty() ? cheminParDefaut() : p.chemin));
}

// Un exécutable lancé hors de son paquet n’a pas d’identifiant : nil.
id bundleIdentifier(id, SEL) {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  return p.identifiant ? autoliberer(chaine(*p.identifiant)) : nullptr;
}

// ---- NSFileManager : la corbeille est un dossier que le test choisit.
id defaultManager(id self, SEL) {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  if (!p.gestionnaire) p.gestionnaire = allouerInstance(static_cast<Class>(self));
  return p.gestionnaire;
}

// The lock is held only to copy the folder and later to record the move, never during the disk
// work. Both output pointers may be null; on failure only the error is written and the result
// stays untouched.
BOOL trashItemAtURL(id, SEL, id url, id* resultat, id* erreurSortie) {
  if (!url) abandonner("-[NSFileManager trashItemAtURL:resultingItemURL:error:] : nil");
  const fs::path source = comme<Url>(url)->chemin;
  Paquets& p = paquets();
  std::string dossier;
  {
    std::lock_guard v(p.verrou);
    dossier = p.corbeille;
  }
  if (dossier.empty()) {
    const char* home = std::getenv("HOME");
    dossier = std::string(home ? home : "/tmp") + "/.Trash";
  }
  std::error_code ec;
  fs::create_directories(dossier, ec);
  fs::path cible = fs::path(dossier) / source.filename();
  // Looks for a free name by numbering from 2: if note.txt is taken it tries "note 2.txt", then
  // "note 3.txt".
  for (int n = 2; fs::exists(cible, ec); ++n)
    cible = fs::path(dossier) / (source.stem().string() + " " + std::to_string(n) + source.extension().string());
  // The outcome rests on this call alone, because it resets ec. A folder that could not be created
  // shows up here as a failed move.
  fs::rename(source, cible, ec);
  if (ec) {
    if (erreurSortie) *erreurSortie = autoliberer(erreur(ec.value(), ec.message(), "NSCocoaErrorDomain"));
    return NO;
  }
  {
    std::lock_guard v(p.verrou);
    p.jetes.push_back(source.string());
  }
  if (resultat) *resultat = autoliberer(urlFichier(cible.string()));
  return YES;
}

}  // namespace

// ---- NSDictionary
// https://developer.apple.com/documentation/foundation/nsdictionary/dictionarywithobjects:forkeys:count:
id dictionaryWithObjectsForKeysCount(id self, SEL, id* objets, id* cles, NSUInteger n) {
  // Null arrays are accepted when n is 0, which gives an empty dictionary.
  if (n > 0 && (!objets || !cles)) abandonner("+[NSDictionary dictionaryWithObjects:forKeys:count:] : tableau nul");
  auto* d = static_cast<Dictionnaire*>(allouerInstance(static_cast<Class>(self)));
  for (NSUInteger i = 0; i < n; ++i) {
    // Le vrai lève une exception sur une clé ou une valeur nulle.
    if (!objets[i] || !cles[i]) abandonner("+[NSDictionary dictionaryWithObjects:forKeys:count:] : nil");
    // Entries store the key first, the reverse of the parameter order.
    d->entrees.emplace_back(cles[i], objets[i]);
  }
  return autoliberer(d);
}

// https://developer.apple.com/documentation/foundation/nsnumber/numberwithinteger:
id numberWithInteger(id, SEL, NSInteger valeur) { return autoliberer(nombre(static_cast<double>(valeur))); }

// Classe looks up its superclass by name and stops if it is unknown, so NSObject must already
// exist and NSValue must be registered before NSNumber. Type encodings come from the C++
// signatures: doubleValue gives "d@:" and numberWithInteger: gives "@@:q". Changing a parameter
// type therefore changes what is registered.
void enregistrerObjets() {
  Classe<Reserve>("NSAutoreleasePool", "NSObject").instance<&initReserve>("init").instance<&drain>("drain").enregistrer();
  Classe<Tableau>("NSArray", "NSObject")
      .decrire(&decrireTableau)
      .deClasseToutFil<&arrayWithObject>("arrayWithObject:")
      .toutFil<&count>("count")
      .toutFil<&objectAtIndex>("objectAtIndex:")
      .toutFil<&firstObject>("firstObject")
      .enregistrer();
  Classe<Dictionnaire>("NSDictionary", "NSObject")
      .decrire(&decrireDictionnaire)
      .toutFil<&objectForKey>("objectForKey:")
      .deClasseToutFil<&dictionaryWithObjectsForKeysCount>("dictionaryWithObjects:forKeys:count:")
      .enregistrer();
  // NSNumber descend de NSValue, qui n’a rien à donner ici.
  Classe<>("NSValue", "NSObject").enregistrer();
  Classe<Nombre>("NSNumber", "NSValue")
      .decrire(&decrireNombre)
      .toutFil<&doubleValue>("doubleValue")
      .toutFil<&integerValue>("integerValue")
      .deClasseToutFil<&numberWithInteger>("numberWithInteger:")
      .enregistrer();
  Classe<ErreurNS>("NSError", "NSObject")
      .decrire(&decrireErreur)
      .toutFil<&code>("code")
      .toutFil<&localizedDescription>("localizedDescription")
      .toutFil<&domain>("domain")
      .enregistrer();
  Classe<NotificationNS>("NSNotification", "NSObject")
      .toutFil<&notificationName>("name")
      .toutFil<&notificationObject>("object")
      .enregistrer();
  // No C++ structure is attached: the instances hold no data of their own, and the methods read
  // the shared Paquets.
  Classe<>("NSBundle", "NSObject")
      .deClasseToutFil<&mainBundle>("mainBundle")
      .toutFil<&bundlePath>("bundlePath")
      .toutFil<&bundleIdentifier>("bundleIdentifier")
      .enregistrer();
  Classe<>("NSFileManager", "NSObject")
      .deClasseToutFil<&defaultManager>("defaultManager")
      .toutFil<&trashItemAtURL>("trashItemAtURL:resultingItemURL:error:")
      .enregistrer();
}

// The two shared instances are kept, so pointers already obtained from mainBundle or
// defaultManager still match after a reset.
void remettreObjets() {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  p.chemin.clear();
  p.corbeille.clear();
  p.jetes.clear();
}

// Returned with a count of 1 and in no pool: the caller must release it or pass it to autoliberer,
// as numberWithInteger does.
id nombre(double valeur) {
  auto* n = static_cast<Nombre*>(allouerInstance(classeInterne("NSNumber")));
  n->valeur = valeur;
  return n;
}

// Compares the key's text with a plain C++ string, so callers need not build an NSString. The
// value is borrowed from the dictionary, and nil means no match.
id valeurPour(id dictionnaire, std::string_view cle) {
  for (const auto& [c, v] : comme<Dictionnaire>(dictionnaire)->entrees)
    if (texte(c.get()) == cle) return v.get();
  return nullptr;
}

id erreur(NSInteger code, std::optional<std::string> description, std::string domaine) {
  auto* e = static_cast<ErreurNS*>(allouerInstance(classeInterne("NSError")));
  e->code = code;
  e->description = std::move(description);
  e->domaine = std::move(domaine);
  return e;
}

// The caller owns the result. Unlike arrayWithObject:, this can build an empty array.
id tableau(const std::vector<id>& elements) {
  auto* t = static_cast<Tableau*>(allouerInstance(classeInterne("NSArray")));
  for (id e : elements) t->elements.emplace_back(e);
  return t;
}

id dictionnaire(const std::vector<std::pair<id, id>>& entrees) {
  auto* d = static_cast<Dictionnaire*>(allouerInstance(classeInterne("NSDictionary")));
  // Each Ref takes its own reference, so the caller keeps and must still release those it had.
  for (auto& [k, v] : entrees) d->entrees.emplace_back(Ref(k), Ref(v));
  return d;
}

void cheminPaquet(std::string chemin) {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  p.chemin = std::move(chemin);
}

// Unlike nombre, erreur, tableau and dictionnaire, this returns an autoreleased object: the caller
// needs an open pool and must not release the result.
id notification(std::string_view nom, id objet) {
  auto* n = static_cast<NotificationNS*>(allouerInstance(classeInterne("NSNotification")));
  n->nom = std::string(nom);
  n->objet = objet;
  return autoliberer(n);
}

// Passing nullopt makes bundleIdentifier return nil. An empty string still counts as an identifier
// for paquetIdentifie.
void identifiantPaquet(std::optional<std::string> identifiant) {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  p.identifiant = std::move(identifiant);
}

bool paquetIdentifie() {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  return p.identifiant.has_value();
}

// The folder need not exist yet; trashItemAtURL creates it on use.
void corbeille(std::string dossier) {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  p.corbeille = std::move(dossier);
}

std::vector<std::string> misALaCorbeille() {
  Paquets& p = paquets();
  std::lock_guard v(p.verrou);
  // The list is copied while the lock is held, so the caller can walk it while other threads trash
  // files.
  return p.jetes;
}

}  // namespace sim
