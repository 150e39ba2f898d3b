// NSWorkspace et NSEvent : ce que le système ouvrirait, les touches tenues, et les
// événements de molette et de pincement que voient les moniteurs locaux du programme.
#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// Builds events and plays the system's side of them. molette and pincer make an event through
// nouvelEvenement and fill it, then distribuer passes it to the monitors the program has
// installed, whose blocks may swallow or replace it. The workspace side opens nothing: it notes
// the requested addresses and files so that a test can read them back. One shared state holds the
// monitors and both records, and remettreEspace empties them between scenarios.
struct Evenement : ObjetSim {
  static constexpr const char* nomClasse = "NSEvent";
  NSUInteger type = 0;
  NSUInteger modificateurs = 0;
  NSUInteger phase = 0;  // NSEventPhase
  double dy = 0;
  double grossissement = 0;
  bool precis = false;
  bool inverse = false;
  id fenetre = nullptr;
};

// Un moniteur local : le système retient son bloc jusqu’à removeMonitor:.
struct Moniteur {
  // The Ref is the monitor's own reference to its token, so erasing the entry gives it up.
  Ref jeton;
  // Bit n selects events of type n; distribuer tests it.
  NSUInteger masque;
  // A plain pointer, with no retain or copy made here; addLocalMonitor passes it through
  // verifierBlocGlobal first.
  BlocProgramme* bloc;
};

struct EtatEspace {
  id partage = nullptr;
  std::vector<std::string> ouvertes;
  std::vector<std::vector<std::string>> revelees;
  std::vector<Moniteur> moniteurs;
};
EtatEspace& etatE() {
  static EtatEspace* e = new EtatEspace;
  return *e;
}

// Created on the first request, then the same object is handed out. remettreEspace leaves it
// alone, so a pointer the program has cached stays valid.
id sharedWorkspace(id self, SEL) {
  if (!etatE().partage) etatE().partage = allouerInstance(static_cast<Class>(self));
  return etatE().partage;
}
// The address is noted before the prepared answer is read, so a refused opening still shows up in
// adressesOuvertes. Nil gives NO and leaves no trace.
BOOL openURL(id, SEL, id url) {
  if (!url) return NO;
  etatE().ouvertes.push_back(comme<Url>(url)->texte);
  return reponses().ouvertureReussie ? YES : NO;
}
void activateFileViewerSelectingURLs(id, SEL, id urls) {
  if (!urls) abandonner("-[NSWorkspace activateFileViewerSelectingURLs:] : nil");
  // One entry per call, so a test can tell one call with two files from two calls with one.
  etatE().revelees.push_back(textesURL(urls));
}

NSUInteger modifierFlags(id, SEL) { return reponses().modificateurs; }

// NSEventMask est un unsigned long long : même largeur et même registre que NSUInteger
// sur les deux architectures 64 bits.
id addLocalMonitor(id, SEL, NSUInteger masque, id bloc) {
  BlocProgramme* b = verifierBlocGlobal(bloc, "+[NSEvent addLocalMonitorForEventsMatchingMask:handler:]", "@@?@");
  if (masque == 0) abandonner("+[NSEvent addLocalMonitorForEventsMatchingMask:handler:] : masque vide");
  Ref jeton(allouerInstance(classeInterne("NSObject")));
  relacher(jeton.get());  // seul le Ref le tient
  etatE().moniteurs.push_back({jeton, masque, b});
  return jeton.get();
}
void removeMonitor(id, SEL, id jeton) {
  if (!jeton) abandonner("+[NSEvent removeMonitor:] : nil");
  // A token that matches no entry removes nothing and raises no error.
  std::erase_if(etatE().moniteurs, [&](const Moniteur& m) { return m.jeton.get() == jeton; });
}

NSUInteger type(id self, SEL) { return comme<Evenement>(self)->type; }
NSUInteger modifierFlagsEvenement(id self, SEL) { return comme<Evenement>(self)->modificateurs; }
NSUInteger phase(id self, SEL) { return comme<Evenement>(self)->phase; }
double scrollingDeltaY(id self, SEL) { return comme<Evenement>(self)->dy; }
BOOL hasPreciseScrollingDeltas(id self, SEL) { return comme<Evenement>(self)->precis ? YES : NO; }
BOOL isDirectionInvertedFromDevice(id self, SEL) { return comme<Evenement>(self)->inverse ? YES : NO; }
double magnification(id self, SEL) { return comme<Evenement>(self)->grossissement; }
id window(id self, SEL) { return comme<Evenement>(self)->fenetre; }

// Les moniteurs voient l’événement dans l’ordre où ils ont été posés ; nil l’arrête.
bool distribuer(Evenement* e) {
  if (!estFilPrincipal()) abandonner("événement hors du fil principal");
  // The event arrives with its creation reference. The Ref adds its own before that one is
  // released, so the event lives until this function returns.
  Ref tenu(e);
  relacher(e);
  ReserveLocale reserve;
  // Type 22 gives 1 << 22, or 0x400000; the type must stay below 64.
  const NSUInteger bit = NSUInteger{1} << e->type;
  // Iterating over a copy lets a block add or remove monitors without invalidating the loop. A
  // monitor removed on the way still sees this event; one added waits for the next.
  const std::vector<Moniteur> moniteurs = etatE().moniteurs;
  id courant = e;
  for (const Moniteur& m : moniteurs) {
    if (!(m.masque & bit)) continue;
    VersProgramme appel;
    // A block takes itself as first argument. Its result becomes the next monitor's input, while
    // the mask test keeps the original event's type.
    courant = reinterpret_cast<id (*)(void*, id)>(m.bloc->invoke)(m.bloc, courant);
    if (!courant) return false;
  }
  return true;
}

// The first line calls comme only for its check on the window. The event is returned with its
// creation reference, which distribuer consumes, so pass each event to it once.
Evenement* nouvelEvenement(id fenetre, NSUInteger type) {
  comme<Fenetre>(fenetre);
  auto* e = static_cast<Evenement*>(allouerInstance(classeInterne("NSEvent")));
  e->type = type;
  e->fenetre = fenetre;
  return e;
}

}  // namespace

void enregistrerEspace() {
  Classe<>("NSWorkspace", "NSObject")
      .filPrincipal()
      .deClasse<&sharedWorkspace>("sharedWorkspace")
      .instance<&openURL>("openURL:")
      .instance<&activateFileViewerSelectingURLs>("activateFileViewerSelectingURLs:")
      .enregistrer();
  // modifierFlags exists twice: on the class it reads the prepared answers, on an instance the
  // value stored in that event.
  Classe<Evenement>("NSEvent", "NSObject")
      .deClasseToutFil<&modifierFlags>("modifierFlags")
      .filPrincipal()
      .deClasse<&addLocalMonitor>("addLocalMonitorForEventsMatchingMask:handler:")
      .deClasse<&removeMonitor>("removeMonitor:")
      .instance<&type>("type")
      .instance<&modifierFlagsEvenement>("modifierFlags")
      .instance<&phase>("phase")
      .instance<&scrollingDeltaY>("scrollingDeltaY")
      .instance<&hasPreciseScrollingDeltas>("hasPreciseScrollingDeltas")
      .instance<&isDirectionInvertedFromDevice>("isDirectionInvertedFromDevice")
      .instance<&magnification>("magnification")
      .instance<&window>("window")
      .enregistrer();
}

void remettreEspace() {
  etatE().moniteurs.clear();
  etatE().ouvertes.clear();
  etatE().revelees.clear();
}

// True means that no monitor stopped the event. The phase and the magnification keep their zero
// defaults.
bool molette(id fenetre, double dy, NSUInteger modificateurs, bool precis, bool inverse) {
  Evenement* e = nouvelEvenement(fenetre, 22);  // NSEventTypeScrollWheel
  e->dy = dy;
  e->modificateurs = modificateurs;
  e->precis = precis;
  e->inverse = inverse;
  return distribuer(e);
}

bool pincer(id fenetre, double grossissement, NSUInteger phaseGeste) {
  Evenement* e = nouvelEvenement(fenetre, 30);  // NSEventTypeMagnify
  e->grossissement = grossissement;
  e->phase = phaseGeste;
  return distribuer(e);
}

std::size_t moniteursLocaux() { return etatE().moniteurs.size(); }

std::vector<std::string> adressesOuvertes() { return etatE().ouvertes; }
std::vector<std::vector<std::string>> fichiersReveles() { return etatE().revelees; }

}  // namespace sim
