// La barre des menus : chaque élément tel qu’il doit être, et chaque action du délégué
// atteinte par son élément ou son raccourci.
#include "main_darwin/menus.h"

#include <algorithm>
#include <map>

#include "main_darwin/fenetres.h"
#include "main_darwin/recherche.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

constexpr NSUInteger cmd = 0x100000;
constexpr NSUInteger cmdMaj = 0x120000;

class Menus : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::appli = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
    msg<void>(ixo::appli, "setDelegate:", ixo::delegue);
    ixo::htmlAccueil = "<p>accueil</p>";
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    ixo::vue = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "setContentView:", ixo::vue);
    msg<void>(ixo::fenetre, "makeKeyAndOrderFront:", nil);
    sim::viderJournal();
    ixo::construireMenus();
  }
  static sim::Application* app() { return sim::comme<sim::Application>(s(ixo::appli)); }
  static sim::Menu* barre() { return sim::comme<sim::Menu>(app()->menuPrincipal.get()); }
  static sim::ElementMenu* elementDe(const void* p) {
    return sim::comme<sim::ElementMenu>(static_cast<sim::id>(const_cast<void*>(p)));
  }
  static double facteur() { return sim::comme<sim::VueWeb>(s(ixo::vue))->zoom; }
  // Les receveurs d’un sélecteur au journal, dans l’ordre.
  static std::vector<const void*> receveurs(std::string_view selecteur) {
    std::vector<const void*> r;
    for (auto& e : sim::journal(selecteur)) r.push_back(e.receveur);
    return r;
  }
};

// La barre telle qu’elle doit être, écrite ici sans rien prendre de la table du code :
// une touche, un masque ou une cible faux s’y voient. Masques d’AppKit : Majuscule 0x20000,
// Contrôle 0x40000, Option 0x80000, Commande 0x100000 ; 0 : aucun masque envoyé.
TEST_F(Menus, BarreEntiereTelleQuAttendue) {
  enum Vers { chaine, versDelegue, versVue };
  struct Attendu {
    const char* titre;  // nullptr : un séparateur
    const char* action = "";
    const char* touche = "";
    NSUInteger masque = 0;
    Vers cible = chaine;
  };
  const Attendu separateur{nullptr};
  const std::vector<std::pair<std::string, std::vector<Attendu>>> attendue = {
      {"ixo",
       {{"À propos d\u2019ixo", "orderFrontStandardAboutPanel:"},
        separateur,
        {"Changer d\u2019instance\u2026", "changerInstance:", "e", 0x120000, versDelegue},
        {"Notifications", "notificationsInstance:", "", 0, versDelegue},
        separateur,
        {"Imprimer\u2026", "imprimer:", "p", 0x100000, versDelegue},
        separateur,
        {"Masquer ixo", "hide:", "h", 0x100000},
        {"Masquer les autres", "hideOtherApplications:", "h", 0x180000},
        {"Tout afficher", "unhideAllApplications:"},
        separateur,
        {"Quitter ixo", "terminate:", "q", 0x100000}}},
      {"Édition",
       {{"Annuler", "undo:", "z", 0x100000},
        {"Rétablir", "redo:", "z", 0x120000},
        separateur,
        {"Couper", "cut:", "x", 0x100000},
        {"Copier", "copy:", "c", 0x100000},
        {"Coller", "paste:", "v", 0x100000},
        {"Coller et adapter le style", "pasteAsPlainText:", "v", 0x1a0000},
        {"Tout sélectionner", "selectAll:", "a", 0x100000},
        separateur,
        {"Rechercher\u2026", "performTextFinderAction:", "f", 0x100000},
        {"Rechercher le suivant", "performTextFinderAction:", "g", 0x100000},
        {"Rechercher le précédent", "performTextFinderAction:", "g", 0x120000},
        separateur,
        {"Emoji et symboles", "orderFrontCharacterPalette:", " ", 0x140000}}},
      {"Présentation",
       {{"Recharger la page", "reload:", "r", 0x100000, versVue},
        separateur,
        {"Taille réelle", "zoomReel:", "0", 0x100000, versDelegue},
        {"Agrandir", "zoomAvant:", "+", 0x100000, versDelegue},
        {"Réduire", "zoomArriere:", "-", 0x100000, versDelegue},
        separateur,
        {"Page précédente", "goBack:", "[", 0x100000, versVue},
        {"Page suivante", "goForward:", "]", 0x100000, versVue},
        separateur,
        {"Plein écran", "toggleFullScreen:", "f", 0x140000}}},
      {"Fenêtre",
       {{"Placer dans le Dock", "performMiniaturize:", "m", 0x100000},
        {"Réduire/agrandir", "performZoom:"},
        separateur,
        {"Téléchargements"},  // porteur du sous-menu, sans action
        separateur,
        {"Fermer", "performClose:", "w", 0x100000}}},
      {"Aide",
       {{"Aide d\u2019ixo", "aide:", "?", 0x100000, versDelegue},
        {"Site ixo.example", "site:", "", 0, versDelegue}}},
  };
  // Les masques envoyés, élément par élément : un masque 0 n’en envoie aucun.
  std::map<const void*, std::vector<std::string>> masquesEnvoyes;
  for (auto& e : sim::journal("setKeyEquivalentModifierMask:")) masquesEnvoyes[e.receveur].push_back(e.arguments[0]);

  sim::Menu* b = barre();
  EXPECT_EQ(b->titre, "");
  ASSERT_EQ(b->elements.size(), attendue.size());
  for (std::size_t i = 0; i < attendue.size(); ++i) {
    const auto& [titreMenu, elements] = attendue[i];
    auto* porteur = sim::comme<sim::ElementMenu>(b->elements[i].get());
    EXPECT_EQ(porteur->titre, titreMenu);
    EXPECT_EQ(porteur->action, nullptr);
    EXPECT_EQ(porteur->touche, "");
    EXPECT_EQ(porteur->masque, 0x100000u) << "masque d’AppKit laissé tel quel";
    EXPECT_FALSE(masquesEnvoyes.count(porteur)) << titreMenu;
    EXPECT_EQ(porteur->cible, nullptr);
    auto* m = sim::comme<sim::Menu>(porteur->sousMenu.get());
    EXPECT_EQ(m->titre, titreMenu);
    ASSERT_EQ(m->elements.size(), elements.size()) << titreMenu;
    for (std::size_t j = 0; j < elements.size(); ++j) {
      const Attendu& a = elements[j];
      auto* e = sim::comme<sim::ElementMenu>(m->elements[j].get());
      const std::string ou = titreMenu + " / " + (a.titre ? a.titre : "séparateur " + std::to_string(j));
      EXPECT_EQ(e->separateur, a.titre == nullptr) << ou;
      if (!a.titre) continue;
      EXPECT_EQ(e->titre, a.titre) << ou;
      EXPECT_EQ(e->action ? std::string(sim::sel_getName(e->action)) : "", a.action) << ou;
      EXPECT_EQ(e->touche, a.touche) << ou;
      // Sans masque, l’élément garde celui d’AppKit, Commande.
      EXPECT_EQ(e->masque, a.masque ? a.masque : 0x100000u) << ou;
      EXPECT_EQ(masquesEnvoyes[e], a.masque ? std::vector<std::string>{std::to_string(a.masque)}
                                            : std::vector<std::string>{})
          << ou;
      const id cible = a.cible == versDelegue ? ixo::delegue : a.cible == versVue ? ixo::vue : nil;
      EXPECT_EQ(e->cible, s(cible)) << ou;
    }
  }
  EXPECT_EQ(app()->menuFenetres.get(), sim::comme<sim::ElementMenu>(b->elements[3].get())->sousMenu.get());
  EXPECT_EQ(app()->menuAide.get(), sim::comme<sim::ElementMenu>(b->elements[4].get())->sousMenu.get());
}

TEST_F(Menus, TitresTypographiquesEtRaccourcisExacts) {
  // Écrits ici en toutes lettres : une apostrophe droite ou trois points seraient une faute.
  std::vector<std::string> titres;
  for (auto& r : barre()->elements)
    for (auto& e : sim::comme<sim::Menu>(sim::comme<sim::ElementMenu>(r.get())->sousMenu.get())->elements)
      titres.push_back(sim::comme<sim::ElementMenu>(e.get())->titre);
  for (const char* t : {"À propos d\u2019ixo", "Changer d\u2019instance\u2026", "Aide d\u2019ixo", "Site ixo.example",
                        "Coller et adapter le style", "Réduire/agrandir", "Emoji et symboles"})
    EXPECT_NE(std::find(titres.begin(), titres.end(), t), titres.end()) << t;
  // Les éléments au masque 0 ne reçoivent aucun masque, et n’ont pas de touche.
  for (auto& e : sim::journal("setKeyEquivalentModifierMask:")) {
    auto* el = elementDe(e.receveur);
    EXPECT_FALSE(el->touche.empty()) << el->titre;
  }
  for (const char* t : {"À propos d\u2019ixo", "Tout afficher", "Réduire/agrandir", "Site ixo.example"})
    for (auto& e : sim::journal("setKeyEquivalentModifierMask:"))
      EXPECT_NE(elementDe(e.receveur)->titre, t);
}

TEST_F(Menus, ActionsDuDelegueParLesElements) {
  sim::reponses().ouvertureReussie = true;
  surInstance();
  EXPECT_TRUE(sim::choisirMenu({"ixo", "Changer d\u2019instance\u2026"}));
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
  EXPECT_TRUE(sim::choisirMenu({"Présentation", "Agrandir"}));
  EXPECT_EQ(facteur(), 1.1);
  EXPECT_TRUE(sim::choisirMenu({"Présentation", "Réduire"}));
  EXPECT_TRUE(sim::choisirMenu({"Présentation", "Réduire"}));
  EXPECT_EQ(facteur(), 0.9);
  EXPECT_TRUE(sim::choisirMenu({"Présentation", "Taille réelle"}));
  EXPECT_EQ(facteur(), 1.0);
  EXPECT_TRUE(sim::choisirMenu({"Aide", "Aide d\u2019ixo"}));
  EXPECT_TRUE(sim::choisirMenu({"Aide", "Site ixo.example"}));
  EXPECT_EQ(sim::adressesOuvertes(), (std::vector<std::string>{"https://ixo.example/faq", "https://ixo.example/"}));
}

TEST_F(Menus, RaccourcisAvecUneFenetreSurgissanteDevant) {
  id popup = ixo::nouvelleFenetre("surgie", {{0, 0}, {400, 300}});
  id vuePopup = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {400, 300}});
  ixo::installerRecherche(popup, vuePopup, {{0, 0}, {400, 300}});
  msg<void>(popup, "makeKeyAndOrderFront:", nil);
  ASSERT_EQ(sim::fenetreCle(), s(popup));
  sim::viderJournal();
  const void* principale = s(ixo::vue);
  // Précédente, suivante, recharger et le zoom vont à la vue principale.
  EXPECT_TRUE(sim::raccourci("[", cmd));
  EXPECT_TRUE(sim::raccourci("]", cmd));
  EXPECT_TRUE(sim::raccourci("r", cmd));
  EXPECT_TRUE(sim::raccourci("+", cmd));
  EXPECT_EQ(receveurs("goBack:"), std::vector<const void*>{principale});
  EXPECT_EQ(receveurs("goForward:"), std::vector<const void*>{principale});
  EXPECT_EQ(receveurs("reload:"), std::vector<const void*>{principale});
  // Annuler, rétablir et le reste de l’édition partent sans cible : la chaîne des répondeurs
  // de la fenêtre surgie commence par sa vue, puis son conteneur et la fenêtre elle-même
  // (qui y répond, la documentation ne le dit pas : ixo-verifier le dit sur un Mac).
  const auto chaine = sim::chaineDesRepondeurs();
  ASSERT_GE(chaine.size(), 4u);
  EXPECT_EQ(chaine[0], s(vuePopup));
  EXPECT_EQ(chaine[1], s(ixo::conteneurDe(popup)));
  EXPECT_EQ(chaine[2], s(popup));
  EXPECT_EQ(chaine.back(), s(ixo::delegue));
  EXPECT_EQ(facteur(), 1.1);
  EXPECT_EQ(sim::comme<sim::VueWeb>(s(vuePopup))->zoom, 1.0);
  // Commande-Majuscule-E : l’accueil dans la fenêtre principale.
  surInstance();
  EXPECT_TRUE(sim::raccourci("e", cmdMaj));
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
  EXPECT_FALSE(sim::raccourci("e", cmd));
}

}  // namespace
