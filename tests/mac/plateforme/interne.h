#pragma once
// L’outillage commun aux bibliothèques simulées : classes, objets comptés, réserves
// d’autolibération, journal, et l’enveloppe qui donne à chaque méthode son prototype C
// exact, son encodage et son entrée au journal.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tests/mac/plateforme/journal.h"
#include "tests/mac/plateforme/runtime.h"

namespace sim {

struct ObjetSim;

struct MethodeSim {
  IMP imp;
  std::string types;
  bool simulee = false;  // inscrite par une bibliothèque simulée, non par le programme
};

// Une méthode d’instance qu’un protocole déclare, avec les types de son prototype documenté.
struct MethodeProtocole {
  std::string selecteur;
  std::string types;
  bool requise = false;
};

struct Protocole {
  std::string nom;
  std::vector<MethodeProtocole> methodes;  // sous le verrou du runtime
};

struct objc_class : objc_object {
  Class superclasse = nullptr;
  std::string nom;
  bool meta = false;
  bool enregistree = false;
  std::unordered_map<SEL, MethodeSim> methodes;  // sous le verrou du runtime
  std::vector<Protocole*> protocoles;
  // Pour les classes simulées : la structure C++ de leurs instances.
  ObjetSim* (*fabriquer)() = nullptr;
  void (*detruire)(ObjetSim*) = nullptr;
  std::string (*decrire)(id) = nullptr;
  bool filPrincipal = false;  // AppKit et WebKit : fil principal seulement
  bool simulee = false;       // déclarée par la plateforme, non créée par le programme
};

// Instance d’une classe simulée ou d’une classe du programme. Pas de table virtuelle :
// le premier mot doit rester l’isa.
struct ObjetSim : objc_object {
  std::atomic<long> compte{1};
  std::uint64_t numero = 0;
};

// ---- Arrêts : la plateforme échoue fort, en nommant ce qui ne va pas.
[[noreturn]] void abandonner(const std::string& message);

// ---- Fil principal : celui qui a chargé le runtime.
bool estFilPrincipal();

// ---- Registre des pointeurs vivants : un message ailleurs arrête le programme.
enum class Genre { objet, classe, bloc };
void inscrire(const void* p, Genre g);
void desinscrire(const void* p);
bool vivant(const void* p);
bool estClasse(const void* p);
bool estObjet(const void* p);

// ---- Classes et sélecteurs, sans les masques des tests ni les compteurs.
SEL selecteur(std::string_view nom);
Class classeInterne(std::string_view nom);  // abandonne si inconnue
Class allouerClasse(Class superclasse, const char* nom);
void enregistrerClasse(Class c);
void ajouterMethode(Class c, const char* nom, IMP imp, std::string types);
Protocole* declarerProtocole(const char* nom);
void declarerMethode(Protocole* p, const char* selecteur, std::string types, bool requise);
void adopter(Class c, const char* protocole);
bool estSorteDe(id objet, Class c);
const MethodeSim* chercherMethode(Class c, SEL s);  // nul si absente ; sous verrou

// ---- Comptes de références et réserves.
id allouerInstance(Class c);  // compte 1, comme alloc
id retenir(id objet);
void relacher(id objet);
id autoliberer(id objet);  // abandonne sans réserve ouverte
bool reserveOuverte();  // sur ce fil
void ouvrirReserve(void* proprietaire);
void viderReserve(void* proprietaire);  // vide aussi les réserves ouvertes par-dessus

// Un bloc global fait par le programme (ABI des blocs) : isa _NSConcreteGlobalBlock,
// drapeaux global et signé, signature comparée sans ses décalages (« v12@?0B8@16 » vaut
// « v@?B@ »). Tout écart arrête le test en nommant la méthode qui l’a reçu.
struct DescripteurSigne {
  unsigned long reserve;
  unsigned long taille;
  const char* signature;
};
struct BlocProgramme {
  void* isa;
  std::int32_t drapeaux;
  std::int32_t reserve;
  void* invoke;
  const DescripteurSigne* descripteur;
};
BlocProgramme* verifierBlocGlobal(id bloc, const char* methode, std::string_view signature);

// Une réserve le temps d’une portée (boucle d’événements, appel vers le programme).
class ReserveLocale {
 public:
  ReserveLocale() { ouvrirReserve(this); }
  ~ReserveLocale() { viderReserve(this); }
  ReserveLocale(const ReserveLocale&) = delete;
  ReserveLocale& operator=(const ReserveLocale&) = delete;
};

// Référence forte tenue par un objet simulé.
class Ref {
 public:
  Ref() = default;
  explicit Ref(id p) : p_(retenir(p)) {}
  Ref(const Ref& r) : p_(retenir(r.p_)) {}
  Ref& operator=(const Ref& r) {
    if (this != &r) {
      id ancien = p_;
      p_ = retenir(r.p_);
      relacher(ancien);
    }
    return *this;
  }
  Ref& operator=(id p) { return *this = Ref(p); }
  ~Ref() { relacher(p_); }
  id get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  id p_ = nullptr;
};

// Une instance de T (ou d’une sous-classe), sinon arrêt : une méthode ne reçoit jamais
// autre chose que ce pour quoi elle est écrite. T nomme sa classe la plus générale.
template <class T>
T* comme(id objet) {
  if (!objet || !estObjet(objet) || !estSorteDe(objet, classeInterne(T::nomClasse)))
    abandonner(std::string("objet attendu de la classe ") + T::nomClasse);
  return static_cast<T*>(objet);
}

// ---- Texte des valeurs pour le journal.
std::string decrire(id objet);
std::string texteArgument(id objet);
std::string texteArgument(SEL s);
std::string texteArgument(BOOL b);
std::string texteArgument(NSInteger n);
std::string texteArgument(NSUInteger n);
std::string texteArgument(double d);
std::string texteArgument(CGPoint p);
std::string texteArgument(CGSize s);
std::string texteArgument(CGRect r);
std::string texteArgument(const char* c);
std::string texteArgument(id* p);
std::string texteArgument(void* p);
std::string chaineCitee(std::string_view texte);

// ---- Journal et profondeur : seuls les messages venus du dehors sont notés.
void noter(id receveur, SEL s, std::vector<std::string> arguments);
int& profondeur();

class Dedans {
 public:
  Dedans() : dehors_(profondeur()++ == 0) {}
  ~Dedans() { --profondeur(); }
  bool dehors() const { return dehors_; }
  Dedans(const Dedans&) = delete;
  Dedans& operator=(const Dedans&) = delete;

 private:
  bool dehors_;
};

// Le temps d’un appel de la plateforme vers le programme : ce que le programme envoie
// alors vient du dehors.
class VersProgramme {
 public:
  VersProgramme() : sauve_(std::exchange(profondeur(), 0)) {}
  ~VersProgramme() { profondeur() = sauve_; }
  VersProgramme(const VersProgramme&) = delete;
  VersProgramme& operator=(const VersProgramme&) = delete;

 private:
  int sauve_;
};

void verifierFil(id receveur, SEL s);

// Un paramètre bloc d’une méthode de protocole : « @? », un objet pour l’ABI. Les méthodes
// simulées, elles, reçoivent un bloc comme un id.
struct TypeBloc;

// ---- Encodages : dérivés des prototypes C, comparés à ceux du programme.
template <class T>
std::string encodage() {
  if constexpr (std::is_void_v<T>) return "v";
  else if constexpr (std::is_same_v<T, TypeBloc>) return "@?";
  else if constexpr (std::is_same_v<T, id>) return "@";
  else if constexpr (std::is_same_v<T, SEL>) return ":";
  else if constexpr (std::is_same_v<T, BOOL>) return "B";
  else if constexpr (std::is_same_v<T, NSInteger>) return "q";
  else if constexpr (std::is_same_v<T, NSUInteger>) return "Q";
  else if constexpr (std::is_same_v<T, double>) return "d";
  else if constexpr (std::is_same_v<T, const char*>) return "r*";
  else if constexpr (std::is_same_v<T, id*>) return "^@";
  else if constexpr (std::is_same_v<T, void*>) return "^v";
  else if constexpr (std::is_same_v<T, CGPoint>) return "{CGPoint=dd}";
  else if constexpr (std::is_same_v<T, CGSize>) return "{CGSize=dd}";
  else if constexpr (std::is_same_v<T, CGRect>) return "{CGRect={CGPoint=dd}{CGSize=dd}}";
  else static_assert(sizeof(T) == 0, "type sans encodage");
}

template <class R, class... A>
std::string encodageMethode() {
  std::string t = encodage<R>() + "@:";
  ((t += encodage<A>()), ...);
  return t;
}

// Même classe d’appel pour l’ABI : BOOL s’écrit « B » ou « c », les décalages et
// qualificatifs ne comptent pas.
std::string encodageNormalise(std::string_view types);
// Abandonne si la méthode du receveur n’a pas l’encodage attendu (ou n’existe pas).
void verifierEncodage(id receveur, SEL s, std::string_view attendu);
// Encodage de la méthode que la classe (ou ses ancêtres) a pour ce nom ; vide sinon.
std::string encodageDe(id classe, std::string_view nom);

// ---- Envoi depuis la plateforme, par le trampoline comme le ferait le vrai cadre.
template <class R, class... A>
R envoyer(id receveur, SEL s, A... arguments) {
  using Prototype = R (*)(id, SEL, A...);
  return reinterpret_cast<Prototype>(&objc_msgSend)(receveur, s, arguments...);
}

// Vers le programme : encodage vérifié, profondeur remise à zéro, réserve ouverte.
template <class R, class... A>
R rappeler(id receveur, const char* nom, A... arguments) {
  if (!estFilPrincipal()) abandonner(std::string("rappel hors du fil principal : ") + nom);
  SEL s = selecteur(nom);
  verifierEncodage(receveur, s, encodageMethode<R, A...>());
  VersProgramme vers;
  if constexpr (std::is_same_v<R, id>) {
    id resultat;
    {
      ReserveLocale reserve;
      // Un objet rendu autolibéré doit survivre à la réserve de l’appel, comme dans le
      // vrai cadre qui le reçoit dans la sienne.
      resultat = retenir(envoyer<R>(receveur, s, arguments...));
    }
    return reserveOuverte() ? autoliberer(resultat) : resultat;
  } else {
    ReserveLocale reserve;
    return envoyer<R>(receveur, s, arguments...);
  }
}

// Vers le programme depuis un fil du système (centre des notifications) : même vérification
// d’encodage, réserve de ce fil, sans exiger le fil principal.
template <class R, class... A>
R rappelerDeCeFil(id receveur, const char* nom, A... arguments) {
  SEL s = selecteur(nom);
  verifierEncodage(receveur, s, encodageMethode<R, A...>());
  VersProgramme vers;
  ReserveLocale reserve;
  return envoyer<R>(receveur, s, arguments...);
}

// ---- L’enveloppe : même prototype que la fonction, plus le journal et le fil.
template <auto F, bool toutFil>
struct Enveloppe;

template <class R, class... A, R (*F)(id, SEL, A...), bool toutFil>
struct Enveloppe<F, toutFil> {
  static R imp(id receveur, SEL s, A... arguments) {
    if constexpr (!toutFil) verifierFil(receveur, s);
    Dedans dedans;
    if (dedans.dehors()) noter(receveur, s, {texteArgument(arguments)...});
    return F(receveur, s, arguments...);
  }
  static std::string types() { return encodageMethode<R, A...>(); }
};

// Définition d’une classe simulée : Classe<Fenetre>("NSWindow", "NSResponder")
//   .filPrincipal().instance<&setTitle>("setTitle:")…enregistrer();
template <class T = ObjetSim>
class Classe {
 public:
  Classe(const char* nom, const char* superclasse)
      : c_(allouerClasse(superclasse ? classeInterne(superclasse) : nullptr, nom)) {
    if constexpr (!std::is_same_v<T, ObjetSim>) {
      c_->fabriquer = []() -> ObjetSim* { return new T; };
      c_->detruire = [](ObjetSim* o) { delete static_cast<T*>(o); };
    } else if (!superclasse) {
      c_->fabriquer = []() -> ObjetSim* { return new ObjetSim; };
      c_->detruire = [](ObjetSim* o) { delete o; };
    }
  }
  Classe& filPrincipal() {
    c_->filPrincipal = true;
    return *this;
  }
  Classe& decrire(std::string (*d)(id)) {
    c_->decrire = d;
    return *this;
  }
  Classe& protocole(const char* nom) {
    adopter(c_, nom);
    return *this;
  }
  template <auto F>
  Classe& instance(const char* nom) {
    return ajouter<F, false>(c_, nom);
  }
  template <auto F>
  Classe& toutFil(const char* nom) {
    return ajouter<F, true>(c_, nom);
  }
  template <auto F>
  Classe& deClasse(const char* nom) {
    return ajouter<F, false>(c_->isa, nom);
  }
  template <auto F>
  Classe& deClasseToutFil(const char* nom) {
    return ajouter<F, true>(c_->isa, nom);
  }
  Class enregistrer() {
    enregistrerClasse(c_);
    return c_;
  }

 private:
  template <auto F, bool toutFil>
  Classe& ajouter(Class cible, const char* nom) {
    using E = Enveloppe<F, toutFil>;
    ajouterMethode(cible, nom, reinterpret_cast<IMP>(&E::imp), E::types());
    return *this;
  }
  Class c_;
};

// Méthodes ajoutées à une classe existante d’une autre bibliothèque (une catégorie).
class Categorie {
 public:
  explicit Categorie(const char* classe) : c_(classeInterne(classe)) {}
  template <auto F>
  Categorie& instance(const char* nom) {
    return ajouter<F, false>(nom);
  }
  template <auto F>
  Categorie& toutFil(const char* nom) {
    return ajouter<F, true>(nom);
  }
  template <auto F>
  Categorie& deClasse(const char* nom) {
    return ajouter<F, false>(nom, c_->isa);
  }

 private:
  template <auto F, bool toutFil>
  Categorie& ajouter(const char* nom, Class cible = nullptr) {
    using E = Enveloppe<F, toutFil>;
    ajouterMethode(cible ? cible : c_, nom, reinterpret_cast<IMP>(&E::imp), E::types());
    return *this;
  }
  Class c_;
};

// Un protocole que déclare le cadre, et les méthodes d’instance que sa page déclare, leurs
// types dérivés du prototype documenté : DeclarationProtocole("WKNavigationDelegate")
//   .facultative<void, id, id>("webView:didFinishNavigation:")…
class DeclarationProtocole {
 public:
  explicit DeclarationProtocole(const char* nom) : p_(declarerProtocole(nom)) {}
  template <class R, class... A>
  DeclarationProtocole& requise(const char* selecteur) {
    declarerMethode(p_, selecteur, encodageMethode<R, A...>(), true);
    return *this;
  }
  template <class R, class... A>
  DeclarationProtocole& facultative(const char* selecteur) {
    declarerMethode(p_, selecteur, encodageMethode<R, A...>(), false);
    return *this;
  }

 private:
  Protocole* p_;
};

// Remises à zéro entre deux tests : chaque bibliothèque inscrit la sienne.
void surReinitialisation(void (*remise)());

// Une fonction ou une constante C que la bibliothèque exporte sous son vrai nom
// (sim::fonctionsSimulees).
void declarerFonction(const char* nom);

}  // namespace sim
