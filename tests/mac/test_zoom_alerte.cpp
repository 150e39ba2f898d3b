// Zoom de la vue principale par les actions du délégué, et alertes modales.
#include "main_darwin/alerte.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/zoom.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

class Zoom : public Scenario {
 protected:
  // The base set-up comes first. The actions work on the globals ixo::fenetre and ixo::vue, so
  // both must be filled before any test sends one. The journal is emptied last, so that tests
  // count only the messages their own actions cause.
  void SetUp() override {
    Scenario::SetUp();
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    ixo::vue = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "setContentView:", ixo::vue);
    msg<void>(ixo::fenetre, "makeKeyAndOrderFront:", nil);
    sim::viderJournal();
  }
  // Reads the simulated view's field directly instead of sending pageZoom, which would add a
  // message to the journal the tests inspect. poser writes it the same way, without setPageZoom:.
  static double facteur(id v) { return sim::comme<sim::VueWeb>(s(v))->zoom; }
  static void poser(double z) { sim::comme<sim::VueWeb>(s(ixo::vue))->zoom = z; }
  // L’action telle qu’AppKit l’envoie au délégué, avec un expéditeur.
  static void action(const char* nom) { sim::appeler(s(ixo::delegue), nom, s(ixo::delegue)); }
};

TEST_F(Zoom, SuiteExacteEnAvantJusquAuPlafond) {
  // Les dixièmes exacts, sans la dérive des additions ; le plafond donne 3.0.
  const std::vector<double> attendus{1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1,
                                     2.2, 2.3, 2.4, 2.5, 2.6, 2.7, 2.8, 2.9, 3.0, 3.0};
  // The values are compared without tolerance. Adding 0.1 repeatedly would fail at the second
  // step, where 1.1 + 0.1 gives 1.2000000000000002. Twenty presses reach 3.0 and the twenty-first
  // must stay there.
  std::vector<double> obtenus;
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    action("zoomAvant:");
    obtenus.push_back(facteur(ixo::vue));
  }
  EXPECT_EQ(obtenus, attendus);
  action("zoomReel:");
  EXPECT_EQ(facteur(ixo::vue), 1.0);
}

TEST_F(Zoom, SuiteExacteEnArriereJusquAuPlancher) {
  const std::vector<double> attendus{0.9, 0.8, 0.7, 0.6, 0.5, 0.5, 0.5};
  std::vector<double> obtenus;
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    action("zoomArriere:");
    obtenus.push_back(facteur(ixo::vue));
  }
  EXPECT_EQ(obtenus, attendus);
  // Lu puis posé sur la vue principale.
  EXPECT_EQ(sim::journal("setPageZoom:").size(), attendus.size());
  EXPECT_EQ(sim::journal("setPageZoom:").back().receveur, static_cast<const void*>(s(ixo::vue)));
}

TEST_F(Zoom, FacteursHorsDesBornesPosesAilleurs) {
  struct Cas {
    double depart;
    const char* action;
    double attendu;
  };
  // A step is limited only on the side it moves towards: forward from 0.2 gives 0.3, still under
  // the floor, and backward from 4.0 gives 3.9, still over the ceiling.
  const Cas cas[] = {
      {0.2, "zoomAvant:", 0.3},         // sous le plancher : grandit d’un dixième
      {0.2, "zoomArriere:", 0.5},       // et saute au plancher en arrière
      {4.0, "zoomAvant:", 3.0},         // au-dessus du plafond : tombe au plafond
      {4.0, "zoomArriere:", 3.9},       // et descend d’un dixième en arrière
      {1.157, "zoomAvant:", 1.2},       // un pincement : le dixième suivant…
      {1.157, "zoomArriere:", 1.1},     // …ou le précédent
      {3.0, "zoomAvant:", 3.0},
      {0.5, "zoomArriere:", 0.5},
      {4.0, "zoomReel:", 1.0},
      {0.2, "zoomReel:", 1.0},
  };
  for (const Cas& c : cas) {
    // Each row sets its own starting factor, so rows do not depend on one another.
    poser(c.depart);
    action(c.action);
    EXPECT_EQ(facteur(ixo::vue), c.attendu) << c.depart << " " << c.action;
  }
}

TEST_F(Zoom, VueSansZoomDePageLaisseeTranquille) {
  // Without the setter, the action must not even read the factor: both journals stay empty and the
  // view keeps its initial 1.0.
  sim::retirerMethode("WKWebView", "setPageZoom:");
  sim::viderJournal();
  for (const char* a : {"zoomAvant:", "zoomArriere:", "zoomReel:"}) action(a);
  EXPECT_TRUE(sim::journal("pageZoom").empty());
  EXPECT_TRUE(sim::journal("setPageZoom:").empty());
  EXPECT_EQ(facteur(ixo::vue), 1.0);
}

TEST_F(Zoom, SansVueRienNEstEnvoye) {
  // The window set up earlier remains; only the view is missing.
  ixo::vue = nil;
  action("zoomAvant:");
  EXPECT_TRUE(sim::journal("pageZoom").empty());
}

TEST_F(Zoom, FenetreSurgissanteDevantLaVuePrincipaleSeuleChange) {
  id popup = ixo::nouvelleFenetre("surgie", {{0, 0}, {400, 300}});
  id vuePopup = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {400, 300}});
  msg<void>(popup, "setContentView:", vuePopup);
  msg<void>(popup, "makeKeyAndOrderFront:", nil);
  // Checks the premise: if the popup were not the key window, the test would pass without proving
  // anything. Two steps then take the main view from 1.0 to 1.2.
  ASSERT_EQ(sim::fenetreCle(), s(popup));
  action("zoomAvant:");
  action("zoomAvant:");
  EXPECT_EQ(facteur(ixo::vue), 1.2);
  EXPECT_EQ(facteur(vuePopup), 1.0);
}

using Alerte = Scenario;

TEST_F(Alerte, RendLaPositionDuBoutonPresse) {
  // AppKit numbers the buttons from 1000 in the order they were added, so these prepared answers
  // must come back as positions 0 and 1.
  sim::reponses().alertes = {1000, 1001};
  EXPECT_EQ(ixo::alerte("Quitter ?", "Tout sera « perdu ».", {"OK", "Annuler"}), 0);
  EXPECT_EQ(ixo::alerte("Quitter ?", "Tout sera « perdu ».", {"OK", "Annuler"}), 1);
  const auto montrees = sim::alertesMontrees();
  ASSERT_EQ(montrees.size(), 2u);
  EXPECT_EQ(montrees[0].message, "Quitter ?");
  EXPECT_EQ(montrees[0].informatif, "Tout sera « perdu ».");
  EXPECT_EQ(montrees[0].boutons, (std::vector<std::string>{"OK", "Annuler"}));
  // Une alerte neuve à chaque fois, textes posés avant les boutons, puis libérée.
  std::vector<std::string> messages;
  // Keeps the messages of NSAlert alone, in the order sent; other classes may have written to the
  // same journal.
  for (auto& e : sim::journal())
    if (e.classe == "NSAlert") messages.push_back(e.texte());
  const std::vector<std::string> une{
      "+[NSAlert new]",
      "-[NSAlert setMessageText:] \"Quitter ?\"",
      "-[NSAlert setInformativeText:] \"Tout sera « perdu ».\"",
      "-[NSAlert addButtonWithTitle:] \"OK\"",
      "-[NSAlert addButtonWithTitle:] \"Annuler\"",
      "-[NSAlert runModal]",
      "-[NSAlert release]",
  };
  // Two calls must give the same sequence twice, which rules out a reused alert, a missing release
  // or any extra message.
  std::vector<std::string> deux = une;
  deux.insert(deux.end(), une.begin(), une.end());
  EXPECT_EQ(messages, deux);
}

}  // namespace
