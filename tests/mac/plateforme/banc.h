#pragma once
// Le banc d’essai : ce que les tests font de la plateforme simulée. Ils y jouent AppKit,
// WebKit et l’utilisateur : réponses préparées, appels vers le délégué avec de vrais
// blocs, boucle d’événements qui déroule un scénario, journal des messages reçus.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/mac/plateforme/interne.h"
#include "tests/mac/plateforme/journal.h"
#include "tests/mac/plateforme/runtime.h"

namespace sim {

// Les poignées de la coquille et celles de la plateforme désignent les mêmes objets.
template <class T>
id objet(T* p) {
  return reinterpret_cast<id>(p);
}

// ---- Runtime
void reinitialiser();  // journal, masques, méthodes retirées, réponses, files
int enregistrements(std::string_view nom);  // appels de sel_registerName pour ce nom
void surSelecteur(std::function<void(const char*)> espion);  // à chaque sel_registerName
void masquerClasse(std::string_view nom);      // objc_getClass répond nil
void masquerProtocole(std::string_view nom);   // objc_getProtocol répond nil
void retirerMethode(std::string_view classe, std::string_view nom);  // un système plus ancien
std::vector<std::string> protocolesDe(id classe);  // dans l’ordre d’adoption
// Ce que la plateforme a inscrit elle-même (classes, méthodes, protocoles), trié par nom.
struct MethodeDeclaree {
  bool deClasse;
  std::string selecteur;
  bool operator==(const MethodeDeclaree&) const = default;
};
struct ClasseDeclaree {
  std::string nom;
  std::string superclasse;  // vide pour la racine
  std::vector<MethodeDeclaree> methodes;
};
std::vector<ClasseDeclaree> classesSimulees();
std::vector<std::string> protocolesSimules();
// Les méthodes qu’un protocole de la plateforme déclare, triées, qu’il soit masqué ou non.
std::vector<MethodeProtocole> methodesProtocole(std::string_view protocole);
// Les fonctions et constantes C que les bibliothèques simulées exportent, triées par nom.
std::vector<std::string> fonctionsSimulees();
long compteReferences(id objet);

// Appel de la plateforme vers le programme (un délégué, une action), comme le ferait le
// cadre : l’encodage enregistré doit correspondre au prototype, sur le fil principal,
// dans une réserve.
template <class R = void, class... A>
R appeler(id receveur, const char* nom, A... arguments) {
  return rappeler<R>(receveur, nom, arguments...);
}

// Un bloc void (^)(A...) disposé selon l’ABI des blocs ; sa fonction invoke note chaque
// appel et exige le fil principal, sauf pour un bloc que le système accepte de tout fil.
template <class... A>
class Bloc {
 public:
  struct ToutFil {};
  static constexpr ToutFil deToutFil{};
  explicit Bloc(ToutFil) : Bloc() { toutFil_ = true; }
  Bloc() {
    litteral_.isa = classeInterne("NSBlock");
    litteral_.invoke = &Bloc::invoke;
    litteral_.descripteur = &descripteur_;
    litteral_.bloc = this;
    inscrire(&litteral_, Genre::bloc);
  }
  ~Bloc() {
    desinscrire(&litteral_);
    for (auto& valeurs : appels_) std::apply([](auto... v) { (relacherValeur(v), ...); }, valeurs);
  }
  Bloc(const Bloc&) = delete;
  Bloc& operator=(const Bloc&) = delete;

  id poignee() { return reinterpret_cast<id>(&litteral_); }
  const std::vector<std::tuple<A...>>& appels() const { return appels_; }

 private:
  struct Descripteur {
    unsigned long reserve;
    unsigned long taille;
  };
  struct Litteral {
    Class isa;
    std::int32_t drapeaux;
    std::int32_t reserve;
    void (*invoke)(Litteral*, A...);
    const Descripteur* descripteur;
    Bloc* bloc;  // ce que le bloc a capturé
  };
  static_assert(offsetof(Litteral, invoke) == 2 * sizeof(void*));

  // Le bloc garde ce qu’il reçoit, comme le gestionnaire de WebKit qui s’en sert ensuite.
  static void invoke(Litteral* l, A... valeurs) {
    if (!l->bloc->toutFil_ && !estFilPrincipal()) abandonner("bloc appelé hors du fil principal");
    (retenirValeur(valeurs), ...);
    std::lock_guard garde(l->bloc->verrou_);
    l->bloc->appels_.emplace_back(valeurs...);
  }
  template <class V>
  static void retenirValeur(V v) {
    if constexpr (std::is_same_v<V, id>) retenir(v);
  }
  template <class V>
  static void relacherValeur(V v) {
    if constexpr (std::is_same_v<V, id>) relacher(v);
  }

  static constexpr Descripteur descripteur_{0, sizeof(Litteral)};
  Litteral litteral_{};
  bool toutFil_ = false;
  std::mutex verrou_;
  std::vector<std::tuple<A...>> appels_;
};

}  // namespace sim

#include "tests/mac/plateforme/foundation/foundation.h"
#include "tests/mac/plateforme/appkit/appkit.h"
#include "tests/mac/plateforme/webkit/webkit.h"
#include "tests/mac/plateforme/systemconfiguration/systemconfiguration.h"
#include "tests/mac/plateforme/corefoundation/corefoundation.h"
