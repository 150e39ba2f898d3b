#include "main_darwin/bandeau.h"

#include <map>
#include <string>

#include "common/bandeau.h"
#include "common/ouverture.h"
#include "main_darwin/etat.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/origines.h"
#include "main_darwin/popups.h"

namespace ixo {
namespace {

constexpr NSInteger sousLaBarre = 4;       // NSLayoutAttributeBottom
constexpr NSInteger aGauche = 1;           // NSStackViewGravityLeading
constexpr NSInteger aDroite = 3;           // NSStackViewGravityTrailing
constexpr double tailleTexte = 12;
constexpr NSRect cadreBandeau{{0, 0}, {480, 28}};

// The parts majBandeau changes after installation, plus the window by which vueDuBouton finds the
// view.
struct Elements {
  id fenetre = nil;
  id controleur = nil;
  id cadenas = nil;
  id avant = nil;    // le début de l’hôte
  id domaine = nil;  // la partie enregistrable, en gras
};

// Vivent autant que leur fenêtre : retenus ici, jamais libérés avant elle.
std::map<id, Elements> bandeaux;

id symbole(bool chiffre) {
  return msg<id>(classe("NSImage"), "imageWithSystemSymbolName:accessibilityDescription:",
                 nsStr(chiffre ? symboleChiffre : symboleNonChiffre),
                 nsStr(chiffre ? texteChiffre : texteNonChiffre));
}

id etiquette(bool grasse) {
  id e = msg<id>(classe("NSTextField"), "labelWithString:", nsStr(""));
  id police = grasse ? msg<id>(classe("NSFont"), "boldSystemFontOfSize:", tailleTexte)
                    : msg<id>(classe("NSFont"), "systemFontOfSize:", tailleTexte);
  msg<void>(e, "setFont:", police);
  return e;
}

// La vue web de la fenêtre de ce bouton.
id vueDuBouton(id emetteur) {
  // A button knows its window but not the web view, hence the search by window rather than by key.
  id f = emetteur ? msg<id>(emetteur, "window") : nil;
  for (auto& [v, e] : bandeaux)
    if (e.fenetre == f) return v;
  return nil;
}

}  // namespace

void installerBandeau(id fenetre, id vueWeb, bool principale) {
  Elements e;
  e.fenetre = fenetre;
  // Née de la hauteur du bandeau : sur certains macOS 11, un accessoire de hauteur nulle
  // ne se montre pas.
  id pile = msg<id>(msg<id>(classe("NSStackView"), "alloc"), "initWithFrame:", cadreBandeau);
  e.cadenas = msg<id>(classe("NSImageView"), "imageViewWithImage:", symbole(true));
  e.avant = etiquette(false);
  e.domaine = etiquette(true);
  // VoiceOver lit l’hôte d’un seul tenant sur la première étiquette ; la seconde, qui n’en est
  // que la fin en gras, ne se lit pas une seconde fois.
  msg<void>(e.domaine, "setAccessibilityElement:", NO);
  msg<void>(pile, "addView:inGravity:", e.cadenas, aGauche);
  msg<void>(pile, "addView:inGravity:", e.avant, aGauche);
  msg<void>(pile, "addView:inGravity:", e.domaine, aGauche);
  // Les deux morceaux de l’hôte se lisent d’un seul tenant.
  msg<void>(pile, "setCustomSpacing:afterView:", 0.0, e.avant);
  id navigateur = msg<id>(classe("NSButton"), "buttonWithTitle:target:action:", nsStr(boutonNavigateur), delegue,
                         sel("ouvrirDansNavigateur:"));
  msg<void>(pile, "addView:inGravity:", navigateur, aDroite);
  id revenir = principale ? msg<id>(classe("NSButton"), "buttonWithTitle:target:action:", nsStr(boutonRevenir),
                                    delegue, sel("revenirALInstance:"))
                          : nil;
  if (revenir) msg<void>(pile, "addView:inGravity:", revenir, aDroite);
  // Tab au bout de la page mène aux boutons du bandeau, puis de nouveau à la page (Maj+Tab à
  // l’envers) ; AppKit saute les boutons tant que le bandeau est caché. Sans cela, les vues
  // d’un accessoire de barre de titre sont hors de la boucle du clavier.
  msg<void>(vueWeb, "setNextKeyView:", navigateur);
  msg<void>(navigateur, "setNextKeyView:", revenir ? revenir : vueWeb);
  if (revenir) msg<void>(revenir, "setNextKeyView:", vueWeb);
  e.controleur = msg<id>(classe("NSTitlebarAccessoryViewController"), "new");
  msg<void>(e.controleur, "setView:", pile);
  msg<void>(e.controleur, "setLayoutAttribute:", sousLaBarre);
  msg<void>(e.controleur, "setHidden:", YES);
  msg<void>(fenetre, "addTitlebarAccessoryViewController:", e.controleur);
  bandeaux[vueWeb] = e;
}

void majBandeau(id vueWeb) {
  auto it = bandeaux.find(vueWeb);
  if (it == bandeaux.end()) return;
  const Elements& e = it->second;
  // La page chargée d’avance n’est encore de personne : rien d’elle, pas même son hôte.
  const auto b = pageIxo(vueWeb) || anticipee(vueWeb) ? std::nullopt
                                                      : bandeauPour(origineVue(vueWeb), etatPrincipal().instance());
  if (b) {
    msg<void>(e.cadenas, "setImage:", symbole(b->chiffre));
    // Le cadenas dit la sécurité de la page, pas seulement son image.
    msg<void>(e.cadenas, "setAccessibilityLabel:", nsStr(b->chiffre ? texteChiffre : texteNonChiffre));
    msg<void>(e.avant, "setStringValue:", nsStr(b->avant()));
    msg<void>(e.avant, "setAccessibilityLabel:", nsStr(b->hote));
    msg<void>(e.domaine, "setStringValue:", nsStr(b->domaine()));
  }
  msg<void>(e.controleur, "setHidden:", b ? NO : YES);
}

// After this, majBandeau returns early for the view and ouvrirDansNavigateur finds nothing to
// open.
void oublierBandeau(id vueWeb) { bandeaux.erase(vueWeb); }

void ouvrirDansNavigateur(id emetteur) {
  id v = vueDuBouton(emetteur);
  if (!v || pageIxo(v)) return;
  // Un clic de l’utilisateur, sur l’adresse que le bandeau montre : http ou https seulement
  // (une page blob: ou data: n’a rien à confier au navigateur).
  const std::string adresse = texteDe(msg<id>(msg<id>(v, "URL"), "absoluteString"));
  if (!estAdresseWeb(adresse) || !bandeauPour(origineVue(v), etatPrincipal().instance())) return;
  ouvrirNavigateur(adresse);
  // La page est au navigateur : la vue revient d’où l’utilisateur venait, la fenêtre
  // surgissante se ferme, plutôt que de garder deux copies de la même page.
  if (fenetresPopup.count(v)) return fermerPopup(v);
  // goBack rend nil sans entrée précédente.
  if (msg<id>(v, "goBack")) return;
  if (!etatPrincipal().instance().empty()) naviguer(etatPrincipal().instance());
}

void revenirALInstance(id emetteur) {
  if (vueDuBouton(emetteur) == vue && !etatPrincipal().instance().empty()) naviguer(etatPrincipal().instance());
}

}  // namespace ixo
