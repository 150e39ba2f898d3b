// Ce qu’il faut pour un bandeau sous la barre de titre : contrôleur d’accessoire, pile de
// vues, étiquettes, polices, images de symboles et boutons à action.
#include <algorithm>

#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// nil becomes an empty string, so a missing description reads as "" and not as an error.
std::string texteOuVide(id chaineNS) { return chaineNS ? comme<Chaine>(chaineNS)->octets : std::string(); }

// ---- NSViewController, NSTitlebarAccessoryViewController
void setView(id self, SEL, id vue) {
  if (vue) comme<Vue>(vue);
  comme<ControleurAccessoire>(self)->vue = Ref(vue);  // retenue, comme le vrai
}
id view(id self, SEL) { return comme<ControleurAccessoire>(self)->vue.get(); }
void setLayoutAttribute(id self, SEL, NSInteger position) { comme<ControleurAccessoire>(self)->position = position; }
void setHidden(id self, SEL, BOOL oui) { comme<ControleurAccessoire>(self)->cache = oui; }
BOOL isHidden(id self, SEL) { return comme<ControleurAccessoire>(self)->cache ? YES : NO; }

// La fenêtre devient celle de toute la hiérarchie du bandeau : un bouton la retrouve.
void rattacher(id vue, id fenetre) {
  // The walk happens once, when the controller joins the window: the view tree must be complete by
  // then, since a view added to the stack later is not given the window here.
  if (!vue) return;
  static_cast<Vue*>(vue)->fenetre = fenetre;
  if (vue->isa == classeInterne("NSStackView"))
    for (auto& [v, _] : static_cast<Pile*>(vue)->vues) rattacher(v.get(), fenetre);
}

void addTitlebarAccessoryViewController(id self, SEL, id controleur) {
  if (!controleur) abandonner("-[NSWindow addTitlebarAccessoryViewController:] : nil");
  auto* c = comme<ControleurAccessoire>(controleur);
  // Checked before anything is stored: rattacher and the reading functions below start from this
  // view.
  if (!c->vue) abandonner("addTitlebarAccessoryViewController: : le contrôleur n’a pas de vue");
  // Le vrai n’accepte en bas que NSLayoutAttributeBottom, à gauche Left, à droite Right.
  if (c->position != 1 && c->position != 2 && c->position != 4)
    abandonner("addTitlebarAccessoryViewController: : position " + std::to_string(c->position));
  // The order of the calls gives the rank that accessoire() takes: the first controller added is
  // rank 0.
  comme<Fenetre>(self)->accessoires.emplace_back(controleur);
  rattacher(c->vue.get(), self);
}

// ---- NSStackView
void addViewInGravity(id self, SEL, id vue, NSInteger gravite) {
  if (!vue) abandonner("-[NSStackView addView:inGravity:] : nil");
  comme<Vue>(vue);
  if (gravite < 1 || gravite > 3) abandonner("addView:inGravity: : gravité " + std::to_string(gravite));
  // The gravity is kept beside the view but does not sort anything: aplatir follows the order of
  // the calls.
  comme<Pile>(self)->vues.emplace_back(Ref(vue), gravite);
}
void setCustomSpacing(id self, SEL, double espace, id apres) {
  auto* p = comme<Pile>(self);
  // Looks at the direct children alone. A view held by a nested stack does not count, and the view
  // must be added before its spacing is set.
  const bool dedans = std::any_of(p->vues.begin(), p->vues.end(), [&](auto& v) { return v.first.get() == apres; });
  if (!dedans) abandonner("setCustomSpacing:afterView: : la vue n’est pas dans la pile");
  p->espacements.emplace_back(apres, espace);
}

// ---- NSControl : la valeur en texte et la police sont à lui, pas à ses sous-classes.
// https://developer.apple.com/documentation/appkit/nscontrol/stringvalue
void setStringValue(id self, SEL, id texte) {
  // A nil text is refused, whereas setFont below takes nil and simply leaves the control without a
  // font.
  if (!texte) abandonner("-[NSControl setStringValue:] : nil");
  comme<Controle>(self)->texte = comme<Chaine>(texte)->octets;
}
// Builds a new string at each call, so one already handed out does not follow a later
// setStringValue.
id stringValue(id self, SEL) { return autoliberer(chaine(comme<Controle>(self)->texte)); }
// https://developer.apple.com/documentation/appkit/nscontrol/font
void setFont(id self, SEL, id police) {
  if (police) comme<Police>(police);
  comme<Controle>(self)->police = Ref(police);
}

// ---- NSTextField
id labelWithString(id, SEL, id texte) {
  if (!texte) abandonner("+[NSTextField labelWithString:] : nil");
  // The receiver is ignored and the class is fixed. The label comes back autoreleased: the caller
  // must keep it, for instance by putting it in a stack, if it is to outlive the pool.
  auto* e = static_cast<Etiquette*>(allouerInstance(classeInterne("NSTextField")));
  e->texte = comme<Chaine>(texte)->octets;
  return autoliberer(e);
}

// ---- NSFont
id policeSysteme(double taille, bool grasse) {
  auto* p = static_cast<Police*>(allouerInstance(classeInterne("NSFont")));
  p->taille = taille;
  // Read back by accessoire(), which reports for each label whether its font is bold.
  p->grasse = grasse;
  return autoliberer(p);
}
id systemFontOfSize(id, SEL, double taille) { return policeSysteme(taille, false); }
id boldSystemFontOfSize(id, SEL, double taille) { return policeSysteme(taille, true); }

// ---- NSImage, NSImageView
id imageWithSystemSymbolName(id, SEL, id nom, id description) {
  if (!nom) abandonner("+[NSImage imageWithSystemSymbolName:…] : nil");
  const std::string n = comme<Chaine>(nom)->octets;
  // Les symboles que le système connaît ici ; un autre nom rend nil, comme le vrai.
  if (n != "lock.fill" && n != "lock.open.fill") return nullptr;
  auto* i = static_cast<Image*>(allouerInstance(classeInterne("NSImage")));
  i->symbole = n;
  i->description = texteOuVide(description);
  return autoliberer(i);
}
id imageViewWithImage(id, SEL, id image) {
  if (!image) abandonner("+[NSImageView imageViewWithImage:] : nil");
  auto* v = static_cast<VueImage*>(allouerInstance(classeInterne("NSImageView")));
  v->image = Ref(comme<Image>(image));
  return autoliberer(v);
}
// With nil the view stays in the banner but has no image: accessoire() then takes neither symbol
// nor description from it.
void setImage(id self, SEL, id image) {
  if (image) comme<Image>(image);
  comme<VueImage>(self)->image = Ref(image);
}

// ---- NSButton
id buttonWithTitle(id, SEL, id titre, id cible, SEL action) {
  if (!titre) abandonner("+[NSButton buttonWithTitle:target:action:] : nil");
  auto* b = static_cast<Bouton*>(allouerInstance(classeInterne("NSButton")));
  b->titre = comme<Chaine>(titre)->octets;
  // Target and action are only stored here; cliquerBouton hands them to envoyerAction when the
  // button is clicked.
  b->cible = cible;
  b->action = action;
  return autoliberer(b);
}

// Chaque vue de la pile, à plat, dans l’ordre.
void aplatir(id vue, std::vector<id>& sortie) {
  if (!vue) return;
  // A stack is replaced by its contents and does not appear itself: a stack holding an image and
  // an inner stack of a label and a button gives image, label, button.
  if (vue->isa == classeInterne("NSStackView")) {
    for (auto& [v, _] : static_cast<Pile*>(vue)->vues) aplatir(v.get(), sortie);
  } else {
    sortie.push_back(vue);
  }
}

}  // namespace

// Tells whether a view sits in a hidden accessory of its window. It relies on the window that
// rattacher noted, so a view never attached to an NSWindow gives false.
bool dansAccessoireCache(id vue) {
  id f = static_cast<Vue*>(vue)->fenetre;
  if (!f || !estSorteDe(f, classeInterne("NSWindow"))) return false;
  for (auto& a : static_cast<Fenetre*>(f)->accessoires) {
    auto* c = static_cast<ControleurAccessoire*>(a.get());
    if (!c->cache) continue;
    std::vector<id> vues;
    aplatir(c->vue.get(), vues);
    // The root is compared separately because aplatir leaves stacks out: when the root is a stack,
    // it is not in the list.
    if (c->vue.get() == vue || std::count(vues.begin(), vues.end(), vue)) return true;
  }
  return false;
}

// Ties the functions above to their Objective-C class and selector names. Parents come before the
// classes that name them: NSViewController before the accessory controller, NSControl before the
// label, image view and button. A new class must keep to that order.
void enregistrerAccessoires() {
  // The parent already uses the ControleurAccessoire layout, because setView and view, registered
  // here, read and write its fields.
  Classe<ControleurAccessoire>("NSViewController", "NSResponder")
      .filPrincipal()
      .instance<&setView>("setView:")
      .instance<&view>("view")
      .enregistrer();
  Classe<ControleurAccessoire>("NSTitlebarAccessoryViewController", "NSViewController")
      .filPrincipal()
      .instance<&setLayoutAttribute>("setLayoutAttribute:")
      .instance<&setHidden>("setHidden:")
      .instance<&isHidden>("isHidden")
      .enregistrer();
  // Adds a method to NSWindow, which is not declared in this function, hence a category and not a
  // class.
  Categorie("NSWindow").instance<&addTitlebarAccessoryViewController>("addTitlebarAccessoryViewController:");
  Classe<Pile>("NSStackView", "NSView")
      .filPrincipal()
      .instance<&addViewInGravity>("addView:inGravity:")
      .instance<&setCustomSpacing>("setCustomSpacing:afterView:")
      .enregistrer();
  // Text and font live at this level, so the label, image view and button registered below inherit
  // the three methods.
  Classe<Controle>("NSControl", "NSView")
      .filPrincipal()
      .instance<&setStringValue>("setStringValue:")
      .instance<&stringValue>("stringValue")
      .instance<&setFont>("setFont:")
      .enregistrer();
  Classe<Etiquette>("NSTextField", "NSControl").filPrincipal().deClasse<&labelWithString>("labelWithString:").enregistrer();
  Classe<Police>("NSFont", "NSObject")
      .deClasse<&systemFontOfSize>("systemFontOfSize:")
      .deClasse<&boldSystemFontOfSize>("boldSystemFontOfSize:")
      .enregistrer();
  Classe<Image>("NSImage", "NSObject")
      .deClasse<&imageWithSystemSymbolName>("imageWithSystemSymbolName:accessibilityDescription:")
      .enregistrer();
  Classe<VueImage>("NSImageView", "NSControl")
      .filPrincipal()
      .deClasse<&imageViewWithImage>("imageViewWithImage:")
      .instance<&setImage>("setImage:")
      .enregistrer();
  Classe<Bouton>("NSButton", "NSControl")
      .filPrincipal()
      .deClasse<&buttonWithTitle>("buttonWithTitle:target:action:")
      .enregistrer();
}

BandeauVu bandeau(id fenetre) { return accessoire(fenetre, 0); }

// Takes a picture of one accessory as it stands now, for tests to compare. A rank past the end
// gives a BandeauVu with nothing filled in, so callers check « present » first. A hidden accessory
// is still described in full, with « visible » false.
BandeauVu accessoire(id fenetre, std::size_t rang) {
  BandeauVu b;
  auto* f = comme<Fenetre>(fenetre);
  if (f->accessoires.size() <= rang) return b;
  auto* c = static_cast<ControleurAccessoire*>(f->accessoires[rang].get());
  b.present = true;
  b.visible = !c->cache;
  b.position = c->position;
  b.hauteur = static_cast<Vue*>(c->vue.get())->cadre.size.height;
  std::vector<id> vues;
  aplatir(c->vue.get(), vues);
  b.groupe = static_cast<Vue*>(c->vue.get())->etiquetteAccessible;
  // Leaves are taken in stack order. « textes » and « gras » grow together, so the same index
  // speaks of the same label; with several images, the last one gives the symbol and description.
  for (id v : vues) {
    std::string parDefaut;
    if (v->isa == classeInterne("NSTextField")) {
      auto* e = static_cast<Etiquette*>(v);
      b.textes.push_back(e->texte);
      // A label that was never given a font counts as not bold.
      b.gras.push_back(e->police && static_cast<Police*>(e->police.get())->grasse);
      parDefaut = e->texte;
    } else if (v->isa == classeInterne("NSButton")) {
      b.boutons.push_back(static_cast<Bouton*>(v)->titre);
      parDefaut = static_cast<Bouton*>(v)->titre;
    } else if (v->isa == classeInterne("NSImageView")) {
      if (auto* i = static_cast<Image*>(static_cast<VueImage*>(v)->image.get())) {
        b.symbole = i->symbole;
        b.description = i->description;
        parDefaut = i->description;
      }
    }
    auto* vue = static_cast<Vue*>(v);
    // What a screen reader would say, in order: the view's own label if it has one, otherwise its
    // text, title or image description. A button titled « OK » with no label reads « OK »; views
    // that are not accessibility elements are skipped.
    if (vue->elementAccessible) b.lu.push_back(vue->etiquetteAccessible.value_or(parDefaut));
  }
  return b;
}

// Clicks the first button with exactly this title, going through the accessories in the order they
// were added. Must be called on the main thread. False when no visible accessory has such a
// button, otherwise whatever envoyerAction answers.
bool cliquerBouton(id fenetre, std::string_view titre) {
  if (!estFilPrincipal()) abandonner("cliquerBouton hors du fil principal");
  for (auto& a : comme<Fenetre>(fenetre)->accessoires) {
    auto* c = static_cast<ControleurAccessoire*>(a.get());
    if (c->cache) continue;  // un bandeau caché ne se clique pas
    std::vector<id> vues;
    aplatir(c->vue.get(), vues);
    for (id v : vues) {
      if (v->isa != classeInterne("NSButton")) continue;
      auto* b = static_cast<Bouton*>(v);
      // Returns straight away: a second button with the same title is not clicked, and the loops
      // do not resume over lists the action may have changed.
      if (b->titre == titre) return envoyerAction(b->action, b->cible, v);
    }
  }
  return false;
}

}  // namespace sim
