// NSAlert et NSOpenPanel : leur réponse vient du test, qui doit l’avoir prévue.
#include <mutex>

#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// Plays NSAlert and NSOpenPanel without showing anything: each runModal records what the user
// would have seen, then takes the next answer from the queue in reponses(). An empty queue, or an
// answer that does not fit the panel, aborts the test. The records pile up here in order of
// display until remettrePanneaux, and the test reads copies of them.
struct Montres {
  std::vector<AlerteMontree> alertes;
  std::vector<PanneauMontre> panneaux;
};
Montres& montres() {
  static Montres* m = new Montres;
  return *m;
}

// ---- NSAlert
void setMessageText(id self, SEL, id texte) { comme<Alerte>(self)->message = texte ? comme<Chaine>(texte)->octets : ""; }
void setInformativeText(id self, SEL, id texte) {
  // Nil gives an empty text here, whereas a button title must not be nil.
  comme<Alerte>(self)->informatif = texte ? comme<Chaine>(texte)->octets : "";
}
id addButtonWithTitle(id self, SEL, id titre) {
  if (!titre) abandonner("-[NSAlert addButtonWithTitle:] : nil");
  // The order of addition sets the answer codes: the first button is 1000, the second 1001.
  comme<Alerte>(self)->boutons.push_back(comme<Chaine>(titre)->octets);
  // The button returned is a new object with no link to the alert, which keeps only the title.
  return autoliberer(allouerInstance(classeInterne("NSButton")));
}
NSInteger alerteRunModal(id self, SEL) {
  auto* a = comme<Alerte>(self);
  // Recorded before the answer is looked up and before pendantAlerte runs, so that function can
  // already see this alert in alertesMontrees.
  montres().alertes.push_back({a->message, a->informatif, a->boutons});
  auto& file = reponses().alertes;
  if (file.empty()) abandonner("-[NSAlert runModal] « " + a->message + " » : le test n’a prévu aucune réponse");
  NSInteger r = file.front();
  // Removed before pendantAlerte runs, so an alert opened meanwhile takes the following answer and
  // not this one.
  file.pop_front();
  // runModal fait tourner la boucle en NSModalPanelRunLoopMode jusqu’à la réponse.
  if (auto pendant = reponses().pendantAlerte) {
    entrerModal();
    {
      VersProgramme vers;
      pendant();
    }
    sortirModal();
  }
  std::size_t nombre = a->boutons.empty() ? 1 : a->boutons.size();  // sans bouton : « OK »
  // With two buttons, 1000 and 1001 pass and 1002 aborts; with none, only 1000 passes, for the
  // implicit button.
  if (r < 1000 || r >= 1000 + static_cast<NSInteger>(nombre))
    abandonner("-[NSAlert runModal] : réponse prévue " + std::to_string(r) + " sans bouton correspondant");
  return r;
}

// ---- NSOpenPanel
id openPanel(id self, SEL) { return autoliberer(allouerInstance(static_cast<Class>(self))); }
void setCanChooseFiles(id self, SEL, BOOL oui) { comme<PanneauOuverture>(self)->fichiers = oui; }
void setCanChooseDirectories(id self, SEL, BOOL oui) { comme<PanneauOuverture>(self)->dossiers = oui; }
void setAllowsMultipleSelection(id self, SEL, BOOL oui) { comme<PanneauOuverture>(self)->multiple = oui; }
// https://developer.apple.com/documentation/appkit/nssavepanel/runmodal()
// Déclaré par NSSavePanel ; seul un panneau d’ouverture est simulé (ses URLs).
NSInteger panneauRunModal(id self, SEL) {
  comme<PanneauSauvegarde>(self);
  // The method is registered on NSSavePanel and inherited by NSOpenPanel, so a plain save panel
  // arrives here too and is refused.
  if (!estSorteDe(self, classeInterne("NSOpenPanel"))) abandonner("-[NSSavePanel runModal] : seul NSOpenPanel est simulé");
  auto* p = comme<PanneauOuverture>(self);
  montres().panneaux.push_back({p->fichiers, p->dossiers, p->multiple});
  auto& file = reponses().panneaux;
  if (file.empty()) abandonner("-[NSOpenPanel runModal] : le test n’a prévu aucun choix");
  // A copy, since pop_front destroys the element.
  ChoixPanneau choix = file.front();
  file.pop_front();
  if (choix.reponse == 1) {
    // Two paths need multiple selection. An empty list passes and gives an empty array.
    if (choix.chemins.size() > 1 && !p->multiple)
      abandonner("-[NSOpenPanel runModal] : plusieurs fichiers choisis sans sélection multiple");
    std::vector<id> urls;
    for (auto& c : choix.chemins) urls.push_back(autoliberer(urlFichier(c)));
    id t = tableau(urls);
    p->urls = t;
    // The panel holds the array from the line above, so only the creation reference is dropped
    // here.
    relacher(t);
  } else {
    // Any other response erases the URLs of an earlier run, so URLs does not give back an old
    // choice.
    p->urls = nullptr;
  }
  return choix.reponse;
}
id URLs(id self, SEL) {
  auto* p = comme<PanneauOuverture>(self);
  // Before a choice or after a cancellation the answer is an empty array, not nil; it is kept, so
  // further calls return the same object.
  if (!p->urls) {
    id vide = tableau({});
    p->urls = vide;
    relacher(vide);
  }
  return p->urls.get();
}

}  // namespace

void enregistrerPanneaux() {
  Classe<Alerte>("NSAlert", "NSObject")
      .filPrincipal()
      .instance<&setMessageText>("setMessageText:")
      .instance<&setInformativeText>("setInformativeText:")
      .instance<&addButtonWithTitle>("addButtonWithTitle:")
      .instance<&alerteRunModal>("runModal")
      .enregistrer();
  // Each class names the one before it as its parent, so the lines follow the inheritance chain,
  // which starts from the NSWindow of enregistrerFenetres.
  Classe<Fenetre>("NSPanel", "NSWindow").filPrincipal().enregistrer();
  Classe<PanneauSauvegarde>("NSSavePanel", "NSPanel").filPrincipal().instance<&panneauRunModal>("runModal").enregistrer();
  Classe<PanneauOuverture>("NSOpenPanel", "NSSavePanel")
      .filPrincipal()
      .deClasse<&openPanel>("openPanel")
      .instance<&setCanChooseFiles>("setCanChooseFiles:")
      .instance<&setCanChooseDirectories>("setCanChooseDirectories:")
      .instance<&setAllowsMultipleSelection>("setAllowsMultipleSelection:")
      .instance<&URLs>("URLs")
      .enregistrer();
}

void remettrePanneaux() {
  // Only the records are emptied; answers still waiting in reponses() are not touched here.
  montres().alertes.clear();
  montres().panneaux.clear();
}

std::vector<AlerteMontree> alertesMontrees() { return montres().alertes; }
std::vector<PanneauMontre> panneauxMontres() { return montres().panneaux; }

}  // namespace sim
