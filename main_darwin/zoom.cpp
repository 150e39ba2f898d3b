#include "main_darwin/zoom.h"

#include <dlfcn.h>


#include "common/zoom.h"
#include "common/zoom_memoire.h"
#include "main_darwin/etat.h"
#include "main_darwin/objc.h"

namespace ixo {

namespace {
std::string instanceZoom;  // l’instance montrée, vide sur l’accueil (rien n’y est gardé)
double cumulMolette = 0;

constexpr NSUInteger evenementMolette = 22;                // NSEventTypeScrollWheel
constexpr NSUInteger evenementPincement = 30;              // NSEventTypeMagnify
constexpr NSUInteger masqueGestes = (NSUInteger{1} << evenementMolette) | (NSUInteger{1} << evenementPincement);
constexpr NSUInteger toucheCommande = NSUInteger{1} << 20;  // NSEventModifierFlagCommand
constexpr NSUInteger finDeGeste = 8 | 16;                   // NSEventPhaseEnded | NSEventPhaseCancelled

bool zoomPossible() { return vue && repond(vue, "setPageZoom:"); }

void poser(double z, bool garder) {
  msg<void>(vue, "setPageZoom:", z);
  if (garder && !instanceZoom.empty()) memoriserZoom(instanceZoom, z);
}

// NSEvent* (^)(NSEvent*) : le moniteur local voit l’événement avant la fenêtre ; rendre nil
// le garde pour nous.
using BlocMoniteur = BlocGlobal<id (*)(void*, id)>;
constexpr DescripteurBloc descripteurMoniteur{0, sizeof(BlocMoniteur), "@@?@"};

// ⌘ + molette et pincement, seulement au-dessus de la fenêtre principale : une fenêtre
// surgissante n’est jamais zoomée, et partout ailleurs l’événement suit son cours.
id surGeste(void*, id evenement) {
  if (!evenement || !fenetre || msg<id>(evenement, "window") != fenetre || !zoomPossible()) return evenement;
  const NSUInteger type = msg<NSUInteger>(evenement, "type");
  if (type == evenementMolette) {
    if (!(msg<NSUInteger>(evenement, "modifierFlags") & toucheCommande)) return evenement;
    double dy = msg<double>(evenement, "scrollingDeltaY");
    if (vrai(evenement, "hasPreciseScrollingDeltas")) dy /= pointsParCran;
    // Le défilement « naturel » inverse le signe : c’est le geste de la main qui compte,
    // vers le haut pour agrandir ; la règle commune veut alors un déplacement négatif.
    if (vrai(evenement, "isDirectionInvertedFromDevice")) dy = -dy;
    switch (pasMolette(cumulMolette, -dy)) {
      case 1: zoomAvant(); break;
      case -1: zoomArriere(); break;
      default: break;
    }
    return nil;
  }
  if (type == evenementPincement) {
    const double z = zoomPince(msg<double>(vue, "pageZoom"), msg<double>(evenement, "magnification"));
    // Gardé une fois le geste fini, pas à chaque étape ; hors d’un geste (phase nulle), aussitôt.
    const NSUInteger phase = msg<NSUInteger>(evenement, "phase");
    poser(z, phase == 0 || (phase & finDeGeste) != 0);
    return nil;
  }
  return evenement;
}

BlocMoniteur blocMoniteur{nullptr, drapeauxBlocGlobal, 0, surGeste, &descripteurMoniteur};
id moniteur = nil;

}  // namespace

void zoom(double (*pas)(double)) {
  // Les systèmes sans zoom de page ignorent simplement les trois actions.
  if (!zoomPossible()) return;
  poser(pas(msg<double>(vue, "pageZoom")), true);
}

void zoomInstance(const std::string& nom) {
  instanceZoom = nom;
  cumulMolette = 0;
  if (nom.empty() || !zoomPossible()) return;
  msg<void>(vue, "setPageZoom:", zoomMemorise(nom));
}

void surveillerGestesZoom() {
  if (moniteur) msg<void>(classe("NSEvent"), "removeMonitor:", moniteur);
  moniteur = nil;
  // L’isa des blocs globaux vient de la bibliothèque des blocs, chargée avec le runtime.
  blocMoniteur.isa = dlsym(RTLD_DEFAULT, "_NSConcreteGlobalBlock");
  if (!blocMoniteur.isa) return;
  // NSEventMask (unsigned long long) : même largeur et même registre que NSUInteger.
  moniteur = msg<id>(classe("NSEvent"), "addLocalMonitorForEventsMatchingMask:handler:", masqueGestes,
                     reinterpret_cast<id>(&blocMoniteur));
}

// Toujours vue : une fenêtre surgissante n’est jamais zoomée.
void zoomAvant() { zoom(&pasZoomAvant); }
void zoomArriere() { zoom(&pasZoomArriere); }
void zoomReel() { zoom(&pasZoomReel); }

}  // namespace ixo
