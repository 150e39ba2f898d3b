// Les échecs en place : la page d’erreur à l’adresse qui a échoué, les nouveaux essais et
// leur fin, le titre de la fenêtre hors du service.
#include "tests/mac/scenario.h"

#include "common/domaine.h"
#include "main_darwin/avis.h"
#include "main_darwin/bandeau.h"
#include "main_darwin/delegue.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/navigation.h"
#include "main_darwin/popups.h"
#include "main_darwin/reseau.h"

namespace {

using namespace scenario;

const std::string D(ixo::domaineService);

class Echecs : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ASSERT_FALSE(ixo::enregistrerDelegue());
    ixo::htmlAccueil = "<p>accueil</p>";
    ixo::fenetresPopup.clear();
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    id configuration = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
    msg<void>(msg<id>(configuration, "userContentController"), "addScriptMessageHandler:name:", ixo::delegue,
              ixo::nsStr("ixo"));
    ixo::vue = ixo::nouvelleVue(configuration, {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "setContentView:", ixo::vue);
    ixo::installerBandeau(ixo::fenetre, ixo::vue, true);
    ixo::naviguer("acme");
    sim::validerNavigation(s(ixo::vue));  // l’instance est ouverte
  }
  void TearDown() override {
    ixo::fenetresPopup.clear();
    Scenario::TearDown();
  }

  static sim::VueWeb* v(id vueWeb) { return sim::comme<sim::VueWeb>(s(vueWeb)); }
  static std::string titre() { return sim::comme<sim::Fenetre>(s(ixo::fenetre))->titre; }

  // La page demande cette adresse dans le cadre principal, puis elle échoue avant tout contenu.
  static void echouer(id vueWeb, const std::string& adresse, NSInteger code = -1004) {
    ASSERT_EQ(sim::deciderAction(s(vueWeb), sim::actionNavigation(adresse)), 1);
    sim::echecProvisoire(s(vueWeb), sim::erreur(code, "Impossible de se connecter au serveur."));
  }
};

TEST_F(Echecs, UnLienQuiEchoueGardeLAdresseEtReessaie) {
  const std::string page2 = "https://acme." + D + "/page2";
  echouer(ixo::vue, page2);
  // Pas de retour à l’accueil : notre page, à l’adresse qui a échoué.
  EXPECT_FALSE(ixo::surAccueil);
  EXPECT_EQ(ixo::lireConfig().Erreur, "");
  const sim::Chargement erreur = v(ixo::vue)->chargements.back();
  EXPECT_TRUE(erreur.html);
  EXPECT_EQ(erreur.base, page2);
  EXPECT_NE(erreur.contenu.find("acme." + D + "</span>"), std::string::npos);
  EXPECT_NE(erreur.contenu.find("Impossible de se connecter au serveur."), std::string::npos);
  EXPECT_NE(erreur.contenu.find("Changer d’instance"), std::string::npos);
  EXPECT_EQ(titre(), "ixo — acme." + D);
  EXPECT_EQ(sim::delaisEnAttente(), std::vector<double>{2});

  // Notre page validée : l’essai attend toujours ; échu, il recharge la même adresse.
  sim::validerNavigation(s(ixo::vue));
  EXPECT_EQ(sim::echoirDelais(), 1u);
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, page2, {}}));

  // Encore en panne : l’attente double.
  sim::echecProvisoire(s(ixo::vue), sim::erreur(-1004, "Toujours rien."));
  EXPECT_EQ(sim::delaisEnAttente(), std::vector<double>{4});
  sim::validerNavigation(s(ixo::vue));

  // « Réessayer » de la page : le même essai tout de suite, l’attente annulée.
  const std::string html = v(ixo::vue)->chargements.back().contenu;
  const std::string marque = "var jeton = '";
  const std::string jeton = html.substr(html.find(marque) + marque.size(), 32);
  EXPECT_EQ(jeton, ixo::jetonErreur);
  const std::string corps = R"({"id":1,"method":"reessayer","params":[],"jeton":")" + ixo::jetonPont() +
                            R"(","accueil":")" + jeton + "\"}";
  ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(corps)));
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, page2, {}}));
  EXPECT_TRUE(sim::delaisEnAttente().empty());

  // La page revient : plus d’essai, plus de jeton d’erreur.
  sim::validerNavigation(s(ixo::vue));
  EXPECT_TRUE(ixo::jetonErreur.empty());
  const auto chargements = v(ixo::vue)->chargements.size();
  EXPECT_EQ(sim::echoirDelais(), 0u);
  ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(corps)));
  EXPECT_EQ(v(ixo::vue)->chargements.size(), chargements) << "un vieux jeton ne relance rien";
}

TEST_F(Echecs, QuitterLaPageArreteLesEssais) {
  echouer(ixo::vue, "https://acme." + D + "/page2");
  sim::validerNavigation(s(ixo::vue));
  // L’utilisateur va ailleurs (retour arrière) : l’essai en attente est annulé.
  sim::naviguerPage(s(ixo::vue), "https://acme." + D + "/");
  EXPECT_TRUE(sim::delaisEnAttente().empty());
  // « Changer d’instance » depuis la page d’erreur : l’accueil, sans essai derrière.
  echouer(ixo::vue, "https://acme." + D + "/page3");
  ixo::afficherAccueil();
  EXPECT_TRUE(sim::delaisEnAttente().empty());
}

TEST_F(Echecs, LOuvertureRevientALAccueilCommeAvant) {
  ixo::naviguer("acme");  // pas encore de document validé
  echouer(ixo::vue, "https://acme." + D + "/");
  EXPECT_TRUE(ixo::surAccueil);
  EXPECT_EQ(ixo::lireConfig().Erreur, "Impossible d’ouvrir l’instance : Impossible de se connecter au serveur.");
  EXPECT_TRUE(sim::delaisEnAttente().empty());
}

TEST_F(Echecs, UnAutreSiteQuiEchoueResteUnAutreSite) {
  echouer(ixo::vue, "https://partenaire.example/doc");
  const sim::Chargement erreur = v(ixo::vue)->chargements.back();
  EXPECT_EQ(erreur.base, "https://partenaire.example/doc");
  EXPECT_NE(erreur.contenu.find("partenaire.example</span>"), std::string::npos);
  sim::validerNavigation(s(ixo::vue));
  EXPECT_EQ(titre(), "ixo — partenaire.example");
}

TEST_F(Echecs, TitreSelonLHote) {
  sim::naviguerPage(s(ixo::vue), "https://login.partenaire.example/oauth?x=1");
  EXPECT_EQ(titre(), "ixo — login.partenaire.example");
  // Une autre instance du service n’est pas l’instance : elle porte son propre hôte.
  sim::naviguerPage(s(ixo::vue), "https://sso." + D + "/retour");
  EXPECT_EQ(titre(), "ixo — sso." + D);
  sim::naviguerPage(s(ixo::vue), "http://" + D + ".evil.example/");
  EXPECT_EQ(titre(), "ixo — " + D + ".evil.example");
}

TEST_F(Echecs, FenetreSurgissante) {
  id config = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
  sim::id action = sim::actionNavigation("https://partenaire.example/connexion");
  id surgissante = p(sim::creerVue(s(ixo::vue), s(config), action, sim::caracteristiques(480, 640)));
  ASSERT_TRUE(surgissante);
  auto* f = sim::comme<sim::Fenetre>(s(ixo::fenetresPopup[surgissante]));
  // Hors du service, elle porte le nom de l’hôte, quel que soit le titre de la page.
  v(surgissante)->titre = "Connexion à Acme";
  sim::naviguerPage(s(surgissante), "https://partenaire.example/connexion");
  sim::finirNavigation(s(surgissante));
  EXPECT_EQ(f->titre, "ixo — partenaire.example");
  const sim::BandeauVu b = sim::bandeau(s(ixo::fenetresPopup[surgissante]));
  EXPECT_TRUE(b.visible);
  EXPECT_EQ(b.textes, (std::vector<std::string>{"", "partenaire.example"}));
  EXPECT_EQ(b.boutons, std::vector<std::string>{"Ouvrir dans le navigateur"}) << "pas de retour à l’instance ici";
  // Son échec : la même page d’erreur, chez elle, sans « Changer d’instance ».
  echouer(surgissante, "https://partenaire.example/suite");
  const sim::Chargement erreur = v(surgissante)->chargements.back();
  EXPECT_EQ(erreur.base, "https://partenaire.example/suite");
  EXPECT_NE(erreur.contenu.find("principale = false"), std::string::npos);
  EXPECT_EQ(sim::delaisEnAttente(), std::vector<double>{2});
  EXPECT_TRUE(ixo::jetonErreur.empty());
  // Fermée, plus rien ne l’attend.
  sim::fermerPage(s(surgissante));
  EXPECT_TRUE(sim::delaisEnAttente().empty());
  EXPECT_EQ(titre(), "ixo — acme." + D);
}

// Le réseau revenu, la page d’erreur réessaie tout de suite, sans attendre son délai ; un
// changement qui ne rend pas de chemin utilisable ne relance rien.
TEST_F(Echecs, RetourDuReseau) {
  ixo::installerSondeReseau();
  ixo::surRetourDuReseau(ixo::reessayerToutes);
  ASSERT_EQ(sim::journal("SCNetworkReachabilityScheduleWithRunLoop").size(), 1u);
  const std::string page2 = "https://acme." + D + "/page2";
  echouer(ixo::vue, page2);
  sim::validerNavigation(s(ixo::vue));
  const auto chargements = v(ixo::vue)->chargements.size();
  sim::changerReseau(0);  // plus rien
  sim::changerReseau(0x2 | 0x4 | 0x10);  // une connexion qui attend l’utilisateur
  EXPECT_EQ(v(ixo::vue)->chargements.size(), chargements);
  EXPECT_EQ(sim::delaisEnAttente(), std::vector<double>{2});
  sim::changerReseau(0x2);
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, page2, {}}));
  EXPECT_TRUE(sim::delaisEnAttente().empty());
  // Sans page d’erreur, un changement du réseau ne charge rien.
  sim::validerNavigation(s(ixo::vue));
  const auto apres = v(ixo::vue)->chargements.size();
  sim::changerReseau(0x2);
  EXPECT_EQ(v(ixo::vue)->chargements.size(), apres);
  ixo::surRetourDuReseau(nullptr);
}

// Comme le bandeau, chaque pile d’avis naît de la hauteur d’une ligne : un accessoire de
// hauteur nulle ne se montre pas sur certains macOS 11.
TEST_F(Echecs, AvisALaHauteurDUneLigne) {
  id f = ixo::fenetre;
  ixo::installerAvis(f);
  ASSERT_TRUE(sim::accessoire(s(f), 1).present);
  EXPECT_EQ(sim::accessoire(s(f), 1).hauteur, 28);
  for (const char* titre : {"Lien non ouvert", "Téléchargement d’un autre site"}) {
    ixo::montrerAvis({titre, "Nom invalide : lettres, chiffres et tirets uniquement."});
    const auto avis = sim::accessoire(s(f), 1);
    EXPECT_TRUE(avis.visible) << titre;
    EXPECT_EQ(avis.textes.front(), titre);
    EXPECT_EQ(avis.hauteur, 28) << titre;
  }
  ixo::fermerAvis();
}

// Le bandeau suit le document de la vue principale : montré hors du service, caché dessus
// et sur notre page d’erreur ; ses boutons agissent sur l’adresse qu’il montre.
TEST_F(Echecs, BandeauHorsDuService) {
  id f = ixo::fenetre;
  EXPECT_TRUE(sim::bandeau(s(f)).present);
  EXPECT_FALSE(sim::bandeau(s(f)).visible);
  EXPECT_EQ(sim::bandeau(s(f)).position, 4) << "sous la barre de titre";
  // Sa pile naît de la hauteur du bandeau : un accessoire de hauteur nulle ne se montre pas.
  EXPECT_EQ(sim::bandeau(s(f)).hauteur, 28);

  sim::naviguerPage(s(ixo::vue), "https://login.partenaire.example/oauth?x=1");
  sim::BandeauVu b = sim::bandeau(s(f));
  EXPECT_TRUE(b.visible);
  EXPECT_EQ(b.symbole, "lock.fill");
  EXPECT_EQ(b.description, "Connexion chiffrée");
  EXPECT_EQ(b.textes, (std::vector<std::string>{"login.", "partenaire.example"}));
  EXPECT_EQ(b.gras, (std::vector<bool>{false, true}));
  EXPECT_EQ(b.boutons, (std::vector<std::string>{"Ouvrir dans le navigateur", "Revenir à l’instance"}));

  ASSERT_TRUE(sim::cliquerBouton(s(f), "Ouvrir dans le navigateur"));
  EXPECT_EQ(sim::adressesOuvertes().back(), "https://login.partenaire.example/oauth?x=1");

  sim::naviguerPage(s(ixo::vue), "http://intranet.example.com/");
  b = sim::bandeau(s(f));
  EXPECT_EQ(b.symbole, "lock.open.fill");
  EXPECT_EQ(b.description, "Connexion non chiffrée");
  EXPECT_EQ(b.textes, (std::vector<std::string>{"intranet.", "example.com"}));

  // « Revenir à l’instance » : la racine de l’instance, et le bandeau s’en va avec la page.
  ASSERT_TRUE(sim::cliquerBouton(s(f), "Revenir à l’instance"));
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, "https://acme." + D + "/", {}}));
  sim::validerNavigation(s(ixo::vue));
  EXPECT_FALSE(sim::bandeau(s(f)).visible);
  EXPECT_EQ(titre(), "ixo — acme." + D);

  // Notre page d’erreur pour un autre site n’a pas de bandeau : elle nomme l’hôte elle-même.
  echouer(ixo::vue, "https://partenaire.example/doc");
  sim::validerNavigation(s(ixo::vue));
  EXPECT_FALSE(sim::bandeau(s(f)).visible);
  // Le passage par le fournisseur d’identité n’est que montré : rien n’est annulé.
  EXPECT_EQ(sim::deciderAction(s(ixo::vue), sim::actionNavigation("https://login.partenaire.example/")), 1);
}

}  // namespace
