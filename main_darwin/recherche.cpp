#include "main_darwin/recherche.h"

#include <map>

#include "main_darwin/etat.h"

namespace ixo {
namespace {

constexpr NSUInteger suitLaFenetre = 18;  // largeur (2) et hauteur (16)

// L’état d’un conteneur : pas de variable d’instance dans une classe faite à l’exécution.
struct Conteneur {
  id vueWeb = nil;
  id barre = nil;        // retenue : findBarView est une propriété forte
  bool visible = false;
  id hautLibre = nil;    // vue web collée au haut du conteneur (barre cachée)
  id sousLaBarre = nil;  // vue web sous la barre (barre montrée)
};
std::map<id, Conteneur> conteneurs;
std::map<id, id> chercheurs;        // fenêtre → NSTextFinder (retenu)
std::map<id, id> conteneurDeFenetre;  // fenêtre → conteneur (retenu)

// Les ancres se lisent avant l’appel, dans l’ordre écrit : des arguments imbriqués seraient
// évalués dans l’ordre que choisit le compilateur, et les messages partiraient autrement.
id contrainte(id ancre, id autre) { return msg<id>(ancre, "constraintEqualToAnchor:", autre); }
void activer(id c, bool oui) {
  if (c) msg<void>(c, "setActive:", oui ? YES : NO);
}

// Par contraintes plutôt qu’en surchargeant layout : une surcharge devrait appeler celle
// de NSView (objc_msgSendSuper), et les cadres se lisent par des structures rendues.
void montrer(id conteneur, Conteneur& c) {
  if (!c.barre) return;
  msg<void>(conteneur, "addSubview:", c.barre);
  msg<void>(c.barre, "setTranslatesAutoresizingMaskIntoConstraints:", NO);
  id hautBarre = msg<id>(c.barre, "topAnchor");
  id hautConteneur = msg<id>(conteneur, "topAnchor");
  activer(contrainte(hautBarre, hautConteneur), true);
  id gaucheBarre = msg<id>(c.barre, "leadingAnchor");
  id gaucheConteneur = msg<id>(conteneur, "leadingAnchor");
  activer(contrainte(gaucheBarre, gaucheConteneur), true);
  id droiteBarre = msg<id>(c.barre, "trailingAnchor");
  id droiteConteneur = msg<id>(conteneur, "trailingAnchor");
  activer(contrainte(droiteBarre, droiteConteneur), true);
  activer(c.hautLibre, false);
  id hautVue = msg<id>(c.vueWeb, "topAnchor");
  id basBarre = msg<id>(c.barre, "bottomAnchor");
  c.sousLaBarre = contrainte(hautVue, basBarre);
  activer(c.sousLaBarre, true);
}

void cacher(Conteneur& c) {
  activer(c.sousLaBarre, false);
  c.sousLaBarre = nil;
  // Ses contraintes partent avec elle.
  if (c.barre) msg<void>(c.barre, "removeFromSuperview");
  activer(c.hautLibre, true);
}

// ---- NSTextFinderBarContainer
id findBarView(id self, SEL) { return conteneurs[self].barre; }
void setFindBarView(id self, SEL, id barre) {
  Conteneur& c = conteneurs[self];
  if (barre == c.barre) return;
  const bool visible = c.visible;
  if (visible) cacher(c);
  if (barre) msg<id>(barre, "retain");
  if (c.barre) msg<void>(c.barre, "release");
  c.barre = barre;
  if (visible) montrer(self, c);
}
BOOL isFindBarVisible(id self, SEL) { return conteneurs[self].visible ? YES : NO; }
void setFindBarVisible(id self, SEL, BOOL oui) {
  Conteneur& c = conteneurs[self];
  const bool voulu = oui == YES;
  if (voulu == c.visible) return;
  c.visible = voulu;
  if (voulu)
    montrer(self, c);
  else
    cacher(c);
}
// La barre porte sa propre hauteur : les contraintes la suivent sans rien refaire.
void findBarViewDidChangeHeight(id, SEL) {}
id contentView(id self, SEL) { return conteneurs[self].vueWeb; }

Class classeConteneur() {
  static Class c = [] {
    Class trouvee = classe("IxoConteneurRecherche");
    if (trouvee) return trouvee;
    auto creee = creerClasse("IxoConteneurRecherche", "NSView", {"NSTextFinderBarContainer"},
                             {methode("findBarView", &findBarView), methode("setFindBarView:", &setFindBarView),
                              methode("isFindBarVisible", &isFindBarVisible),
                              methode("setFindBarVisible:", &setFindBarVisible),
                              methode("findBarViewDidChangeHeight", &findBarViewDidChangeHeight),
                              methode("contentView", &contentView)});
    return creee ? creee.valeur() : Class{nil};
  }();
  return c;
}

id chercheurCle() {
  id cle = msg<id>(appli, "keyWindow");
  auto it = chercheurs.find(cle);
  return it == chercheurs.end() ? nil : it->second;
}

}  // namespace

id installerRecherche(id fenetre, id vueWeb, NSRect cadre) {
  Class k = classeConteneur();
  if (!k || !classe("NSTextFinder")) {
    // Sans conteneur, la vue reste le contenu ; la recherche ne répondra pas.
    msg<void>(fenetre, "setContentView:", vueWeb);
    msg<BOOL>(fenetre, "makeFirstResponder:", vueWeb);
    return nil;
  }
  id conteneur = msg<id>(msg<id>(k, "alloc"), "initWithFrame:", cadre);
  msg<void>(conteneur, "setAutoresizingMask:", suitLaFenetre);
  Conteneur& c = conteneurs[conteneur];
  c.vueWeb = vueWeb;
  msg<void>(conteneur, "addSubview:", vueWeb);
  msg<void>(vueWeb, "setTranslatesAutoresizingMaskIntoConstraints:", NO);
  id gaucheVue = msg<id>(vueWeb, "leadingAnchor");
  id gaucheConteneur = msg<id>(conteneur, "leadingAnchor");
  activer(contrainte(gaucheVue, gaucheConteneur), true);
  id droiteVue = msg<id>(vueWeb, "trailingAnchor");
  id droiteConteneur = msg<id>(conteneur, "trailingAnchor");
  activer(contrainte(droiteVue, droiteConteneur), true);
  id basVue = msg<id>(vueWeb, "bottomAnchor");
  id basConteneur = msg<id>(conteneur, "bottomAnchor");
  activer(contrainte(basVue, basConteneur), true);
  id hautVue = msg<id>(vueWeb, "topAnchor");
  id hautConteneur = msg<id>(conteneur, "topAnchor");
  c.hautLibre = contrainte(hautVue, hautConteneur);
  msg<id>(c.hautLibre, "retain");
  activer(c.hautLibre, true);
  msg<void>(fenetre, "setContentView:", conteneur);
  conteneurDeFenetre[fenetre] = conteneur;  // le +1 de alloc, rendu par oublierRecherche

  id chercheur = msg<id>(msg<id>(classe("NSTextFinder"), "alloc"), "init");
  // Le client d’abord : la documentation le veut avant tout autre message.
  msg<void>(chercheur, "setClient:", vueWeb);
  msg<void>(chercheur, "setFindBarContainer:", conteneur);
  msg<void>(chercheur, "setIncrementalSearchingEnabled:", YES);
  chercheurs[fenetre] = chercheur;
  // Le clavier va tout de suite à la page.
  msg<BOOL>(fenetre, "makeFirstResponder:", vueWeb);
  return conteneur;
}

void oublierRecherche(id fenetre) {
  if (auto it = chercheurs.find(fenetre); it != chercheurs.end()) {
    msg<void>(it->second, "setFindBarContainer:", nil);
    msg<void>(it->second, "setClient:", nil);
    msg<void>(it->second, "release");
    chercheurs.erase(it);
  }
  auto it = conteneurDeFenetre.find(fenetre);
  if (it == conteneurDeFenetre.end()) return;
  id conteneur = it->second;
  conteneurDeFenetre.erase(it);
  if (auto c = conteneurs.find(conteneur); c != conteneurs.end()) {
    if (c->second.barre) msg<void>(c->second.barre, "release");
    msg<void>(c->second.hautLibre, "release");
    conteneurs.erase(c);
  }
  msg<void>(conteneur, "release");
}

void actionRecherche(id emetteur) {
  id chercheur = chercheurCle();
  if (!chercheur) return;
  const NSInteger action = msg<NSInteger>(emetteur, "tag");
  if (vrai(chercheur, "validateAction:", action)) msg<void>(chercheur, "performAction:", action);
}

bool validerElement(id element) {
  if (msg<SEL>(element, "action") != sel("performTextFinderAction:")) return true;
  id chercheur = chercheurCle();
  return chercheur && vrai(chercheur, "validateAction:", msg<NSInteger>(element, "tag"));
}

id conteneurDe(id fenetre) {
  auto it = conteneurDeFenetre.find(fenetre);
  return it == conteneurDeFenetre.end() ? nil : it->second;
}

}  // namespace ixo
