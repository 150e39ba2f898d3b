// performSelector:withObject:afterDelay: et son annulation : les attentes restent ici
// jusqu’à ce que le test les fasse échoir, dans l’ordre de leur échéance.
#include <algorithm>
#include <vector>

#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
namespace {

struct Attente {
  id cible;
  SEL action;
  id objet;
  double delai;
};

std::vector<Attente>& attentes() {
  static auto* a = new std::vector<Attente>;
  return *a;
}

void jeter(const Attente& a) {
  relacher(a.cible);
  relacher(a.objet);
}

// Comme le vrai : la cible et l’objet sont retenus jusqu’à l’exécution ou l’annulation.
void performSelectorAfterDelay(id self, SEL, SEL action, id objet, double delai) {
  if (!action) abandonner("performSelector:withObject:afterDelay: : sélecteur nul");
  std::string n = encodageNormalise(encodageDe(self->isa, sel_getName(action)));
  if (n != "v@:@") abandonner(std::string("performSelector:…afterDelay: -[") + self->isa->nom + " " +
                              sel_getName(action) + "] : attendu une méthode qui prend un objet");
  attentes().push_back({retenir(self), action, retenir(objet), delai});
}

// Annule les attentes de cette cible, ce sélecteur et cet objet (comparé par isEqual:,
// ici par identité : ce sont des vues).
void cancelPreviousPerformRequests(id, SEL, id cible, SEL action, id objet) {
  auto& a = attentes();
  auto fin = std::remove_if(a.begin(), a.end(), [&](const Attente& x) {
    const bool annulee = x.cible == cible && x.action == action && x.objet == objet;
    if (annulee) jeter(x);
    return annulee;
  });
  a.erase(fin, a.end());
}

}  // namespace

void enregistrerDelais() {
  Categorie("NSObject")
      .instance<&performSelectorAfterDelay>("performSelector:withObject:afterDelay:")
      .deClasse<&cancelPreviousPerformRequests>("cancelPreviousPerformRequestsWithTarget:selector:object:");
}

void remettreDelais() {
  for (auto& a : attentes()) jeter(a);
  attentes().clear();
}

std::vector<double> delaisEnAttente() {
  std::vector<double> d;
  for (auto& a : attentes()) d.push_back(a.delai);
  return d;
}

std::size_t echoirDelais() {
  if (!estFilPrincipal()) abandonner("échéance hors du fil principal");
  std::vector<Attente> dues;
  dues.swap(attentes());
  std::stable_sort(dues.begin(), dues.end(), [](const Attente& a, const Attente& b) { return a.delai < b.delai; });
  for (auto& a : dues) {
    {
      VersProgramme vers;
      ReserveLocale reserve;
      envoyer<void>(a.cible, a.action, a.objet);
    }
    jeter(a);
  }
  return dues.size();
}

}  // namespace sim
