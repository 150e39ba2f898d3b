// Politique de navigation des vues web : actions, réponses et échecs provisoires, joués
// comme WebKit les joue, la décision lue dans le bloc.
#include "tests/mac/scenario.h"

#include "main_darwin/fenetres.h"
#include "main_darwin/navigation.h"

namespace {

using namespace scenario;

class Navigation : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::htmlAccueil = "<p>accueil</p>";
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    ixo::vue = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {1280, 840}});
    sim::viderJournal();
  }
};

struct CasAction {
  std::string adresse;
  bool attribut;  // le lien porte l’attribut download
  NSInteger attendue;
  std::vector<std::string> auSysteme;
};

void verifierActions(const std::vector<CasAction>& table) {
  for (auto& c : table) {
    ixo::oublierLimite(ixo::vue);  // chaque cas comme la première action de la fenêtre
    const auto avant = sim::adressesOuvertes().size();
    EXPECT_EQ(sim::deciderAction(s(ixo::vue), sim::actionNavigation(c.adresse, c.attribut)), c.attendue) << c.adresse;
    const auto ouvertes = sim::adressesOuvertes();
    EXPECT_EQ(std::vector<std::string>(ouvertes.begin() + avant, ouvertes.end()), c.auSysteme) << c.adresse;
  }
}

// Une page ne fait pas lancer un programme en boucle, et un cadre intérieur seulement sur un
// clic ; chaque arbre de fenêtres a sa borne. L’action reste annulée dans tous les cas.
TEST_F(Navigation, SchemasConfiesAuSystemeBornes) {
  constexpr NSInteger lien = 0, autre = -1;  // WKNavigationTypeLinkActivated, WKNavigationTypeOther
  auto confiees = [] { return sim::adressesOuvertes().size(); };
  auto decider = [](id v, const char* adresse, bool sourcePrincipale, NSInteger genre) {
    return sim::deciderAction(s(v), sim::actionNavigation(adresse, false, sourcePrincipale, genre));
  };
  // Trente et une demandes du cadre principal, sans clic, dans la même seconde : une part.
  for (int i = 0; i < 31; ++i) EXPECT_EQ(decider(ixo::vue, "mailto:equipe@acme.fr", true, autre), 0);
  EXPECT_EQ(confiees(), 1u);

  // Un cadre intérieur (publicité, contenu tiers) sans clic : rien, même la première fois.
  ixo::oublierLimite(ixo::vue);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(decider(ixo::vue, "msteams:/l/meetup-join/x", false, autre), 0);
  EXPECT_EQ(confiees(), 1u);
  // Sur un clic, il le peut.
  EXPECT_EQ(decider(ixo::vue, "msteams:/l/meetup-join/x", false, lien), 0);
  EXPECT_EQ(sim::adressesOuvertes().back(), "msteams:/l/meetup-join/x");

  // Une vue qui n’est pas née de la vue principale a sa propre borne ; la page de réunion qui
  // renvoie d’elle-même vers son application, sans clic, passe.
  id surgissante = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {560, 720}});
  EXPECT_EQ(decider(surgissante, "zoommtg://zoom.example/join?confno=1", true, autre), 0);
  EXPECT_EQ(confiees(), 3u);
  EXPECT_EQ(decider(surgissante, "zoommtg://zoom.example/join?confno=1", true, lien), 0);
  EXPECT_EQ(confiees(), 3u);
  // Les adresses web ne sont pas concernées.
  EXPECT_EQ(decider(ixo::vue, "https://acme.ixo.example/page", false, autre), 1);
}

TEST_F(Navigation, ActionsAvecEtSansWKDownload) {
  verifierActions({
      {"MAILTO:Paul@acme.fr", false, 0, {"MAILTO:Paul@acme.fr"}},
      {"Tel:+33123456789", false, 0, {"Tel:+33123456789"}},
      {"msteams:/l/meetup-join/x", false, 0, {"msteams:/l/meetup-join/x"}},
      {"ZoomMtg://zoom.example/join?confno=1", false, 0, {"ZoomMtg://zoom.example/join?confno=1"}},
      {"sms:+33123456789", false, 1, {}},
      {"facetime:paul@acme.fr", false, 1, {}},
      {"https://autre-site.example/page", false, 1, {}},
      // L’attribut download passe avant le schéma.
      {"mailto:paul@acme.fr", true, 2, {}},
      {"https://acme.ixo.example/f.pdf", true, 2, {}},
      {"pas une adresse", false, 1, {}},  // requête sans URL
  });
  sim::masquerClasse("WKDownload");
  verifierActions({
      {"https://acme.ixo.example/f.pdf", true, 1, {}},
      {"mailto:paul@acme.fr", true, 0, {"mailto:paul@acme.fr"}},
  });
}

TEST_F(Navigation, ActionSansShouldPerformDownload) {
  sim::retirerMethode("WKNavigationAction", "shouldPerformDownload");
  verifierActions({
      {"https://acme.ixo.example/f.pdf", true, 1, {}},
      {"tel:+33123456789", true, 0, {"tel:+33123456789"}},
  });
  EXPECT_TRUE(sim::journal("shouldPerformDownload").empty());
}

struct CasReponse {
  std::string nom;
  id reponse;
  bool affichable;
  bool telecharger;
};

std::vector<CasReponse> tableReponses() {
  auto http = [](std::string disposition) {
    std::vector<std::pair<std::string, std::string>> entetes;
    if (!disposition.empty()) entetes.emplace_back("Content-Disposition", disposition);
    return p(sim::reponseHTTP("https://acme.ixo.example/x.pdf", "application/pdf", entetes));
  };
  return {
      {"Attachment majuscule", http("Attachment; filename=x.pdf"), true, true},
      {"attachment seul", http("attachment"), true, true},
      {"inline avec nom", http("inline; filename=x.pdf"), true, false},
      {"inline; attachment", http("inline; attachment"), true, false},
      {"neuf caractères", http("attachmen"), true, false},
      {"espace devant", http(" attachment; filename=x.pdf"), true, false},
      {"sans en-tête, affichable", http(""), true, false},
      {"sans en-tête, type inconnu", http(""), false, true},
      {"inline, type inconnu", http("inline"), false, true},
      {"non HTTP affichable", p(sim::reponse("blob:https://acme.ixo.example/1", "application/pdf")), true, false},
      {"non HTTP, type inconnu", p(sim::reponse("data:application/x-y,1", "application/x-y")), false, true},
  };
}

TEST_F(Navigation, ReponsesAvecWKDownload) {
  for (auto& c : tableReponses()) {
    EXPECT_EQ(sim::deciderReponse(s(ixo::vue), sim::reponseNavigation(s(c.reponse), c.affichable)),
              c.telecharger ? 2 : 1)
        << c.nom;
  }
  EXPECT_TRUE(sim::adressesOuvertes().empty());
}

TEST_F(Navigation, ReponsesSansWKDownloadVontAuNavigateur) {
  sim::masquerClasse("WKDownload");
  for (auto& c : tableReponses()) {
    const auto avant = sim::adressesOuvertes().size();
    EXPECT_EQ(sim::deciderReponse(s(ixo::vue), sim::reponseNavigation(s(c.reponse), c.affichable)),
              c.telecharger ? 0 : 1)
        << c.nom;
    const auto ouvertes = sim::adressesOuvertes();
    const std::string attendue = ixo::texteDe(msg<id>(msg<id>(c.reponse, "URL"), "absoluteString"));
    EXPECT_EQ(std::vector<std::string>(ouvertes.begin() + avant, ouvertes.end()),
              c.telecharger ? std::vector<std::string>{attendue} : std::vector<std::string>{})
        << c.nom;
  }
}

TEST_F(Navigation, EchecProvisoireDeLaVuePrincipale) {
  ixo::naviguer("acme");
  sim::viderJournal();
  sim::echecProvisoire(s(ixo::vue), sim::erreur(-1004, "Impossible de se connecter au serveur."));
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
  // La raison en français d’après le domaine et le code, pas le texte du moteur.
  EXPECT_EQ(ixo::lireConfig().erreur, "Impossible d’ouvrir l’instance : le serveur refuse la connexion.");
  EXPECT_EQ(sim::journal("loadHTMLString:baseURL:").size(), 1u);

  // Un code qu’on ne sait pas dire, sans description : la raison générale, seule.
  ixo::naviguer("acme");
  sim::echecProvisoire(s(ixo::vue), sim::erreur(-1001, std::nullopt, "WebKitErrorDomain"));
  EXPECT_EQ(ixo::lireConfig().erreur, "Impossible d’ouvrir l’instance : la page n’a pas pu être chargée.");
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
}

TEST_F(Navigation, EchecsProvisoiresSansSuite) {
  struct Cas {
    std::string nom;
    id vueWeb;
    bool surAccueil;
    NSInteger code;
    std::string domaine;
  };
  const std::vector<Cas> table = {
      {"annulé", ixo::vue, false, -999, "NSURLErrorDomain"},
      {"annulé, autre domaine", ixo::vue, false, -999, "WebKitErrorDomain"},
      {"interrompu", ixo::vue, false, 102, "WebKitErrorDomain"},
      {"interrompu, autre domaine", ixo::vue, false, 102, "NSURLErrorDomain"},
      {"sur l’accueil", ixo::vue, true, -1004, "NSURLErrorDomain"},
  };
  for (auto& c : table) {
    if (c.surAccueil)
      (void)ixo::etatPrincipal().afficherAccueil();
    else
      surInstance();
    sim::viderJournal();
    sim::echecProvisoire(s(c.vueWeb), sim::erreur(c.code, "Serveur introuvable.", c.domaine));
    EXPECT_EQ(ixo::etatPrincipal().surAccueil(), c.surAccueil) << c.nom;
    EXPECT_TRUE(sim::journal("loadHTMLString:baseURL:").empty()) << c.nom;
    EXPECT_EQ(ixo::lireConfig().erreur, "") << c.nom;
  }
}

}  // namespace
