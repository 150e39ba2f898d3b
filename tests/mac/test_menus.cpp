// La barre des menus : construite depuis la table commune, et chaque action du délégué
// atteinte par son élément ou son raccourci.
#include "main_darwin/menus.h"

#include <algorithm>

#include "common/menus.h"
#include "main_darwin/fenetres.h"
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

TEST_F(Menus, BarreEntiereConformeALaTable) {
  const auto& table = ixo::barreMenus();
  sim::Menu* b = barre();
  EXPECT_EQ(b->titre, "");
  ASSERT_EQ(b->elements.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto* porteur = sim::comme<sim::ElementMenu>(b->elements[i].get());
    EXPECT_EQ(porteur->titre, table[i].titre);
    EXPECT_EQ(porteur->action, nullptr);
    EXPECT_EQ(porteur->touche, "");
    EXPECT_EQ(porteur->masque, cmd) << "masque d’AppKit laissé tel quel";
    EXPECT_EQ(porteur->cible, nullptr);
    auto* m = sim::comme<sim::Menu>(porteur->sousMenu.get());
    EXPECT_EQ(m->titre, table[i].titre);
    ASSERT_EQ(m->elements.size(), table[i].elements.size()) << m->titre;
    for (std::size_t j = 0; j < m->elements.size(); ++j) {
      const ixo::ElementMenu& attendu = table[i].elements[j];
      auto* e = sim::comme<sim::ElementMenu>(m->elements[j].get());
      const std::string ou = m->titre + " / " + attendu.titre;
      EXPECT_EQ(e->separateur, attendu.separateur) << ou;
      if (attendu.separateur) continue;
      EXPECT_EQ(e->titre, attendu.titre) << ou;
      EXPECT_EQ(e->action ? std::string(sim::sel_getName(e->action)) : "", attendu.action) << ou;
      EXPECT_EQ(e->touche, attendu.touche) << ou;
      // Masque 0 : rien d’envoyé, l’élément garde celui d’AppKit.
      EXPECT_EQ(e->masque, attendu.masque ? attendu.masque : cmd) << ou;
      const id cible = attendu.cible == ixo::Cible::delegue ? ixo::delegue
                       : attendu.cible == ixo::Cible::vue   ? ixo::vue
                                                            : nil;
      EXPECT_EQ(e->cible, s(cible)) << ou;
    }
  }
  EXPECT_EQ(app()->menuFenetres.get(), sim::comme<sim::ElementMenu>(b->elements[3].get())->sousMenu.get());
  EXPECT_EQ(sim::comme<sim::Menu>(app()->menuFenetres.get())->titre, "Fenêtre");
  EXPECT_EQ(sim::comme<sim::Menu>(app()->menuAide.get())->titre, "Aide");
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
  ixo::surAccueil = false;
  EXPECT_TRUE(sim::choisirMenu({"ixo", "Changer d\u2019instance\u2026"}));
  EXPECT_TRUE(ixo::surAccueil);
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
  msg<void>(popup, "setContentView:", vuePopup);
  msg<void>(popup, "makeKeyAndOrderFront:", nil);
  ASSERT_EQ(sim::fenetreCle(), s(popup));
  sim::viderJournal();
  const void* principale = s(ixo::vue);
  // Précédente, suivante, recharger et le zoom vont à la vue principale ; annuler et
  // rétablir suivent la chaîne des répondeurs, donc la vue surgie.
  EXPECT_TRUE(sim::raccourci("[", cmd));
  EXPECT_TRUE(sim::raccourci("]", cmd));
  EXPECT_TRUE(sim::raccourci("r", cmd));
  EXPECT_TRUE(sim::raccourci("+", cmd));
  EXPECT_TRUE(sim::raccourci("z", cmd));
  EXPECT_TRUE(sim::raccourci("z", cmdMaj));
  EXPECT_EQ(receveurs("goBack:"), std::vector<const void*>{principale});
  EXPECT_EQ(receveurs("goForward:"), std::vector<const void*>{principale});
  EXPECT_EQ(receveurs("reload:"), std::vector<const void*>{principale});
  EXPECT_EQ(receveurs("undo:"), std::vector<const void*>{s(vuePopup)});
  EXPECT_EQ(receveurs("redo:"), std::vector<const void*>{s(vuePopup)});
  EXPECT_EQ(facteur(), 1.1);
  EXPECT_EQ(sim::comme<sim::VueWeb>(s(vuePopup))->zoom, 1.0);
  // Commande-Majuscule-E : l’accueil dans la fenêtre principale.
  ixo::surAccueil = false;
  EXPECT_TRUE(sim::raccourci("e", cmdMaj));
  EXPECT_TRUE(ixo::surAccueil);
  EXPECT_FALSE(sim::raccourci("e", cmd));
}

}  // namespace
