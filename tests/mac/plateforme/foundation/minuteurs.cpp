// NSTimer et NSProgress : le test fait passer le temps (declencherMinuteurs) et avancer les
// progressions ; rien ne tourne tout seul.
#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
namespace {

struct EtatMinuteurs {
  std::vector<Ref> actifs;
};
EtatMinuteurs& etatM() {
  static EtatMinuteurs* e = new EtatMinuteurs;
  return *e;
}

id scheduledTimer(id self, SEL, double intervalle, id cible, SEL selecteur, id infos, BOOL repete) {
  if (!cible || !selecteur) abandonner("+[NSTimer scheduledTimerWithTimeInterval:…] : cible ou sélecteur nul");
  if (!(intervalle > 0)) abandonner("+[NSTimer scheduledTimerWithTimeInterval:…] : intervalle non positif");
  auto* m = static_cast<Minuteur*>(allouerInstance(static_cast<Class>(self)));
  m->intervalle = intervalle;
  m->cible = cible;  // retenue par le minuteur, comme le vrai
  m->selecteur = selecteur;
  m->infos = infos;
  m->repete = repete;
  etatM().actifs.emplace_back(m);  // la boucle retient le minuteur programmé
  return autoliberer(m);
}
void invalidate(id self, SEL) {
  auto* m = comme<Minuteur>(self);
  m->valide = false;
  m->cible = nullptr;
  // En dernier : la boucle lâche le minuteur, qui peut s’en aller avec.
  std::erase_if(etatM().actifs, [&](const Ref& r) { return r.get() == self; });
}
BOOL isValid(id self, SEL) { return comme<Minuteur>(self)->valide ? YES : NO; }

int64_t completedUnitCount(id self, SEL) { return comme<Progression>(self)->faits; }
int64_t totalUnitCount(id self, SEL) { return comme<Progression>(self)->total; }

}  // namespace

int declencherMinuteurs() {
  std::vector<Ref> actifs = etatM().actifs;  // un minuteur invalidé pendant le tour reste tenu
  int n = 0;
  for (auto& r : actifs) {
    auto* m = static_cast<Minuteur*>(r.get());
    if (!m->valide) continue;
    Ref cible(m->cible.get());
    rappeler<void>(cible.get(), sel_getName(m->selecteur), r.get());
    ++n;
    if (!m->repete && m->valide) invalidate(r.get(), nullptr);
  }
  return n;
}

std::vector<id> minuteursActifs() {
  std::vector<id> v;
  for (auto& r : etatM().actifs) v.push_back(r.get());
  return v;
}

id progression(int64_t faits, int64_t total) {
  auto* p = static_cast<Progression*>(allouerInstance(classeInterne("NSProgress")));
  p->faits = faits;
  p->total = total;
  return p;
}

void enregistrerMinuteurs() {
  Classe<Minuteur>("NSTimer", "NSObject")
      .filPrincipal()
      .deClasse<&scheduledTimer>("scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:")
      .instance<&invalidate>("invalidate")
      .instance<&isValid>("isValid")
      .enregistrer();
  Classe<Progression>("NSProgress", "NSObject")
      .instance<&completedUnitCount>("completedUnitCount")
      .instance<&totalUnitCount>("totalUnitCount")
      .enregistrer();
}

void remettreMinuteurs() { etatM().actifs.clear(); }

}  // namespace sim
