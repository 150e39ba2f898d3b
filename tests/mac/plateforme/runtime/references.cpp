// Comptes de références et réserves d’autolibération : un objet autolibéré meurt
// vraiment quand sa réserve se vide, pour qu’un pointeur gardé trop longtemps se voie.
#include <atomic>

#include "tests/mac/plateforme/interne.h"

namespace sim {
namespace {

struct Cadre {
  void* proprietaire;
  std::vector<id> objets;
};

std::vector<Cadre>& pile() {
  thread_local std::vector<Cadre> p;
  return p;
}

std::atomic<std::uint64_t> prochainNumero{0};

}  // namespace

id allouerInstance(Class c) {
  ObjetSim* (*fabriquer)() = nullptr;
  for (Class k = c; k && !fabriquer; k = k->superclasse) fabriquer = k->fabriquer;
  if (!fabriquer) abandonner("alloc : " + c->nom + " n’a pas d’instances");
  ObjetSim* o = fabriquer();
  o->isa = c;
  o->numero = ++prochainNumero;
  inscrire(o, Genre::objet);
  return o;
}

id retenir(id objet) {
  if (objet && estObjet(objet)) ++static_cast<ObjetSim*>(objet)->compte;
  return objet;
}

void relacher(id objet) {
  if (!objet || !estObjet(objet)) return;
  auto* o = static_cast<ObjetSim*>(objet);
  long reste = --o->compte;
  if (reste > 0) return;
  if (reste < 0) abandonner("objet relâché une fois de trop : " + decrire(objet));
  void (*detruire)(ObjetSim*) = nullptr;
  for (Class k = o->isa; k && !detruire; k = k->superclasse) detruire = k->detruire;
  desinscrire(o);
  detruire(o);
}

id autoliberer(id objet) {
  if (!objet) return objet;
  auto& p = pile();
  if (p.empty())
    abandonner("autolibération de " + decrire(objet) + " sans NSAutoreleasePool ouverte : il fuirait");
  p.back().objets.push_back(objet);
  return objet;
}

bool reserveOuverte() { return !pile().empty(); }

void ouvrirReserve(void* proprietaire) { pile().push_back({proprietaire, {}}); }

void viderReserve(void* proprietaire) {
  auto& p = pile();
  bool trouve = false;
  for (auto& c : p) trouve = trouve || c.proprietaire == proprietaire;
  if (!trouve) abandonner("vidage d’une réserve qui n’est pas ouverte sur ce fil");
  // Les réserves ouvertes par-dessus se vident avec elle, de la plus récente à elle.
  while (!p.empty()) {
    Cadre c = std::move(p.back());
    p.pop_back();
    for (id o : c.objets) relacher(o);
    if (c.proprietaire == proprietaire) break;
  }
}

}  // namespace sim

namespace sim {
long compteReferences(id objet) {
  return objet && estObjet(objet) ? static_cast<ObjetSim*>(objet)->compte.load() : 0;
}
}  // namespace sim
