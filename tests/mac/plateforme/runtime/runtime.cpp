// Le cœur du runtime simulé : sélecteurs, classes et métaclasses, protocoles, registre
// des objets vivants et recherche des méthodes pour le trampoline.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <unordered_set>

#include "tests/mac/plateforme/banc.h"
#include "tests/mac/plateforme/interne.h"

// Keeps the simulated runtime's tables and answers the Objective-C C functions from them.
// Simulated libraries declare classes, methods and protocols here, the program adds its own
// through the exported functions, and both end up in one Etat guarded by one lock. A send reaches
// ixo_sim_chercher, which checks the selector, the receiver and the class in that order, then
// climbs the superclass chain for the implementation; a send it cannot resolve ends in abandonner.
// The lock is not recursive, so code that already holds it must use the SousVerrou helpers.
// reinitialiser undoes what a test masked, removed or counted.
struct sim::objc_selector {
  std::string nom;
};

namespace sim {
namespace {

// selecteurs gives one pointer per name and never drops it, so selectors can be compared by
// address. selecteursValides and vivants let a doubtful pointer be tested by its address alone,
// before anything is read through it.
struct Etat {
  std::mutex verrou;
  std::unordered_map<std::string, objc_selector*> selecteurs;
  std::unordered_set<SEL> selecteursValides;
  std::unordered_map<std::string, int> enregistrements;  // appels de sel_registerName
  std::unordered_map<std::string, Class> classes;
  std::unordered_map<std::string, Protocole*> protocoles;
  std::unordered_map<const void*, Genre> vivants;
  std::set<std::string, std::less<>> classesMasquees;
  std::set<std::string, std::less<>> protocolesMasques;
  // The whole entry is kept so that reinitialiser can put back the same implementation and
  // encoding, and so that classesSimulees can still list the method.
  struct Retiree {
    Class classe;
    SEL s;
    MethodeSim methode;
  };
  std::vector<Retiree> retirees;
  std::vector<void (*)()> remises;
  std::function<void(const char*)> espionSelecteurs;
};

// Jamais détruit : des fils peuvent encore envoyer pendant la sortie du processus.
Etat& etat() {
  static Etat* e = new Etat;
  return *e;
}

// Lu par une fonction : la constructrice du runtime passe avant les initialisations
// dynamiques de ce fichier.
std::thread::id& filPrincipal() {
  static std::thread::id f;
  return f;
}

// The caller must hold e.verrou. The first request for a name creates the selector and later ones
// return the same pointer. enregistrements is left alone, so a lookup made by the simulation does
// not count as a call to sel_registerName.
objc_selector* selecteurSousVerrou(Etat& e, std::string_view nom) {
  std::string cle(nom);
  auto trouve = e.selecteurs.find(cle);
  if (trouve != e.selecteurs.end()) return trouve->second;
  auto* s = new objc_selector{cle};
  e.selecteurs.emplace(std::move(cle), s);
  e.selecteursValides.insert(s);
  return s;
}

// The nearest class wins, which is how overriding works; a null class gives nullptr. From a
// metaclass the climb ends at the root metaclass and then the root class, so a class message can
// reach an instance method of the root.
const MethodeSim* chercherSousVerrou(Class c, SEL s) {
  for (; c; c = c->superclasse) {
    auto trouve = c->methodes.find(s);
    if (trouve != c->methodes.end()) return &trouve->second;
  }
  return nullptr;
}

std::string adresse(const void* p) {
  std::ostringstream o;
  o << p;
  return o.str();
}

}  // namespace

// Does not return. It takes no lock, so it may be called with verrou held.
void abandonner(const std::string& message) {
  std::fprintf(stderr, "plateforme simulée : %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

bool estFilPrincipal() { return std::this_thread::get_id() == filPrincipal(); }

void inscrire(const void* p, Genre g) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  e.vivants[p] = g;
}

void desinscrire(const void* p) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  e.vivants.erase(p);
}

bool vivant(const void* p) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  return e.vivants.count(p) != 0;
}

// Compares the address without reading through it, so a freed or arbitrary pointer is an
// acceptable argument.
static bool estDeGenre(const void* p, Genre g) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  auto trouve = e.vivants.find(p);
  return trouve != e.vivants.end() && trouve->second == g;
}

bool estClasse(const void* p) { return estDeGenre(p, Genre::classe); }
bool estObjet(const void* p) { return estDeGenre(p, Genre::objet); }

SEL selecteur(std::string_view nom) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  return selecteurSousVerrou(e, nom);
}

// Unlike objc_getClass, this ignores masking and registration: the simulation can still reach a
// class that a test has hidden from the program.
Class classeInterne(std::string_view nom) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  auto trouve = e.classes.find(std::string(nom));
  if (trouve == e.classes.end()) {
    v.unlock();
    abandonner("classe interne inconnue : " + std::string(nom));
  }
  return trouve->second;
}

// The caller holds the lock. A name already taken gives nullptr and changes nothing; allouerClasse
// turns that into an abort, while objc_allocateClassPair hands the null to its caller.
static Class allouerSousVerrou(Etat& e, Class superclasse, const char* nom) {
  if (e.classes.count(nom)) return nullptr;
  auto* c = new objc_class{};
  auto* meta = new objc_class{};
  c->nom = meta->nom = nom;
  meta->meta = true;
  c->isa = meta;
  c->superclasse = superclasse;
  // Toute métaclasse a pour isa la métaclasse racine ; celle-ci descend de la racine.
  meta->isa = superclasse ? superclasse->isa->isa : meta;
  // Take a root A, B under A and C under B. The metaclass of A has itself as isa and A as
  // superclass. The metaclass of C has the metaclass of A as isa, but the metaclass of B as
  // superclass, so class methods are inherited level by level.
  meta->superclasse = superclasse ? superclasse->isa : c;
  e.classes.emplace(nom, c);
  e.vivants[c] = Genre::classe;
  e.vivants[meta] = Genre::classe;
  return c;
}

Class allouerClasse(Class superclasse, const char* nom) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  Class c = allouerSousVerrou(e, superclasse, nom);
  if (!c) {
    v.unlock();
    abandonner(std::string("classe simulée déclarée deux fois : ") + nom);
  }
  // Marks the pair as belonging to the platform. Classes made by objc_allocateClassPair do not get
  // this mark, and classesSimulees leaves them out.
  c->simulee = c->isa->simulee = true;
  return c;
}

void enregistrerClasse(Class c) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  if (!c || !e.vivants.count(c) || c->meta) {
    v.unlock();
    abandonner("objc_registerClassPair : ce n’est pas une classe allouée");
  }
  if (c->enregistree) {
    std::string nom = c->nom;
    v.unlock();
    abandonner("objc_registerClassPair : classe " + nom + " déjà enregistrée");
  }
  // Both halves need the flag because ixo_sim_chercher tests the isa of the receiver: the class
  // for an instance, the metaclass for a class message.
  c->enregistree = true;
  c->isa->enregistree = true;
}

void ajouterMethode(Class c, const char* nom, IMP imp, std::string types) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  SEL s = selecteurSousVerrou(e, nom);
  if (!c->methodes.emplace(s, MethodeSim{imp, std::move(types), true}).second) {
    std::string texte = c->nom + " : méthode " + nom + " déclarée deux fois";
    v.unlock();
    abandonner(texte);
  }
}

// Creates the protocol on first use, then returns the same pointer. class_conformsToProtocol
// compares pointers, so a name must keep a single Protocole.
Protocole* declarerProtocole(const char* nom) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  auto& p = e.protocoles[nom];
  if (!p) p = new Protocole{nom, {}};
  return p;
}

void declarerMethode(Protocole* p, const char* selecteur, std::string types, bool requise) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  for (const auto& m : p->methodes)
    if (m.selecteur == selecteur) {
      std::string texte = p->nom + " : méthode " + selecteur + " déclarée deux fois";
      v.unlock();
      abandonner(texte);
    }
  selecteurSousVerrou(e, selecteur);
  p->methodes.push_back({selecteur, std::move(types), requise});
}

void adopter(Class c, const char* protocole) {
  // declarerProtocole takes the same lock, so this call has to come before the guard below; under
  // it, the thread would block on itself.
  Protocole* p = declarerProtocole(protocole);
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  c->protocoles.push_back(p);
}

bool estSorteDe(id objet, Class c) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  for (Class k = objet->isa; k; k = k->superclasse)
    if (k == c) return true;
  return false;
}

const MethodeSim* chercherMethode(Class c, SEL s) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  return chercherSousVerrou(c, s);
}

// One marked ancestor is enough to bind a class to the main thread. For a class receiver the climb
// starts at the class itself, not at its metaclass. estClasse and sel_getName both take the lock,
// so the caller must not hold it.
void verifierFil(id receveur, SEL s) {
  if (estFilPrincipal()) return;
  Class c = estClasse(receveur) ? static_cast<Class>(receveur) : receveur->isa;
  for (Class k = c; k; k = k->superclasse)
    if (k->filPrincipal)
      abandonner(std::string(estClasse(receveur) ? "+[" : "-[") + c->nom + " " + sel_getName(s) +
                 "] envoyé hors du fil principal");
}

// Reduces an encoding to a form meant only for comparison: offsets and qualifiers go, so
// "v24@0:8c16" becomes "v@:B". Turning c into B makes the two forms of BOOL, x86-64 and arm64,
// equal. Letters inside structure names are altered too, but in the same way on both sides of the
// comparison.
std::string encodageNormalise(std::string_view types) {
  std::string n;
  for (std::size_t i = 0; i < types.size(); ++i) {
    char x = types[i];
    if ((x >= '0' && x <= '9') || x == 'r' || x == 'n' || x == 'N' || x == 'o' || x == 'O' ||
        x == 'R' || x == 'V')
      continue;
    if (x == '?' && !n.empty() && n.back() == '@') continue;  // bloc : un objet
    n += x == 'c' ? 'B' : x;
  }
  return n;
}

// Run before the platform calls a method back: the method must exist and its encoding must match
// the arguments about to be passed.
void verifierEncodage(id receveur, SEL s, std::string_view attendu) {
  // The isa is read only once the address is known to be alive. For a class it is the metaclass,
  // so the search below finds class methods.
  Class c = estClasse(receveur) ? receveur->isa : (vivant(receveur) ? receveur->isa : nullptr);
  if (!c) abandonner(std::string("rappel vers un objet inconnu : ") + sel_getName(s));
  const MethodeSim* m = chercherMethode(c, s);
  std::string nomClasse = c->nom;
  if (!m)
    abandonner(std::string(c->meta ? "+[" : "-[") + nomClasse + " " + sel_getName(s) +
               "] : sélecteur non reconnu (appelé par la plateforme)");
  if (encodageNormalise(m->types) != encodageNormalise(attendu))
    abandonner(std::string("-[") + nomClasse + " " + sel_getName(s) + "] : encodage « " + m->types +
               " », la plateforme appelle « " + std::string(attendu) + " »");
}

void surReinitialisation(void (*remise)()) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  e.remises.push_back(remise);
}

// ---- Côté test.

int enregistrements(std::string_view nom) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  auto trouve = e.enregistrements.find(std::string(nom));
  return trouve == e.enregistrements.end() ? 0 : trouve->second;
}

void surSelecteur(std::function<void(const char*)> espion) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  e.espionSelecteurs = std::move(espion);
}

// Hides the class from objc_getClass until the next reset. Pointers already obtained keep working.
void masquerClasse(std::string_view nom) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  e.classesMasquees.emplace(nom);
}

void masquerProtocole(std::string_view nom) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  e.protocolesMasques.emplace(nom);
}

void retirerMethode(std::string_view classe, std::string_view nom) {
  Class c = classeInterne(classe);
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  SEL s = selecteurSousVerrou(e, nom);
  // Only the class's own instance methods are searched: an inherited method or a class method
  // counts as absent and aborts. After the removal, a send may still find an ancestor's version.
  auto trouve = c->methodes.find(s);
  if (trouve == c->methodes.end()) {
    std::string texte = "retirerMethode : " + std::string(classe) + " n’a pas " + std::string(nom);
    v.unlock();
    abandonner(texte);
  }
  e.retirees.push_back({c, s, trouve->second});
  c->methodes.erase(trouve);
}

// Lists what the class itself adopted, not what its ancestors did.
std::vector<std::string> protocolesDe(id classe) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  std::vector<std::string> noms;
  for (Protocole* p : static_cast<Class>(classe)->protocoles) noms.push_back(p->nom);
  return noms;
}

// Inherited methods count; when none is found the answer is an empty string.
std::string encodageDe(id classe, std::string_view nom) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  const MethodeSim* m = chercherSousVerrou(static_cast<Class>(classe), selecteurSousVerrou(e, nom));
  return m ? m->types : std::string();
}

// Ce que les bibliothèques simulées ont inscrit, trié : la table de fidélité s’y compare.
std::vector<ClasseDeclaree> classesSimulees() {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  std::vector<ClasseDeclaree> classes;
  for (const auto& [nom, c] : e.classes) {
    if (!c->simulee) continue;
    ClasseDeclaree d{nom, c->superclasse ? c->superclasse->nom : std::string(), {}};
    // Instance methods sit in the class and class methods in its metaclass, so k->meta gives
    // deClasse. In the sort below false comes before true, which puts instance methods first.
    for (Class k : {c, c->isa})
      for (const auto& [s, m] : k->methodes)
        if (m.simulee) d.methodes.push_back({k->meta, s->nom});
    // Une méthode retirée par un test appartient toujours à la plateforme.
    for (const auto& r : e.retirees)
      if (r.classe == c || r.classe == c->isa) d.methodes.push_back({r.classe->meta, r.s->nom});
    std::sort(d.methodes.begin(), d.methodes.end(), [](const MethodeDeclaree& a, const MethodeDeclaree& b) {
      return std::tie(a.deClasse, a.selecteur) < std::tie(b.deClasse, b.selecteur);
    });
    classes.push_back(std::move(d));
  }
  std::sort(classes.begin(), classes.end(),
            [](const ClasseDeclaree& a, const ClasseDeclaree& b) { return a.nom < b.nom; });
  return classes;
}

std::vector<MethodeProtocole> methodesProtocole(std::string_view nom) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  auto trouve = e.protocoles.find(std::string(nom));
  if (trouve == e.protocoles.end()) abandonner("methodesProtocole : protocole inconnu " + std::string(nom));
  auto methodes = trouve->second->methodes;
  std::sort(methodes.begin(), methodes.end(),
            [](const MethodeProtocole& a, const MethodeProtocole& b) { return a.selecteur < b.selecteur; });
  return methodes;
}

std::vector<std::string> protocolesSimules() {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  std::vector<std::string> noms;
  for (const auto& [nom, _] : e.protocoles) noms.push_back(nom);
  std::sort(noms.begin(), noms.end());
  return noms;
}

void reinitialiser() {
  Etat& e = etat();
  std::vector<void (*)()> remises;
  {
    std::lock_guard v(e.verrou);
    e.classesMasquees.clear();
    e.protocolesMasques.clear();
    for (auto& r : e.retirees) r.classe->methodes.emplace(r.s, r.methode);
    e.retirees.clear();
    e.enregistrements.clear();
    e.espionSelecteurs = nullptr;
    // Copied under the lock but run after it is released, because a remise may come back into
    // functions that take this same lock.
    remises = e.remises;
  }
  viderJournal();
  surMessage(nullptr);
  for (auto remise : remises) remise();
}

}  // namespace sim

using namespace sim;

extern "C" __attribute__((visibility("hidden"))) void ixo_sim_salir();

// Appelée par le trampoline : trouve la méthode ou arrête en nommant classe et sélecteur.
extern "C" __attribute__((visibility("hidden"))) IMP ixo_sim_chercher(id receveur, SEL s) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  // Must be the first check: the later messages read s->nom, which is only possible for a pointer
  // the runtime created.
  if (!e.selecteursValides.count(s)) {
    v.unlock();
    abandonner("objc_msgSend : sélecteur invalide " + adresse(s) + " envoyé à " + adresse(receveur));
  }
  // Comes before receveur->isa is read, since an unknown address may no longer hold an object.
  auto genre = e.vivants.find(receveur);
  if (genre == e.vivants.end()) {
    std::string nom = s->nom;
    v.unlock();
    abandonner("objc_msgSend : " + nom + " envoyé à " + adresse(receveur) + ", objet inconnu ou libéré");
  }
  if (genre->second == Genre::bloc) {
    std::string nom = s->nom;
    v.unlock();
    abandonner("objc_msgSend : " + nom + " envoyé à un bloc ; un bloc s’appelle par sa fonction invoke");
  }
  // For an instance this is its class, for a class its metaclass, so one search serves both kinds
  // of message.
  Class c = receveur->isa;
  bool deClasse = genre->second == Genre::classe;
  std::string nomClasse = deClasse ? static_cast<Class>(receveur)->nom : c->nom;
  if (!c->enregistree) {
    v.unlock();
    abandonner("objc_msgSend : " + s->nom + " envoyé à la classe non enregistrée " + nomClasse);
  }
  if (const MethodeSim* m = chercherSousVerrou(c, s)) {
    // Copied before unlocking, because another thread may change the method table as soon as the
    // lock is free.
    IMP imp = m->imp;
    v.unlock();
    ixo_sim_salir();
    return imp;
  }
  std::string texte = std::string(deClasse ? "+[" : "-[") + nomClasse + " " + s->nom +
                      "] : sélecteur non reconnu envoyé " +
                      (deClasse ? "à la classe " : "à l’instance ") + adresse(receveur);
  v.unlock();
  abandonner(texte);
}

extern "C" {

Class objc_getClass(const char* nom) {
  if (!nom) return nullptr;
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  if (e.classesMasquees.count(nom)) return nullptr;
  auto trouve = e.classes.find(nom);
  // A class that is allocated but not yet registered stays invisible here.
  if (trouve == e.classes.end() || !trouve->second->enregistree) return nullptr;
  return trouve->second;
}

Protocole* objc_getProtocol(const char* nom) {
  if (!nom) return nullptr;
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  if (e.protocolesMasques.count(nom)) return nullptr;
  auto trouve = e.protocoles.find(nom);
  return trouve == e.protocoles.end() ? nullptr : trouve->second;
}

SEL sel_registerName(const char* nom) {
  if (!nom) abandonner("sel_registerName : nom nul");
  Etat& e = etat();
  std::function<void(const char*)> espion;
  SEL s;
  {
    std::lock_guard v(e.verrou);
    ++e.enregistrements[nom];
    s = selecteurSousVerrou(e, nom);
    // The spy is copied so that it can run without the lock: it may call the runtime itself, and
    // replacing it meanwhile does not destroy the function being run.
    espion = e.espionSelecteurs;
  }
  if (espion) espion(nom);
  return s;
}

const char* sel_getName(SEL s) {
  if (!s) return "<nul>";
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  // The text belongs to the selector, which is never freed, so it outlives the lock.
  return e.selecteursValides.count(s) ? s->nom.c_str() : "<sélecteur invalide>";
}

Class objc_allocateClassPair(Class superclasse, const char* nom, std::size_t extra) {
  if (!nom) return nullptr;
  if (extra != 0) abandonner("objc_allocateClassPair : variables d’instance non simulées");
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  // A null superclass is accepted and makes a root class. The address is looked up first because
  // the two other tests read through it.
  if (superclasse && (!e.vivants.count(superclasse) || superclasse->meta || !superclasse->enregistree))
    return nullptr;
  return allouerSousVerrou(e, superclasse, nom);
}

void objc_disposeClassPair(Class c) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  if (!c || !e.vivants.count(c) || c->meta || c->enregistree) {
    v.unlock();
    abandonner("objc_disposeClassPair : classe enregistrée ou inconnue");
  }
  // Frees the name for a new allocation. The metaclass must be deleted before c, since its address
  // is read from c.
  e.classes.erase(c->nom);
  e.vivants.erase(c->isa);
  e.vivants.erase(c);
  delete c->isa;
  delete c;
}

void objc_registerClassPair(Class c) { enregistrerClasse(c); }

BOOL class_addMethod(Class c, SEL s, IMP imp, const char* types) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  if (!c || !e.vivants.count(c)) return NO;
  if (!e.selecteursValides.count(s) || !imp || !types) {
    v.unlock();
    abandonner("class_addMethod : sélecteur, implémentation ou encodage invalide");
  }
  // Only the class's own table counts: overriding an inherited method gives YES, while adding the
  // same selector twice gives NO and keeps the first implementation.
  return c->methodes.emplace(s, MethodeSim{imp, types}).second ? YES : NO;
}

BOOL class_addProtocol(Class c, Protocole* p) {
  Etat& e = etat();
  std::unique_lock v(e.verrou);
  if (!p) {
    v.unlock();
    // Un protocole que le runtime ne connaît pas se laisse de côté avant d’arriver ici.
    abandonner("class_addProtocol : protocole nul");
  }
  if (!c || !e.vivants.count(c)) return NO;
  // Ancestors are not consulted, so a protocol they already adopted is still added and gives YES.
  for (Protocole* q : c->protocoles)
    if (q == p) return NO;
  c->protocoles.push_back(p);
  return YES;
}

BOOL class_conformsToProtocol(Class c, Protocole* p) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  for (; c; c = c->superclasse)
    for (Protocole* q : c->protocoles)
      if (q == p) return YES;
  return NO;
}

BOOL class_respondsToSelector(Class c, SEL s) {
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  return chercherSousVerrou(c, s) ? YES : NO;
}

const char* class_getName(Class c) { return c ? c->nom.c_str() : "nil"; }

Method class_getInstanceMethod(Class c, SEL s) {
  if (!c || !s) return nullptr;
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  if (!e.vivants.count(c) || !e.selecteursValides.count(s)) return nullptr;
  // The handle is the address of the table entry itself, so it stops being valid when
  // retirerMethode erases that entry.
  return reinterpret_cast<Method>(const_cast<MethodeSim*>(chercherSousVerrou(c, s)));
}

Method class_getClassMethod(Class c, SEL s) { return c ? class_getInstanceMethod(c->isa, s) : nullptr; }

Class class_getSuperclass(Class c) { return c ? c->superclasse : nullptr; }

Class object_getClass(id objet) { return objet ? objet->isa : nullptr; }

const char* protocol_getName(Protocole* p) { return p ? p->nom.c_str() : nullptr; }

objc_method_description protocol_getMethodDescription(Protocole* p, SEL s, BOOL requise, BOOL instance) {
  if (!p || !s || !instance) return {nullptr, nullptr};  // aucun protocole d’ici ne déclare de méthode de classe
  Etat& e = etat();
  std::lock_guard v(e.verrou);
  // Required and optional methods are separate questions: asking for an optional method as
  // required finds nothing. The test against NO turns a BOOL, which may be a signed char, into a
  // plain bool before comparing.
  for (auto& m : p->methodes)
    if (m.requise == (requise != NO) && m.selecteur == s->nom) return {s, m.types.data()};
  return {nullptr, nullptr};
}

}  // extern "C"

namespace sim {
void enregistrerNSObject();
}

// Le fil qui charge le runtime est le fil principal, comme celui qui lance l’application.
__attribute__((constructor)) static void demarrerRuntime() {
  // Until this is set the stored id matches no running thread, and estFilPrincipal would answer
  // false everywhere.
  sim::filPrincipal() = std::this_thread::get_id();
  sim::enregistrerNSObject();
}
