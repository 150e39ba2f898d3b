// La barre des menus : chaque élément de la table traduit pour AppKit, chaque action reçue
// par quelqu’un, et chaque action du délégué atteinte par son élément ou son raccourci.
#include "main_darwin/menus.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/liste_telechargements.h"
#include "common/menus.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/recherche.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

constexpr NSUInteger cmd = 0x100000;
// Command 0x100000 plus Shift 0x20000. Both chords are needed because the bar uses some keys
// twice: "z" undoes with cmd and redoes with cmdMaj.
constexpr NSUInteger cmdMaj = 0x120000;

// Fixture that builds the real menu bar over a simulated application, window and web view. The
// menu code works through the ixo globals, so SetUp fills these before calling construireMenus;
// the tests then read the resulting objects or the journal of sent messages.
class Menus : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::appli = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
    msg<void>(ixo::appli, "setDelegate:", ixo::delegue);
    ixo::htmlAccueil = "<p>accueil</p>";
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    // The view has to exist before the menus are built, since reload and the two history items are
    // expected to hold ixo::vue itself as their target.
    ixo::vue = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "setContentView:", ixo::vue);
    msg<void>(ixo::fenetre, "makeKeyAndOrderFront:", nil);
    // Emptied just before the build, so that the mask messages the tests read from the journal
    // come from construireMenus and not from the window setup.
    sim::viderJournal();
    ixo::construireMenus();
  }
  static sim::Application* app() { return sim::comme<sim::Application>(s(ixo::appli)); }
  static sim::Menu* barre() { return sim::comme<sim::Menu>(app()->menuPrincipal.get()); }
  // The journal keeps receivers as bare const pointers; the cast restores an object handle. The
  // element must still be alive, as its fields are read through it.
  static sim::ElementMenu* elementDe(const void* p) {
    return sim::comme<sim::ElementMenu>(static_cast<sim::id>(const_cast<void*>(p)));
  }
  // Zoom of the main view only; a popup's own zoom has to be read from its own view.
  static double facteur() { return sim::comme<sim::VueWeb>(s(ixo::vue))->zoom; }
  // Les receveurs d’un sélecteur au journal, dans l’ordre.
  static std::vector<const void*> receveurs(std::string_view selecteur) {
    // One entry per message, repeats included: comparing with a one-element vector checks both who
    // received the message and that it was sent exactly once.
    std::vector<const void*> r;
    for (auto& e : sim::journal(selecteur)) r.push_back(e.receveur);
    return r;
  }
};

// La barre d’AppKit traduit la table commune élément pour élément : titre, action, touche,
// masque envoyé seulement s’il n’est pas nul, cible, étiquette ; le porteur de chaque menu
// sans action ni touche. Ce que la table promet se vérifie dans tests/unit/test_menus.cpp ;
// ici, ce que la coquille en fait.
TEST_F(Menus, LaBarreTraduitLaTable) {
  std::map<const void*, std::vector<std::string>> masquesEnvoyes;
  for (auto& e : sim::journal("setKeyEquivalentModifierMask:")) masquesEnvoyes[e.receveur].push_back(e.arguments[0]);
  const auto& table = ixo::barreMenus();
  sim::Menu* b = barre();
  EXPECT_EQ(b->titre, "");
  ASSERT_EQ(b->elements.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string titreMenu(table[i].titre);
    auto* porteur = sim::comme<sim::ElementMenu>(b->elements[i].get());
    EXPECT_EQ(porteur->titre, titreMenu);
    EXPECT_EQ(porteur->action, nullptr);
    EXPECT_EQ(porteur->touche, "");
    EXPECT_FALSE(masquesEnvoyes.count(porteur)) << titreMenu;
    EXPECT_EQ(porteur->cible, nullptr);
    auto* m = sim::comme<sim::Menu>(porteur->sousMenu.get());
    EXPECT_EQ(m->titre, titreMenu);
    ASSERT_EQ(m->elements.size(), table[i].elements.size()) << titreMenu;
    for (std::size_t j = 0; j < m->elements.size(); ++j) {
      const ixo::ElementMenu& t = table[i].elements[j];
      auto* e = sim::comme<sim::ElementMenu>(m->elements[j].get());
      const std::string ou = titreMenu + " / " + (t.separateur ? "séparateur " + std::to_string(j) : t.titre);
      EXPECT_EQ(e->separateur, t.separateur) << ou;
      if (t.separateur) continue;
      EXPECT_EQ(e->titre, t.titre) << ou;
      if (t.action == ixo::actionListeTelechargements) {
        // Le porteur du sous-menu que la coquille remplit elle-même.
        EXPECT_EQ(e->action, nullptr) << ou;
        EXPECT_TRUE(e->sousMenu) << ou;
        continue;
      }
      if (!t.sousMenu.empty()) {
        // Le porteur d’un sous-menu de la table : sans action ni touche, ses éléments traduits.
        EXPECT_EQ(e->action, nullptr) << ou;
        EXPECT_EQ(e->touche, "") << ou;
        ASSERT_TRUE(e->sousMenu) << ou;
        auto* sous = sim::comme<sim::Menu>(e->sousMenu.get());
        EXPECT_EQ(sous->titre, t.titre) << ou;
        ASSERT_EQ(sous->elements.size(), t.sousMenu.size()) << ou;
        for (std::size_t k = 0; k < t.sousMenu.size(); ++k) {
          const ixo::ElementMenu& tx = t.sousMenu[k];
          auto* x = sim::comme<sim::ElementMenu>(sous->elements[k].get());
          EXPECT_EQ(x->separateur, tx.separateur) << ou << " / " << k;
          if (tx.separateur) continue;
          EXPECT_EQ(x->titre, tx.titre) << ou;
          EXPECT_EQ(x->action ? std::string(sim::sel_getName(x->action)) : "", tx.action) << tx.titre;
          EXPECT_EQ(x->touche, tx.touche) << tx.titre;
          EXPECT_EQ(x->masque, tx.masque ? tx.masque : 0x100000u) << tx.titre;
          EXPECT_EQ(x->cible, nullptr) << tx.titre;
        }
        continue;
      }
      EXPECT_EQ(e->action ? std::string(sim::sel_getName(e->action)) : "", t.action) << ou;
      EXPECT_EQ(e->touche, t.touche) << ou;
      EXPECT_EQ(masquesEnvoyes[e], t.masque ? std::vector<std::string>{std::to_string(t.masque)}
                                            : std::vector<std::string>{})
          << ou;
      // Sans masque envoyé, l’élément garde celui d’AppKit, Commande.
      EXPECT_EQ(e->masque, t.masque ? t.masque : 0x100000u) << ou;
      const id cible = t.cible == ixo::Destinataire::delegue ? ixo::delegue : t.cible == ixo::Destinataire::vue ? ixo::vue : nil;
      EXPECT_EQ(e->cible, s(cible)) << ou;
      EXPECT_EQ(e->etiquette, t.etiquette) << ou;
    }
  }
  EXPECT_EQ(app()->menuFenetres.get(), sim::comme<sim::ElementMenu>(b->elements[3].get())->sousMenu.get());
  EXPECT_EQ(app()->menuAide.get(), sim::comme<sim::ElementMenu>(b->elements[4].get())->sousMenu.get());
}

// Chaque action de la barre trouve qui la reçoit sur la plateforme simulée : sa cible, ou un
// objet de la chaîne des répondeurs. Seules manquent les actions d’édition, que la
// documentation ne donne à aucune classe de la chaîne : la plateforme ne les a pas, et
// ixo-verifier demande sur un Mac que WebKit les prenne. Une action nouvelle que personne ne
// reçoit laisserait son élément gris.
TEST_F(Menus, ChaqueActionTrouveQuiLaRecoit) {
  const std::set<std::string> sansRepondeurIci = {"undo:", "redo:", "cut:", "copy:", "paste:", "pasteAsPlainText:",
                                                  "selectAll:", "showGuessPanel:", "checkSpelling:",
                                                  "toggleContinuousSpellChecking:", "toggleGrammarChecking:",
                                                  "toggleAutomaticSpellingCorrection:"};
  std::set<std::string> manquantes;
  int actions = 0;
  // Les éléments de chaque menu, ceux d’un sous-menu (l’orthographe) à la place de son porteur.
  std::vector<sim::ElementMenu*> plats;
  for (auto& r : barre()->elements)
    for (auto& x : sim::comme<sim::Menu>(sim::comme<sim::ElementMenu>(r.get())->sousMenu.get())->elements) {
      auto* e = sim::comme<sim::ElementMenu>(x.get());
      if (!e->action && e->sousMenu)
        for (auto& y : sim::comme<sim::Menu>(e->sousMenu.get())->elements) plats.push_back(sim::comme<sim::ElementMenu>(y.get()));
      else
        plats.push_back(e);
    }
  for (auto* e : plats) {
      if (e->separateur || !e->action) continue;
      ++actions;
      const std::string action = sim::sel_getName(e->action);
      const std::vector<sim::id> candidats = e->cible ? std::vector<sim::id>{e->cible} : sim::chaineDesRepondeurs();
      bool recue = false;
      for (sim::id c : candidats) recue = recue || ixo::repond(p(c), action);
      if (!recue) manquantes.insert(action);
      if (e->cible) {
        EXPECT_TRUE(recue) << e->titre << " : sa cible ne répond pas à " << action;
      }
    }
  EXPECT_GT(actions, 20);
  EXPECT_EQ(manquantes, sansRepondeurIci);
}

TEST_F(Menus, TitresTypographiquesEtRaccourcisExacts) {
  // Écrits ici en toutes lettres : une apostrophe droite ou trois points seraient une faute.
  std::vector<std::string> titres;
  // Flattens the submenus into one list of titles, so the search below does not depend on which
  // menu holds an item.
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
  // The converse, by name: these items have no shortcut and must not appear among the mask
  // receivers.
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
