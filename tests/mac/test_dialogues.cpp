// Dialogues de page et permissions : panneau d’ouverture, alertes, confirmations, caméra
// et micro, demandés comme WebKit les demande, la réponse lue dans le bloc.
#include <deque>

#include "common/config.h"
#include "main_darwin/etat.h"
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

// La caméra : l'instance affichée sans question ; une autre instance du service par la question
// d'ixo, dont la réponse est retenue pour son hôte ; tout autre site par celle de WebKit.
TEST_F(Dialogues, CameraEtMicro) {
  surInstance();
  struct Cas {
    std::string hote, protocole;
    NSInteger port;
    std::deque<NSInteger> alertes;  // les réponses de l’utilisateur aux questions d’ixo
    NSInteger attendue;              // 0 : la question de WebKit, 1 accordée, 2 refusée
  };
  const Cas table[] = {
      {"acme.ixo.example", "https", 0, {}, 1},
      {"ACME.Ixo.Example", "https", 443, {}, 1},
      // Une autre instance (ou le service lui-même) : jamais en silence.
      {"evil.ixo.example", "https", 0, {1001}, 2},
      {"evil.ixo.example", "https", 0, {}, 2},  // retenue : pas de seconde question
      {"visio.acme.ixo.example", "https", 0, {1000}, 1},
      {"visio.acme.ixo.example", "HTTPS", 0, {}, 1},
      {"ixo.example", "https", 0, {1001}, 2},
      {"acme.ixo.example", "https", 8443, {}, 0},
      {"acme.ixo.example", "http", 0, {}, 0},  // en clair : l’utilisateur décide, par WebKit
      {"autre-site.example", "https", 0, {}, 0},
      {"ixo.example.autre-site.example", "https", 0, {}, 0},
      {"acme-ixo.example", "https", 0, {}, 0},
      {"", "file", 0, {}, 0},
  };
  for (auto& c : table) {
    const auto avant = sim::alertesMontrees().size();
    sim::reponses().alertes = c.alertes;
    EXPECT_EQ(sim::demanderCapture(s(ixo::vue), sim::origine(c.hote, c.protocole, c.port), 2), c.attendue)
        << c.protocole << "://" << c.hote << ":" << c.port;
    EXPECT_EQ(sim::alertesMontrees().size() - avant, c.alertes.size()) << c.hote;
  }
  // La question nomme qui demande et dit que ce n'est pas l'instance ; caméra seule, le texte
  // ne parle que d'elle.
  const auto montrees = sim::alertesMontrees();
  ASSERT_FALSE(montrees.empty());
  EXPECT_EQ(montrees[0].message, "Caméra et micro");
  EXPECT_EQ(montrees[0].informatif, "« evil.ixo.example » souhaite utiliser votre caméra et votre micro. Ce n’est pas "
                                    "votre instance (acme.ixo.example).");
  EXPECT_EQ(montrees[0].boutons, (std::vector<std::string>{"Autoriser", "Refuser"}));
  sim::reponses().alertes = {1001};
  EXPECT_EQ(sim::demanderCapture(s(ixo::vue), sim::origine("autre.ixo.example"), 0), 2);
  EXPECT_EQ(sim::alertesMontrees().back().informatif,
            "« autre.ixo.example » souhaite utiliser votre caméra. Ce n’est pas votre instance (acme.ixo.example).");
  // Retenu à côté des réglages, hors de config.json.
  EXPECT_EQ(lire(ixo::dossierAppli() + "/capture.json"),
            "{\n  \"autre.ixo.example\": \"refusee\",\n  \"evil.ixo.example\": \"refusee\",\n"
            "  \"ixo.example\": \"refusee\",\n  \"visio.acme.ixo.example\": \"autorisee\"\n}\n");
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
