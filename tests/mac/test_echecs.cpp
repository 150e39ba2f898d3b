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
  EXPECT_FALSE(ixo::etatPrincipal().surAccueil());
  EXPECT_EQ(ixo::lireConfig().erreur, "");
  const sim::Chargement erreur = v(ixo::vue)->chargements.back();
  EXPECT_TRUE(erreur.html);
  EXPECT_EQ(erreur.base, page2);
  EXPECT_NE(erreur.contenu.find(R"("hote":"acme.)" + D + "\""), std::string::npos);
  // La raison en français d’après le code ; le texte du moteur n’est qu’un détail.
  EXPECT_NE(erreur.contenu.find(R"("raison":"Le serveur refuse la connexion.")"), std::string::npos);
  EXPECT_NE(erreur.contenu.find(R"("detail":"Impossible de se connecter au serveur.")"), std::string::npos);
  EXPECT_NE(erreur.contenu.find(R"("attente":2)"), std::string::npos);
  EXPECT_NE(erreur.contenu.find("Changer d’instance"), std::string::npos);
  EXPECT_EQ(titre(), "ixo — acme." + D);
  EXPECT_EQ(sim::delaisEnAttente(), std::vector<double>{2});

  // Notre page validée : l’essai attend toujours ; échu, il recharge la même adresse.
  sim::validerNavigation(s(ixo::vue));
  EXPECT_EQ(sim::echoirDelais(), 1u);
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, page2, {}}));

  // Encore en panne : pas de nouveau document (il ferait une entrée d’historique de plus),
  // notre page mise à jour en place, et l’attente double.
  const auto documents = sim::journal("loadHTMLString:baseURL:").size();
  sim::echecProvisoire(s(ixo::vue), sim::erreur(-1001, "Toujours rien."));
  EXPECT_EQ(sim::journal("loadHTMLString:baseURL:").size(), documents);
  ASSERT_FALSE(v(ixo::vue)->scripts.empty());
  const std::string maj = v(ixo::vue)->scripts.back();
  EXPECT_TRUE(maj.starts_with("window.__ixoErreur&&window.__ixoErreur({")) << maj;
  EXPECT_NE(maj.find(R"("raison":"Le serveur ne répond pas à temps.")"), std::string::npos) << maj;
  EXPECT_NE(maj.find(R"("attente":4)"), std::string::npos) << maj;
  EXPECT_EQ(sim::delaisEnAttente(), std::vector<double>{4});
  EXPECT_EQ(sim::echoirDelais(), 1u);
  sim::echecProvisoire(s(ixo::vue), sim::erreur(-1004, "Toujours rien."));
  EXPECT_EQ(sim::journal("loadHTMLString:baseURL:").size(), documents);
  EXPECT_EQ(sim::delaisEnAttente(), std::vector<double>{8});

  // « Réessayer maintenant » de la page : le même essai tout de suite, l’attente annulée.
  const std::string marque = "var jeton = '";
  const std::string jeton = erreur.contenu.substr(erreur.contenu.find(marque) + marque.size(), 32);
  EXPECT_EQ(jeton, ixo::etatPrincipal().jetonErreur());
  const std::string corps = R"({"id":1,"method":"reessayer","params":[],"jeton":")" + ixo::jetonPont() +
                            R"(","accueil":")" + jeton + "\"}";
  ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(corps)));
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, page2, {}}));
  EXPECT_TRUE(sim::delaisEnAttente().empty());

  // La page revient : plus d’essai, plus de jeton d’erreur.
  sim::validerNavigation(s(ixo::vue));
  EXPECT_TRUE(ixo::etatPrincipal().jetonErreur().empty());
  const auto chargements = v(ixo::vue)->chargements.size();
  EXPECT_EQ(sim::echoirDelais(), 0u);
  ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(corps)));
  EXPECT_EQ(v(ixo::vue)->chargements.size(), chargements) << "un vieux jeton ne relance rien";
}

// Un certificat refusé : sa page, sans essai programmé ; « Ouvrir dans le navigateur » donne
// l’adresse qui a échoué, jamais une adresse du message ; le retour du réseau la retente.
TEST_F(Echecs, CertificatRefuseSansBoucle) {
  ixo::installerSondeReseau();
  ixo::surRetourDuReseau(ixo::reessayerToutes);
  const std::string page2 = "https://acme." + D + "/page2";
  ASSERT_EQ(sim::deciderAction(s(ixo::vue), sim::actionNavigation(page2)), 1);
  sim::echecProvisoire(s(ixo::vue), sim::erreur(-1202, "The certificate for this server is invalid."));
  const sim::Chargement erreur = v(ixo::vue)->chargements.back();
  ASSERT_TRUE(erreur.html);
  EXPECT_EQ(erreur.base, page2);
  EXPECT_NE(erreur.contenu.find(R"("genre":"certificat")"), std::string::npos);
  EXPECT_NE(erreur.contenu.find(R"("raison":"Le certificat de sécurité du serveur n’est pas reconnu.")"),
            std::string::npos);
  EXPECT_NE(erreur.contenu.find(R"("attente":0)"), std::string::npos);
  EXPECT_TRUE(sim::delaisEnAttente().empty()) << "pas d’essai en boucle";
  sim::validerNavigation(s(ixo::vue));

  const std::string marque = "var jeton = '";
  const std::string jeton = erreur.contenu.substr(erreur.contenu.find(marque) + marque.size(), 32);
  const auto message = [&](const std::string& methode, const std::string& j) {
    return R"({"id":0,"method":")" + methode + R"(","params":["https://evil.example/"],"jeton":")" + ixo::jetonPont() +
           R"(","accueil":")" + j + "\"}";
  };
  const auto ouvertes = sim::adressesOuvertes().size();
  ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(message("navigateur", std::string(32, '0')))));
  EXPECT_EQ(sim::adressesOuvertes().size(), ouvertes) << "sans le jeton de la page, rien";
  ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(message("navigateur", jeton))));
  ASSERT_EQ(sim::adressesOuvertes().size(), ouvertes + 1);
  EXPECT_EQ(sim::adressesOuvertes().back(), page2);

  // Le réseau change : un essai, le même certificat, la page reste en place sans nouvel essai.
  const auto documents = sim::journal("loadHTMLString:baseURL:").size();
  sim::changerReseau(0x2);
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, page2, {}}));
  sim::echecProvisoire(s(ixo::vue), sim::erreur(-1202, "The certificate for this server is invalid."));
  EXPECT_EQ(sim::journal("loadHTMLString:baseURL:").size(), documents);
  EXPECT_TRUE(sim::delaisEnAttente().empty());
  ixo::surRetourDuReseau(nullptr);
}

// Le processus du contenu s’arrête : la page revient d’elle-même une fois ; un second arrêt
// dans la minute montre notre page, dont « Recharger » la ramène.
TEST_F(Echecs, ProcessusArrete) {
  const std::string page2 = "https://acme." + D + "/page2";
  sim::naviguerPage(s(ixo::vue), page2);
  const auto documents = sim::journal("loadHTMLString:baseURL:").size();
  sim::terminerProcessus(s(ixo::vue));
  EXPECT_EQ(v(ixo::vue)->rechargements, 1);
  EXPECT_EQ(sim::journal("loadHTMLString:baseURL:").size(), documents);
  sim::validerNavigation(s(ixo::vue));

  sim::terminerProcessus(s(ixo::vue));
  EXPECT_EQ(v(ixo::vue)->rechargements, 1) << "jamais en boucle";
  const sim::Chargement arret = v(ixo::vue)->chargements.back();
  ASSERT_TRUE(arret.html);
  EXPECT_EQ(arret.base, page2);
  EXPECT_NE(arret.contenu.find(R"("genre":"arret")"), std::string::npos);
  EXPECT_NE(arret.contenu.find("La page s’est arrêtée"), std::string::npos);
  EXPECT_NE(arret.contenu.find("Recharger"), std::string::npos);
  EXPECT_TRUE(sim::delaisEnAttente().empty());
  sim::validerNavigation(s(ixo::vue));
  EXPECT_EQ(titre(), "ixo — acme." + D);

  // Le réseau qui revient ne la recharge pas ; « Recharger » si.
  ixo::reessayerToutes();
  EXPECT_EQ(v(ixo::vue)->chargements.back(), arret);
  const std::string marque = "var jeton = '";
  const std::string jeton = arret.contenu.substr(arret.contenu.find(marque) + marque.size(), 32);
  const std::string corps = R"({"id":1,"method":"reessayer","params":[],"jeton":")" + ixo::jetonPont() +
                            R"(","accueil":")" + jeton + "\"}";
  ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(corps)));
  EXPECT_EQ(v(ixo::vue)->chargements.back(), (sim::Chargement{false, page2, {}}));
  sim::validerNavigation(s(ixo::vue));
  EXPECT_TRUE(ixo::etatPrincipal().jetonErreur().empty());

  // Une fenêtre surgissante de même : rechargée une fois, puis notre page chez elle.
  id config = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
  id surgissante = p(sim::creerVue(s(ixo::vue), s(config), sim::actionNavigation("https://partenaire.example/x"),
                                   sim::caracteristiques(480, 640)));
  ASSERT_TRUE(surgissante);
  sim::naviguerPage(s(surgissante), "https://partenaire.example/x");
  sim::terminerProcessus(s(surgissante));
  EXPECT_EQ(v(surgissante)->rechargements, 1);
  sim::terminerProcessus(s(surgissante));
  EXPECT_EQ(v(surgissante)->rechargements, 1);
  ASSERT_TRUE(v(surgissante)->chargements.back().html);
  EXPECT_NE(v(surgissante)->chargements.back().contenu.find("principale = false"), std::string::npos);
  sim::fermerPage(s(surgissante));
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
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
  // En français d’après le code ; le champ de l’accueil portera acme, qui attend le réseau.
  const ixo::config lue = ixo::lireConfig();
  EXPECT_EQ(lue.erreur, "Impossible d’ouvrir l’instance : le serveur refuse la connexion.");
  EXPECT_EQ(lue.erreurNom, "acme");
  EXPECT_TRUE(lue.erreurReseau);
  EXPECT_TRUE(sim::delaisEnAttente().empty());
}

TEST_F(Echecs, UnAutreSiteQuiEchoueResteUnAutreSite) {
  echouer(ixo::vue, "https://partenaire.example/doc");
  const sim::Chargement erreur = v(ixo::vue)->chargements.back();
  EXPECT_EQ(erreur.base, "https://partenaire.example/doc");
  EXPECT_NE(erreur.contenu.find(R"("hote":"partenaire.example")"), std::string::npos);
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
  EXPECT_TRUE(ixo::etatPrincipal().jetonErreur().empty());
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
  // Sur l’accueil, le retour du réseau est dit à la page, qui retente son échec de connexion.
  EXPECT_TRUE(v(ixo::vue)->scripts.empty() || v(ixo::vue)->scripts.back() != "window.__ixoReseau&&window.__ixoReseau()");
  ixo::afficherAccueil();
  sim::changerReseau(0x2);
  ASSERT_FALSE(v(ixo::vue)->scripts.empty());
  EXPECT_EQ(v(ixo::vue)->scripts.back(), "window.__ixoReseau&&window.__ixoReseau()");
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

// Ce que VoiceOver lit du bandeau et des avis : le cadenas par la sécurité de la page, l’hôte
// d’un seul tenant (sa fin en gras n’est pas lue deux fois), les boutons par leur titre ; l’avis
// en groupe nommé.
TEST_F(Echecs, BandeauEtAvisLusParVoiceOver) {
  id f = ixo::fenetre;
  struct Cas {
    std::string adresse;
    std::vector<std::string> lu;
  };
  const Cas cas[] = {
      {"https://login.partenaire.example/oauth?x=1",
       {"Connexion chiffrée", "login.partenaire.example", "Ouvrir dans le navigateur", "Revenir à l’instance"}},
      {"http://intranet.example.com/",
       {"Connexion non chiffrée", "intranet.example.com", "Ouvrir dans le navigateur", "Revenir à l’instance"}},
      {"https://evil." + D + "/",
       {"Connexion chiffrée", "evil." + D, "Ouvrir dans le navigateur", "Revenir à l’instance"}},
  };
  for (const auto& c : cas) {
    sim::naviguerPage(s(ixo::vue), c.adresse);
    EXPECT_EQ(sim::bandeau(s(f)).lu, c.lu) << c.adresse;
  }
  ixo::installerAvis(f);
  ixo::montrerAvis({"Lien non ouvert", "Nom invalide : lettres, chiffres et tirets uniquement."});
  const auto avis = sim::accessoire(s(f), 1);
  EXPECT_EQ(avis.groupe, std::optional<std::string>("Avis d’ixo"));
  EXPECT_EQ(avis.lu, (std::vector<std::string>{"Lien non ouvert", "Nom invalide : lettres, chiffres et tirets uniquement.",
                                                "Fermer"}));
  ixo::fermerAvis();
}

// Un avis qui paraît est annoncé par VoiceOver, une fois, sur la fenêtre principale, sans que
// le clavier quitte la page ; sa mise à jour sur place (même numéro) ne se réannonce pas.
TEST_F(Echecs, AvisAnnonces) {
  id f = ixo::fenetre;
  ixo::installerAvis(f);
  struct Cas {
    ixo::Avis avis;
    std::vector<std::string> annonces;  // le texte de chacune, dans l’ordre
  };
  const std::vector<Cas> cas = {
      {{"Lien non ouvert", "Nom invalide."}, {"Lien non ouvert Nom invalide."}},
      {{"Téléchargement en cours", "a.pdf — 10 %", "Annuler", nullptr, 7}, {"Téléchargement en cours a.pdf — 10 %"}},
      {{"Téléchargement en cours", "a.pdf — 60 %", "Annuler", nullptr, 7}, {}},  // le même, mis à jour
      {{"Fichier enregistré dans Téléchargements", "a.pdf"}, {"Fichier enregistré dans Téléchargements a.pdf"}},
      {{"Attention", ""}, {"Attention"}},
  };
  for (const auto& c : cas) {
    const std::size_t avant = sim::annonces().size();
    ixo::montrerAvis(c.avis);
    std::vector<std::string> vues;
    for (std::size_t i = avant; i < sim::annonces().size(); ++i) {
      const sim::Annonce& a = sim::annonces()[i];
      EXPECT_EQ(a.element, s(f));
      EXPECT_EQ(a.notification, "AXAnnouncementRequested");
      EXPECT_EQ(a.priorite, 50) << "NSAccessibilityPriorityMedium";
      vues.push_back(a.texte);
    }
    EXPECT_EQ(vues, c.annonces) << c.avis.titre;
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

  // Au clavier : quand Tab sort de la page, WebKit rend la main à la fenêtre
  // (selectKeyViewFollowingView: de la vue) ; Tab et Maj+Tab font le tour par les boutons.
  const auto premier = [&] {
    id r = msg<id>(f, "firstResponder");
    if (r == ixo::vue) return std::string("page");
    return estSorteDe(s(r), sim::classeInterne("NSButton")) ? static_cast<sim::Bouton*>(s(r))->titre : "?";
  };
  msg<ixo::BOOL>(f, "makeFirstResponder:", ixo::vue);
  msg<void>(f, "selectKeyViewFollowingView:", ixo::vue);
  EXPECT_EQ(premier(), "Ouvrir dans le navigateur");
  msg<void>(f, "selectNextKeyView:", nil);
  EXPECT_EQ(premier(), "Revenir à l’instance");
  msg<void>(f, "selectNextKeyView:", nil);
  EXPECT_EQ(premier(), "page");
  msg<void>(f, "selectKeyViewPrecedingView:", ixo::vue);
  EXPECT_EQ(premier(), "Revenir à l’instance");
  msg<ixo::BOOL>(f, "makeFirstResponder:", ixo::vue);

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
  // Bandeau caché, ses boutons sont hors du tour : le clavier reste à la page.
  msg<void>(f, "selectKeyViewFollowingView:", ixo::vue);
  EXPECT_EQ(premier(), "page");

  // Notre page d’erreur pour un autre site n’a pas de bandeau : elle nomme l’hôte elle-même.
  echouer(ixo::vue, "https://partenaire.example/doc");
  sim::validerNavigation(s(ixo::vue));
  EXPECT_FALSE(sim::bandeau(s(f)).visible);
  // Le passage par le fournisseur d’identité n’est que montré : rien n’est annulé.
  EXPECT_EQ(sim::deciderAction(s(ixo::vue), sim::actionNavigation("https://login.partenaire.example/")), 1);
}

}  // namespace
