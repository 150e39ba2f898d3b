// NSTimer et NSProgress : le test fait passer le temps (declencherMinuteurs) et avancer les
// progressions ; rien ne tourne tout seul. Les progressions publiées sont celles que le
// Finder montre sur leurs fichiers.
#include "tests/mac/plateforme/foundation/foundation.h"

extern "C" {
// These constants stay nil until enregistrerMinuteurs fills them at its end. A mode read before
// that would reach addTimer:forMode: as nil and be refused.
__attribute__((visibility("default"))) sim::id NSProgressKindFile = nullptr;
__attribute__((visibility("default"))) sim::id NSProgressFileOperationKindDownloading = nullptr;
__attribute__((visibility("default"))) sim::id NSDefaultRunLoopMode = nullptr;
__attribute__((visibility("default"))) sim::id NSRunLoopCommonModes = nullptr;
__attribute__((visibility("default"))) sim::id NSModalPanelRunLoopMode = nullptr;
__attribute__((visibility("default"))) sim::id NSEventTrackingRunLoopMode = nullptr;
}

namespace sim {
namespace {

// The Refs in actifs and publiees are what keep a scheduled timer or a published progress alive
// once the program has released its own reference.
struct EtatMinuteurs {
  int modales = 0;  // boucles modales imbriquées
  id boucle = nullptr;  // +[NSRunLoop mainRunLoop]
  std::vector<Ref> actifs;
  std::vector<Ref> publiees;  // le système tient une progression publiée
};
EtatMinuteurs& etatM() {
  static EtatMinuteurs* e = new EtatMinuteurs;
  return *e;
}

// Common to both constructors. Writing the test as !(intervalle > 0) refuses NaN as well as zero
// and negative intervals. The caller receives the creation reference and hands it to autoliberer.
Minuteur* nouveauMinuteur(id classeMinuteur, double intervalle, id cible, SEL selecteur, id infos, BOOL repete) {
  if (!cible || !selecteur) abandonner("+[NSTimer …TimerWithTimeInterval:…] : cible ou sélecteur nul");
  if (!(intervalle > 0)) abandonner("+[NSTimer …TimerWithTimeInterval:…] : intervalle non positif");
  auto* m = static_cast<Minuteur*>(allouerInstance(static_cast<Class>(classeMinuteur)));
  m->intervalle = intervalle;
  m->cible = cible;  // retenue par le minuteur, comme le vrai
  m->selecteur = selecteur;
  m->infos = infos;
  m->repete = repete;
  return m;
}

// A timer added under several modes collects them all in modes but has a single entry in actifs,
// so one pass of declencherMinuteurs fires it at most once.
void programmer(Minuteur* m, const std::string& mode) {
  m->modes.push_back(mode);
  for (auto& r : etatM().actifs)
    if (r.get() == m) return;
  etatM().actifs.emplace_back(m);  // la boucle retient le minuteur programmé
}

// https://developer.apple.com/documentation/foundation/timer/scheduledtimer(timeinterval:target:selector:userinfo:repeats:)
// « in the default mode » : ni une fenêtre modale ni un menu ouvert ne le font tourner.
id scheduledTimer(id self, SEL, double intervalle, id cible, SEL selecteur, id infos, BOOL repete) {
  Minuteur* m = nouveauMinuteur(self, intervalle, cible, selecteur, infos, repete);
  programmer(m, modeOrdinaire);
  return autoliberer(m);
}
// https://developer.apple.com/documentation/foundation/timer/init(timeinterval:target:selector:userinfo:repeats:)
// Pas encore programmé : addTimer:forMode: le met dans une boucle.
id timerWithTimeInterval(id self, SEL, double intervalle, id cible, SEL selecteur, id infos, BOOL repete) {
  // Nothing in the loop holds this timer yet: unless the caller retains it or adds it to the loop,
  // it goes away with the autorelease pool.
  return autoliberer(nouveauMinuteur(self, intervalle, cible, selecteur, infos, repete));
}

// ---- NSRunLoop
id mainRunLoop(id self, SEL) {
  // Created at the first request, then kept for the whole process: remettreMinuteurs leaves it
  // alone, so the program gets the same object each time.
  if (!etatM().boucle) etatM().boucle = allouerInstance(static_cast<Class>(self));
  return etatM().boucle;
}
void addTimerForMode(id, SEL, id minuteur, id mode) {
  if (!minuteur || !mode) abandonner("-[NSRunLoop addTimer:forMode:] : nil");
  auto* m = comme<Minuteur>(minuteur);
  // An invalidated timer can't be revived: adding it again is silently ignored.
  if (!m->valide) return;
  programmer(m, texte(mode));
}

// Compares mode names by their text. A timer from scheduledTimer carries only
// kCFRunLoopDefaultMode, so a pass in NSModalPanelRunLoopMode skips it, while one added under
// kCFRunLoopCommonModes fires in both.
bool tourneDans(const Minuteur* m, std::string_view mode) {
  for (const auto& x : m->modes) {
    if (x == mode) return true;
    // Les modes communs : l’ordinaire, le modal et le suivi des événements.
    if (x == "kCFRunLoopCommonModes" && (mode == modeOrdinaire || mode == modeModal || mode == modeSuivi))
      return true;
  }
  return false;
}
void invalidate(id self, SEL) {
  auto* m = comme<Minuteur>(self);
  m->valide = false;
  // Letting go of the target here breaks the retain cycle formed when the target itself holds its
  // timer. A second invalidate finds nothing left to remove and does no harm.
  m->cible = nullptr;
  // En dernier : la boucle lâche le minuteur, qui peut s’en aller avec.
  std::erase_if(etatM().actifs, [&](const Ref& r) { return r.get() == self; });
}
BOOL isValid(id self, SEL) { return comme<Minuteur>(self)->valide ? YES : NO; }

// int64_t se passe comme NSInteger : même largeur, même registre.
NSInteger completedUnitCount(id self, SEL) { return comme<Progression>(self)->faits; }
NSInteger totalUnitCount(id self, SEL) { return comme<Progression>(self)->total; }
void setCompletedUnitCount(id self, SEL, NSInteger n) { comme<Progression>(self)->faits = n; }
void setTotalUnitCount(id self, SEL, NSInteger n) { comme<Progression>(self)->total = n; }

// Nothing to fill in: the field defaults already give 0 units done and a total of -1, meaning
// unknown.
id initWithParent(id self, SEL, id parent, id infos) {
  if (parent) abandonner("-[NSProgress initWithParent:userInfo:] : seul un parent nil est simulé");
  if (infos) abandonner("-[NSProgress initWithParent:userInfo:] : seules des infos nil sont simulées");
  comme<Progression>(self);
  return self;
}
void setKind(id self, SEL, id genre) { comme<Progression>(self)->genre = texte(genre); }
void setFileOperationKind(id self, SEL, id genre) { comme<Progression>(self)->operation = texte(genre); }
void setFileURL(id self, SEL, id url) {
  if (url && !comme<Url>(url)->texte.starts_with("file://"))
    abandonner("-[NSProgress setFileURL:] : une adresse de fichier est attendue");
  comme<Progression>(self)->fichier = Ref(url);
}
BOOL isCancelled(id self, SEL) { return comme<Progression>(self)->annulee ? YES : NO; }
// The kind and the file URL must be set first; the operation kind is optional. After unpublish,
// the same progress may be published again.
void publish(id self, SEL) {
  auto* p = comme<Progression>(self);
  if (p->publiee) abandonner("-[NSProgress publish] : déjà publiée");
  if (p->genre.empty() || !p->fichier) abandonner("-[NSProgress publish] : genre et fichier à poser avant");
  p->publiee = true;
  etatM().publiees.emplace_back(self);
}
void unpublish(id self, SEL) {
  auto* p = comme<Progression>(self);
  p->publiee = false;
  std::erase_if(etatM().publiees, [&](const Ref& r) { return r.get() == self; });
}

}  // namespace

// A counter rather than a flag, because modal loops nest: after two entrerModal and one
// sortirModal, the mode is still modal.
const char* modeCourant() { return etatM().modales > 0 ? modeModal : modeOrdinaire; }
void entrerModal() { ++etatM().modales; }
void sortirModal() { --etatM().modales; }

// Intervals play no part: one call is one firing for each eligible timer. With a repeating and a
// one-shot timer both in this mode, the first call returns 2 and the next 1. A timer scheduled by
// a callback waits for the next call, since the loop walks a copy.
int declencherMinuteurs(const char* mode) {
  std::vector<Ref> actifs = etatM().actifs;  // un minuteur invalidé pendant le tour reste tenu
  int n = 0;
  for (auto& r : actifs) {
    auto* m = static_cast<Minuteur*>(r.get());
    // Checked at each turn, not once up front, so a timer invalidated by an earlier callback of
    // the same pass doesn't fire.
    if (!m->valide || !tourneDans(m, mode)) continue;
    // The callback may invalidate its own timer, which drops m->cible; this local reference keeps
    // the target alive until the method returns.
    Ref cible(m->cible.get());
    rappeler<void>(cible.get(), sel_getName(m->selecteur), r.get());
    ++n;
    // A one-shot timer is invalidated after its callback, so isValid still answers YES during the
    // call. The second test skips a timer that the callback has already invalidated.
    if (!m->repete && m->valide) invalidate(r.get(), nullptr);
  }
  return n;
}

// The pointers are not retained: they hold only as long as the timers stay scheduled or are kept
// elsewhere.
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
      .deClasse<&timerWithTimeInterval>("timerWithTimeInterval:target:selector:userInfo:repeats:")
      .instance<&invalidate>("invalidate")
      .instance<&isValid>("isValid")
      .enregistrer();
  Classe<>("NSRunLoop", "NSObject")
      .filPrincipal()
      .deClasse<&mainRunLoop>("mainRunLoop")
      .instance<&addTimerForMode>("addTimer:forMode:")
      .enregistrer();
  Classe<Progression>("NSProgress", "NSObject")
      .toutFil<&completedUnitCount>("completedUnitCount")
      .toutFil<&totalUnitCount>("totalUnitCount")
      .toutFil<&setCompletedUnitCount>("setCompletedUnitCount:")
      .toutFil<&setTotalUnitCount>("setTotalUnitCount:")
      .toutFil<&initWithParent>("initWithParent:userInfo:")
      .toutFil<&setKind>("setKind:")
      .toutFil<&setFileOperationKind>("setFileOperationKind:")
      .toutFil<&setFileURL>("setFileURL:")
      .toutFil<&isCancelled>("isCancelled")
      .toutFil<&publish>("publish")
      .toutFil<&unpublish>("unpublish")
      .enregistrer();
  // Les constantes de Foundation, sous leurs vrais noms et avec leurs vraies valeurs.
  NSProgressKindFile = chaine("NSProgressKindFile");
  NSProgressFileOperationKindDownloading = chaine("NSProgressFileOperationKindDownloading");
  // The texts must match modeOrdinaire, modeModal, modeSuivi and the common-modes literal in
  // tourneDans. If one differed, timers added under that constant would be skipped without any
  // error.
  NSDefaultRunLoopMode = chaine("kCFRunLoopDefaultMode");
  NSRunLoopCommonModes = chaine("kCFRunLoopCommonModes");
  NSModalPanelRunLoopMode = chaine("NSModalPanelRunLoopMode");
  NSEventTrackingRunLoopMode = chaine("NSEventTrackingRunLoopMode");
}

// A snapshot in order of publication: texts and counts are copied, so later progress shows only in
// a new call. The progression pointer itself is not retained.
std::vector<ProgressionPubliee> progressionsPubliees() {
  std::vector<ProgressionPubliee> v;
  for (auto& r : etatM().publiees) {
    auto* p = static_cast<Progression*>(r.get());
    v.push_back({r.get(), p->genre, p->operation, p->fichier ? comme<Url>(p->fichier.get())->chemin : "", p->faits,
                 p->total});
  }
  return v;
}

// Only raises the flag: the program learns of it by asking isCancelled, and the progress stays
// published until unpublish is called.
void annulerDepuisLeFinder(id progression) { comme<Progression>(progression)->annulee = true; }

// Resetting modales keeps a modal loop left open by one test from making modeCourant answer modal
// in the next. Emptying the lists releases the loop's references without going through invalidate
// or unpublish.
void remettreMinuteurs() {
  etatM().modales = 0;
  etatM().actifs.clear();
  etatM().publiees.clear();
}

}  // namespace sim
