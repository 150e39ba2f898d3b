#include "main_darwin/avis.h"

#include <dlfcn.h>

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
constexpr NSInteger prioriteMoyenne = 50;                          // NSAccessibilityPriorityMedium

id fenetreAvis = nil;  // celle qui porte les avis, la fenêtre principale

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

// Une constante d’AppKit par son nom ; nil si le système ne l’a pas.
id constanteAppKit(const char* nom) {
  auto* adresse = static_cast<id*>(dlsym(RTLD_DEFAULT, nom));
  return adresse ? *adresse : nil;
}

// VoiceOver annonce l’avis quand il paraît, sans que le clavier quitte la page : une annonce
// postée sur la fenêtre, comme la documentation d’AppKit le montre.
void annoncer(id fenetre, const std::string& texte) {
  using Poster = void (*)(id element, id notification, id infos);
  static const auto poster = reinterpret_cast<Poster>(dlsym(RTLD_DEFAULT, "NSAccessibilityPostNotificationWithUserInfo"));
  id notification = constanteAppKit("NSAccessibilityAnnouncementRequestedNotification");
  id cleAnnonce = constanteAppKit("NSAccessibilityAnnouncementKey");
  id clePriorite = constanteAppKit("NSAccessibilityPriorityKey");
  if (!poster || !fenetre || !notification || !cleAnnonce || !clePriorite) return;
  id valeurs[] = {nsStr(texte), msg<id>(classe("NSNumber"), "numberWithInteger:", prioriteMoyenne)};
  id cles[] = {cleAnnonce, clePriorite};
  poster(fenetre, notification,
         msg<id>(classe("NSDictionary"), "dictionaryWithObjects:forKeys:count:", valeurs, cles, NSUInteger{2}));
}

void annulerFin() {
  msg<void>(classe("NSObject"), "cancelPreviousPerformRequestsWithTarget:selector:object:", delegue,
            sel(selecteurFin), nil);
}

}  // namespace

void installerAvis(id fenetre) {
  fenetreAvis = fenetre;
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
  const bool memeAvis = avis.numero != 0 && avis.numero == numeroMontre;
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
  // Une mise à jour sur place (l’avancement d’un téléchargement) ne se réannonce pas.
  if (!memeAvis) annoncer(fenetreAvis, avis.texte.empty() ? avis.titre : avis.titre + " " + avis.texte);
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
