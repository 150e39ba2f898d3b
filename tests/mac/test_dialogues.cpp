// Dialogues de page et permissions : panneau d’ouverture, alertes, confirmations, caméra
// et micro, demandés comme WebKit les demande, la réponse lue dans le bloc.
#include "main_darwin/fenetres.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

// Each test queues the user's replies first, then asks as WebKit would and reads what the delegate
// answered. The view is created without a window, as these dialogs don't need one here.
class Dialogues : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::vue = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {1280, 840}});
    // Drops the messages of the construction, so that a search in the journal sees only what the
    // dialog itself sent.
    sim::viderJournal();
  }
};

TEST_F(Dialogues, PlusieursFichiersChoisis) {
  sim::reponses().panneaux.push_back({1, {"/Users/paul/a.pdf", "/Users/paul/b c.png", "/Users/paul/d"}});
  // The two flags are what the page allows: several files, then directories. They must come out in
  // the panel's multiple and dossiers settings.
  auto choisis = sim::ouvrirFichiers(s(ixo::vue), sim::parametresPanneau(true, false));
  ASSERT_TRUE(choisis);
  EXPECT_EQ(*choisis, (std::vector<std::string>{"/Users/paul/a.pdf", "/Users/paul/b c.png", "/Users/paul/d"}));
  ASSERT_EQ(sim::panneauxMontres().size(), 1u);
  const auto panneau = sim::panneauxMontres()[0];
  EXPECT_TRUE(panneau.fichiers);
  EXPECT_TRUE(panneau.multiple);
  EXPECT_FALSE(panneau.dossiers);
}

TEST_F(Dialogues, DossiersEtAnnulation) {
  // Un seul fichier, dossiers permis ; puis l’utilisateur annule.
  sim::reponses().panneaux.push_back({1, {"/Users/paul/projet"}});
  sim::reponses().panneaux.push_back({0, {}});
  EXPECT_EQ(sim::ouvrirFichiers(s(ixo::vue), sim::parametresPanneau(false, true)),
            std::vector<std::string>{"/Users/paul/projet"});
  // Cancelling gives no list at all, nullopt, which is not the same as an empty list.
  EXPECT_EQ(sim::ouvrirFichiers(s(ixo::vue), sim::parametresPanneau(false, false)), std::nullopt);
  const auto montres = sim::panneauxMontres();
  ASSERT_EQ(montres.size(), 2u);
  EXPECT_TRUE(montres[0].dossiers);
  EXPECT_FALSE(montres[0].multiple);
  EXPECT_FALSE(montres[1].dossiers);
}

TEST_F(Dialogues, ParametresSansAllowsDirectories) {
  // Stands for a system whose parameters don't have this method: the delegate must check before
  // sending it, and the panel must still open.
  sim::retirerMethode("WKOpenPanelParameters", "allowsDirectories");
  sim::reponses().panneaux.push_back({1, {"/Users/paul/a.pdf"}});
  EXPECT_EQ(sim::ouvrirFichiers(s(ixo::vue), sim::parametresPanneau(false, true)),
            std::vector<std::string>{"/Users/paul/a.pdf"});
  EXPECT_TRUE(sim::journal("setCanChooseDirectories:").empty());
  EXPECT_FALSE(sim::panneauxMontres().at(0).dossiers);  // le réglage du panneau lui-même
}

TEST_F(Dialogues, CameraEtMicro) {
  struct Cas {
    std::string hote, protocole;
    NSInteger attendue;
  };
  // Letter case is ignored in both host and scheme, and a subdomain counts only after a dot:
  // acme.ixo.example matches, acme-ixo.example doesn't although it ends with the same letters. The
  // service's name at the start of another host doesn't count either.
  const std::vector<Cas> table = {
      {"ixo.example", "https", 1},
      {"ACME.Ixo.Example", "https", 1},
      {"visio.acme.ixo.example", "HTTPS", 1},
      {"acme.ixo.example", "http", 0},  // en clair : l’utilisateur décide
      {"ixo.example", "http", 0},
      {"autre-site.example", "https", 0},
      {"ixo.example.autre-site.example", "https", 0},
      {"acme-ixo.example", "https", 0},
      {"", "file", 0},
  };
  for (auto& c : table)
    for (NSInteger genre : {0, 1, 2})
      EXPECT_EQ(sim::demanderCapture(s(ixo::vue), sim::origine(c.hote, c.protocole), genre), c.attendue)
          << c.protocole << "://" << c.hote << " " << genre;
}

TEST_F(Dialogues, AlertesEtConfirmations) {
  // Une alerte au message vide, puis « OK », puis « Annuler ».
  sim::reponses().alertes = {1000, 1000, 1001};
  sim::alerteJS(s(ixo::vue), "");
  EXPECT_TRUE(sim::confirmationJS(s(ixo::vue), "Supprimer « rapport.pdf » ?"));
  EXPECT_FALSE(sim::confirmationJS(s(ixo::vue), "Quitter l'instance ?"));
  const auto montrees = sim::alertesMontrees();
  ASSERT_EQ(montrees.size(), 3u);
  // The heading is fixed and the page's text goes to the informative part, so a page can't choose
  // the title of the alert.
  EXPECT_EQ(montrees[0].message, "ixo");
  EXPECT_EQ(montrees[0].informatif, "");
  EXPECT_EQ(montrees[0].boutons, std::vector<std::string>{"OK"});
  EXPECT_EQ(montrees[1].message, "ixo");
  EXPECT_EQ(montrees[1].informatif, "Supprimer « rapport.pdf » ?");
  EXPECT_EQ(montrees[1].boutons, (std::vector<std::string>{"OK", "Annuler"}));
  EXPECT_EQ(montrees[2].informatif, "Quitter l'instance ?");
}

}  // namespace
