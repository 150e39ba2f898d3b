#include "main_darwin/avis.h"

#include "main_darwin/etat.h"

namespace ixo {
namespace {

constexpr NSInteger sousLaBarre = 4;  // NSLayoutAttributeBottom
constexpr NSInteger aGauche = 1;      // NSStackViewGravityLeading
constexpr NSInteger aDroite = 3;      // NSStackViewGravityTrailing
constexpr double dureeAvis = 12;      // secondes, comme les notices des pages
constexpr const char* selecteurFin = "ixoFinAvis:";
// Née de la hauteur d’une ligne, comme le bandeau : sur certains macOS 11, un accessoire de
// hauteur nulle ne se montre pas.
constexpr NSRect cadreAvis{{0, 0}, {480, 28}};
constexpr std::string_view titreAccessibleAvis = "Avis d’ixo";  // le même que sous Linux

id controleur = nil;  // retenu pour toute la vie de la fenêtre principale
std::function<void()> surAction;
std::uint64_t numeroMontre = 0;

id etiquette(const std::string& texte, bool grasse) {
  id e = msg<id>(classe("NSTextField"), "labelWithString:", nsStr(texte));
  msg<void>(e, "setFont:", grasse ? msg<id>(classe("NSFont"), "boldSystemFontOfSize:", 12.0)
                                  : msg<id>(classe("NSFont"), "systemFontOfSize:", 12.0));
  return e;
}

id nouvellePile() { return msg<id>(msg<id>(classe("NSStackView"), "alloc"), "initWithFrame:", cadreAvis); }

id bouton(const std::string& titre, const char* action) {
  return msg<id>(classe("NSButton"), "buttonWithTitle:target:action:", nsStr(titre), delegue, sel(action));
}

void annulerFin() {
  msg<void>(classe("NSObject"), "cancelPreviousPerformRequestsWithTarget:selector:object:", delegue,
            sel(selecteurFin), nil);
}

}  // namespace

void installerAvis(id fenetre) {
  controleur = msg<id>(classe("NSTitlebarAccessoryViewController"), "new");
  id pile = nouvellePile();
  msg<void>(controleur, "setView:", pile);
  msg<void>(pile, "release");  // alloc : +1, retenue désormais par le contrôleur
  msg<void>(controleur, "setLayoutAttribute:", sousLaBarre);
  msg<void>(controleur, "setHidden:", YES);
  msg<void>(fenetre, "addTitlebarAccessoryViewController:", controleur);
}

void montrerAvis(const Avis& avis) {
  if (!controleur) return;
  annulerFin();
  numeroMontre = avis.numero;
  surAction = avis.surAction;
  // Une pile neuve à chaque avis : ses boutons sont exactement ceux de cet avis.
  id pile = nouvellePile();
  // Le groupe se nomme pour VoiceOver ; son titre et son texte se lisent ensuite.
  msg<void>(pile, "setAccessibilityLabel:", nsStr(titreAccessibleAvis));
  msg<void>(pile, "addView:inGravity:", etiquette(avis.titre, true), aGauche);
  msg<void>(pile, "addView:inGravity:", etiquette(avis.texte, false), aGauche);
  if (!avis.action.empty()) msg<void>(pile, "addView:inGravity:", bouton(avis.action, "ixoActionAvis:"), aDroite);
  msg<void>(pile, "addView:inGravity:", bouton("Fermer", "ixoFermerAvis:"), aDroite);
  msg<void>(controleur, "setView:", pile);
  msg<void>(pile, "release");  // alloc : +1, retenue désormais par le contrôleur
  msg<void>(controleur, "setHidden:", NO);
  if (!avis.permanent)
    msg<void>(delegue, "performSelector:withObject:afterDelay:", sel(selecteurFin), nil, dureeAvis);
}

void retirerAvis(std::uint64_t numero) {
  if (numero != 0 && numero == numeroMontre) fermerAvis();
}

void fermerAvis() {
  annulerFin();
  numeroMontre = 0;
  surAction = nullptr;
  if (controleur) msg<void>(controleur, "setHidden:", YES);
}

void actionAvis() {
  auto suite = std::move(surAction);
  fermerAvis();
  if (suite) suite();
}

}  // namespace ixo
