// performSelectorOnMainThread:withObject:waitUntilDone: : déposé de n’importe quel fil,
// délivré par la boucle principale simulée, dans l’ordre des dépôts.
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
namespace {

// Queues selector calls posted from any thread and runs them on the main thread when a test asks
// for it. performSelectorOnMainThread appends a Livraison to the single queue under its mutex;
// livrer takes the oldest and executes it, livrerTout repeats that, and attendreLivraison blocks
// until something is queued. A queued entry holds a reference on its target and argument, which
// livrer or remettreFil gives back before fulfilling the promise a waiting caller blocks on.
struct Livraison {
  id cible;
  SEL action;
  id objet;
  std::shared_ptr<std::promise<void>> fin;  // pour waitUntilDone:YES d’un autre fil
};

struct File {
  std::mutex verrou;
  std::condition_variable depot;
  std::deque<Livraison> attente;
};

File& laFile() {
  static File* f = new File;
  return *f;
}

// La méthode délivrée prend un objet ; son résultat, s’il y en a un, est ignoré.
void executer(const Livraison& l) {
  std::string types = encodageDe(l.cible->isa, sel_getName(l.action));
  std::string n = encodageNormalise(types);
  // An empty encoding passes this test. Otherwise the method must take exactly one object and
  // return nothing or an object, so a plain "v@:" aborts.
  if (!types.empty() && n != "v@:@" && n != "@@:@")
    abandonner(std::string("performSelectorOnMainThread: -[") + l.cible->isa->nom + " " +
               sel_getName(l.action) + "] a l’encodage « " + types + " » : attendu un objet en argument");
  VersProgramme vers;
  ReserveLocale reserve;
  envoyer<void>(l.cible, l.action, l.objet);
}

void performSelectorOnMainThread(id self, SEL, SEL action, id objet, BOOL attendre) {
  if (!action) abandonner("performSelectorOnMainThread: : sélecteur nul");
  // Only the main thread may run livrer, so waiting here would block it on itself. The call runs
  // at once instead, ahead of entries already queued.
  if (attendre && estFilPrincipal()) {
    executer({self, action, objet, nullptr});
    return;
  }
  Livraison l{retenir(self), action, retenir(objet), nullptr};
  std::future<void> fini;
  if (attendre) {
    l.fin = std::make_shared<std::promise<void>>();
    // The future is taken before l is moved into the queue, since l.fin is empty afterwards.
    fini = l.fin->get_future();
  }
  File& f = laFile();
  {
    std::lock_guard v(f.verrou);
    f.attente.push_back(std::move(l));
  }
  f.depot.notify_all();
  if (attendre) fini.wait();
}

}  // namespace

void enregistrerFil() {
  Categorie("NSObject").toutFil<&performSelectorOnMainThread>("performSelectorOnMainThread:withObject:waitUntilDone:");
}

void remettreFil() {
  File& f = laFile();
  std::deque<Livraison> jetees;
  {
    std::lock_guard v(f.verrou);
    // Swapped out so that the releases below run without the mutex; a destructor that posts or
    // counts deliveries would otherwise lock it twice.
    jetees.swap(f.attente);
  }
  for (auto& l : jetees) {
    relacher(l.cible);
    relacher(l.objet);
    // The call did not run, yet the waiting thread still returns from wait().
    if (l.fin) l.fin->set_value();
  }
}

std::size_t livraisonsEnAttente() {
  File& f = laFile();
  std::lock_guard v(f.verrou);
  return f.attente.size();
}

bool livrer() {
  if (!estFilPrincipal()) abandonner("livraison hors du fil principal");
  File& f = laFile();
  Livraison l;
  {
    std::lock_guard v(f.verrou);
    if (f.attente.empty()) return false;
    l = std::move(f.attente.front());
    f.attente.pop_front();
  }
  // Executed outside the lock, so the method may itself post another delivery.
  executer(l);
  relacher(l.cible);
  relacher(l.objet);
  if (l.fin) l.fin->set_value();
  return true;
}

std::size_t livrerTout() {
  std::size_t n = 0;
  while (livrer()) ++n;
  return n;
}

bool attendreLivraison(std::chrono::milliseconds delai) {
  File& f = laFile();
  std::unique_lock v(f.verrou);
  // The predicate covers a post made before the wait began and spurious wakeups; false means the
  // delay ran out with the queue still empty.
  return f.depot.wait_for(v, delai, [&] { return !f.attente.empty(); });
}

}  // namespace sim
