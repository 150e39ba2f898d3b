// Les notifications des pages et le compte du Dock, par les vraies méthodes du délégué sur
// la plateforme simulée : question du système, présentation, remplacement, retrait, clic
// qui ramène la fenêtre et la page, refus des pages étrangères et des cadres intérieurs.
#include "common/demarrage.h"
#include "common/notification.h"
#include "main_darwin/fenetres.h"
#include "tests/mac/plateforme/usernotifications/usernotifications.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

const std::string acme = "acme.ixo.example";

class Notifications : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
    existants_ = {acme};
  }
  void TearDown() override {
    ixo::fenetresPopup.clear();
    Scenario::TearDown();
  }

  void derouler(std::vector<std::function<void()>> etapes) { ASSERT_EQ(lancer({}, std::move(etapes)), EXIT_SUCCESS); }

  // Le cadre qui poste : principal ou non, avec l’origine de son document.
  static sim::id cadre(const std::string& hote, bool principal = true, const std::string& protocole = "https") {
    return sim::infoCadre(principal, sim::origine(hote, protocole), protocole + "://" + hote + "/");
  }
  // Le pont poste toujours une chaîne, signée du secret pour la vue principale.
  static void poster(id v, std::string_view corps, sim::id c) {
    ASSERT_TRUE(sim::posterMessage(s(v), "ixo", sim::chaine(signe(corps)), c));
  }
  // Sans le script vide du lancement, qui ne fait que réveiller le processus web.
  static std::vector<std::string> scripts(id v) {
    auto tous = sim::comme<sim::VueWeb>(s(v))->scripts;
    std::erase(tous, std::string(ixo::scriptReveil));
    return tous;
  }
  static std::string dernierScript(id v) {
    auto tous = scripts(v);
    return tous.empty() ? "" : tous.back();
  }
  static id popup(const std::string& adresse) {
    // Celle que WebKit passe : tirée de la vue ouvrante, même contrôleur de contenu.
    id configuration = msg<id>(ixo::vue, "configuration");
    return p(sim::creerVue(s(ixo::vue), s(configuration), sim::actionNavigation(adresse),
                           sim::caracteristiques(400.0, 300.0)));
  }
  static sim::Application* application() { return sim::comme<sim::Application>(sim::application()); }
};

TEST_F(Notifications, DemandeAccordPresentationClic) {
  std::string id;
  derouler({
      [] {
        poster(ixo::vue, R"({"id":3,"method":"notifDemander","params":[]})", cadre(acme));
        // La question du système, une seule fois, pour alerte, son et pastille.
        EXPECT_EQ(sim::questionsEnAttente(), 1u);
        EXPECT_EQ(sim::optionsDemandees(), std::vector<NSUInteger>{7});
        // Une seconde demande pendant la question ne la repose pas.
        poster(ixo::vue, R"({"id":4,"method":"notifDemander","params":[]})", cadre(acme));
        EXPECT_EQ(sim::questionsEnAttente(), 1u);
        EXPECT_TRUE(scripts(ixo::vue).empty());
        // Le système répond sur un autre fil ; la réponse passe par le fil principal.
        ASSERT_TRUE(sim::repondreAutorisation(true));
      },
      [&] {
        EXPECT_EQ(scripts(ixo::vue), (std::vector<std::string>{"window.__ixo&&window.__ixo.res(3,true,\"granted\")",
                                                               "window.__ixo&&window.__ixo.res(4,true,\"granted\")"}));
        EXPECT_EQ(lire(dossierAppli() / "notifications.json"), "{\n  \"" + acme + "\": \"autorisees\"\n}\n");
        poster(ixo::vue, R"({"id":0,"method":"notifMontrer","params":[1,"Nouveau message","Léa : on se voit à 14 h ?","",""]})",
               cadre(acme));
        auto montrees = sim::notificationsMontrees();
        ASSERT_EQ(montrees.size(), 1u);
        id = montrees.begin()->first;
        EXPECT_EQ(montrees.begin()->second,
                  (sim::NotificationMontree{"acme", "Nouveau message", "Léa : on se voit à 14 h ?", acme, true}));
        // ixo au premier plan : la notification se montre quand même (bannière, liste, son).
        EXPECT_EQ(sim::presenterNotification(id), std::optional<NSUInteger>(2 | 8 | 16));
        // L’utilisateur est passé à une autre application.
        application()->activee = false;
        sim::comme<sim::Fenetre>(s(ixo::fenetre))->cle = false;
        sim::viderJournal();
        ASSERT_TRUE(sim::cliquerNotification(id));
        // Le clic arrive sur un fil du système : rien n’a touché aux fenêtres avant la boucle.
        EXPECT_FALSE(application()->activee);
        EXPECT_FALSE(sim::comme<sim::Fenetre>(s(ixo::fenetre))->cle);
        EXPECT_EQ(sim::livrerTout(), 1u);
        EXPECT_TRUE(application()->activee);
        EXPECT_TRUE(sim::comme<sim::Fenetre>(s(ixo::fenetre))->cle);
        EXPECT_EQ(dernierScript(ixo::vue), "window.__ixoNotifClic&&window.__ixoNotifClic(1)");
        EXPECT_TRUE(sim::notificationsMontrees().empty());
      },
  });
  // Relancé : la réponse est retenue, pas de nouvelle question, la page l’apprend.
  sim::reinitialiser();
  derouler({[] {
    poster(ixo::vue, R"({"id":5,"method":"notifEtat","params":[]})", cadre(acme));
    poster(ixo::vue, R"({"id":6,"method":"notifDemander","params":[]})", cadre(acme));
    EXPECT_EQ(sim::questionsEnAttente(), 0u);
    EXPECT_EQ(scripts(ixo::vue), (std::vector<std::string>{"window.__ixo&&window.__ixo.res(5,true,\"granted\")",
                                                           "window.__ixo&&window.__ixo.res(6,true,\"granted\")"}));
  }});
  EXPECT_EQ(lire(fichierConfig()), "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\"\n  ]\n}");
}

TEST_F(Notifications, TagFermetureSilenceEtRefus) {
  ASSERT_TRUE(ixo::retenirReponse(acme, true));
  ASSERT_TRUE(ixo::retenirReponse("beta.ixo.example", false));
  derouler({[] {
    poster(ixo::vue, R"({"method":"notifMontrer","params":[1,"Fil","premier","fil-7",""]})", cadre(acme));
    poster(ixo::vue, R"({"method":"notifMontrer","params":[2,"Fil","second","fil-7",""]})", cadre(acme));
    poster(ixo::vue, R"({"method":"notifMontrer","params":[3,"Rappel","sans bruit","","",true]})", cadre(acme));
    auto montrees = sim::notificationsMontrees();
    ASSERT_EQ(montrees.size(), 2u);  // le même tag remplace sur place
    std::map<std::string, std::string> parCorps;
    for (auto& [i, n] : montrees) parCorps[n.corps] = i;
    ASSERT_TRUE(parCorps.count("second") && parCorps.count("sans bruit"));
    EXPECT_FALSE(montrees[parCorps["sans bruit"]].son);
    EXPECT_TRUE(montrees[parCorps["second"]].son);
    // close() de la page : retirée du centre. La 1 a été remplacée, la fermer ne retire rien.
    poster(ixo::vue, R"({"method":"notifFermer","params":[1]})", cadre(acme));
    EXPECT_TRUE(sim::identifiantsRetires().empty());
    poster(ixo::vue, R"({"method":"notifFermer","params":[2]})", cadre(acme));
    EXPECT_EQ(sim::identifiantsRetires(), std::vector<std::string>{parCorps["second"]});
    EXPECT_EQ(sim::notificationsMontrees().size(), 1u);
    // Une autre instance (même refusée par l’utilisateur) ou une page hors du service : ni
    // question, ni notification, ni réponse.
    const auto avant = scripts(ixo::vue).size();
    for (const auto& [hote, protocole] : std::vector<std::pair<std::string, std::string>>{
             {"beta.ixo.example", "https"}, {"ailleurs.example", "https"}, {acme, "http"}}) {
      poster(ixo::vue, R"({"method":"notifMontrer","params":[9,"x","y","",""]})", cadre(hote, true, protocole));
      poster(ixo::vue, R"({"id":8,"method":"notifDemander","params":[]})", cadre(hote, true, protocole));
    }
    EXPECT_EQ(sim::notificationsMontrees().size(), 1u);
    EXPECT_EQ(sim::questionsEnAttente(), 0u);
    EXPECT_EQ(scripts(ixo::vue).size(), avant);
  }});
}

TEST_F(Notifications, CadreInterieurEtRafaleIgnores) {
  ASSERT_TRUE(ixo::retenirReponse(acme, true));
  derouler({[] {
    // Un cadre intérieur, même de l’instance : ses messages ne sont pas écoutés.
    poster(ixo::vue, R"({"id":2,"method":"notifDemander","params":[]})", cadre(acme, false));
    poster(ixo::vue, R"({"method":"notifMontrer","params":[1,"x","y","",""]})", cadre(acme, false));
    poster(ixo::vue, R"({"method":"badge","params":[4]})", cadre(acme, false));
    EXPECT_TRUE(scripts(ixo::vue).empty());
    EXPECT_TRUE(sim::notificationsMontrees().empty());
    EXPECT_EQ(sim::etiquetteDock(), std::nullopt);
    EXPECT_TRUE(sim::journal("dockTile").empty());
    // Une page qui répète : bornée à dix par rafale.
    for (int i = 1; i <= 30; ++i)
      poster(ixo::vue, R"({"method":"notifMontrer","params":[)" + std::to_string(i) + R"(,"x","y","",""]})",
             cadre(acme));
    EXPECT_EQ(sim::notificationsMontrees().size(), ixo::RegistreNotifications::rafaleMax);
  }});
}

TEST_F(Notifications, PastilleDuDock) {
  derouler({
      [] {
        // Le titre compte tant que la page ne se sert pas de setAppBadge.
        sim::comme<sim::VueWeb>(s(ixo::vue))->titre = "(3) Boîte de réception";
        sim::finirNavigation(s(ixo::vue));
        EXPECT_EQ(sim::etiquetteDock(), std::optional<std::string>("3"));
        // Le titre change sans navigation : le script de la page le dit par le pont.
        poster(ixo::vue, R"({"method":"titre","params":["(5) Boîte de réception"]})", cadre(acme));
        EXPECT_EQ(sim::etiquetteDock(), std::optional<std::string>("5"));
        poster(ixo::vue, R"({"method":"titre","params":["(9) Boîte"]})", cadre("ailleurs.example"));
        poster(ixo::vue, R"({"method":"titre","params":["(9) Boîte"]})", cadre(acme, false));
        EXPECT_EQ(sim::etiquetteDock(), std::optional<std::string>("5"));
        poster(ixo::vue, R"({"method":"badge","params":[12]})", cadre(acme));
        EXPECT_EQ(sim::etiquetteDock(), std::optional<std::string>("12"));
        poster(ixo::vue, R"({"method":"titre","params":["(6) Boîte"]})", cadre(acme));  // l’API l’emporte
        sim::finirNavigation(s(ixo::vue));  // le titre ne l’emporte plus
        EXPECT_EQ(sim::etiquetteDock(), std::optional<std::string>("12"));
        poster(ixo::vue, R"({"method":"badge","params":[]})", cadre(acme));
        EXPECT_EQ(sim::etiquetteDock(), std::optional<std::string>("•"));
        // Répété : le Dock n’est pas touché à nouveau.
        sim::viderJournal();
        poster(ixo::vue, R"({"method":"badge","params":[]})", cadre(acme));
        EXPECT_TRUE(sim::journal("setBadgeLabel:").empty());
        // Une page étrangère, un nombre faux : rien ne change.
        poster(ixo::vue, R"({"method":"badge","params":[5]})", cadre("ailleurs.example"));
        poster(ixo::vue, R"({"method":"badge","params":[-1]})", cadre(acme));
        EXPECT_EQ(sim::etiquetteDock(), std::optional<std::string>("•"));
        // clearAppBadge : l’étiquette est retirée (nil).
        poster(ixo::vue, R"({"method":"badge","params":[0]})", cadre(acme));
        EXPECT_EQ(sim::etiquetteDock(), std::nullopt);
        EXPECT_EQ(sim::journal("setBadgeLabel:").back().texte(), "-[NSDockTile setBadgeLabel:] nil");
        // Une fenêtre surgissante ne touche pas au compte.
        id v = popup("https://" + acme + "/fil");
        poster(v, R"({"method":"badge","params":[8]})", cadre(acme));
        EXPECT_EQ(sim::etiquetteDock(), std::nullopt);
      },
  });
}

TEST_F(Notifications, FenetreSurgissanteDuService) {
  ASSERT_TRUE(ixo::retenirReponse(acme, true));
  derouler({[] {
    id v = popup("https://" + acme + "/appel");
    ASSERT_TRUE(ixo::fenetresPopup.count(v));
    poster(v, R"({"id":2,"method":"notifEtat","params":[]})", cadre(acme));
    EXPECT_EQ(dernierScript(v), "window.__ixo&&window.__ixo.res(2,true,\"granted\")");
    EXPECT_TRUE(scripts(ixo::vue).empty());  // la réponse va à la fenêtre qui a demandé
    // Rien d’autre n’est permis à la fenêtre surgissante.
    poster(v, R"({"method":"changer","params":[]})", cadre(acme));
    EXPECT_TRUE(sim::journal("loadHTMLString:baseURL:").empty());
    poster(v, R"({"method":"notifMontrer","params":[4,"Appel","Léa vous appelle","",""]})", cadre(acme));
    auto montrees = sim::notificationsMontrees();
    ASSERT_EQ(montrees.size(), 1u);
    // Le clic ramène la fenêtre surgissante, pas la principale.
    sim::comme<sim::Fenetre>(s(ixo::fenetresPopup[v]))->cle = false;
    sim::comme<sim::Fenetre>(s(ixo::fenetre))->cle = true;
    ASSERT_TRUE(sim::cliquerNotification(montrees.begin()->first));
    sim::livrerTout();
    EXPECT_EQ(sim::fenetreCle(), s(ixo::fenetresPopup[v]));
    EXPECT_EQ(dernierScript(v), "window.__ixoNotifClic&&window.__ixoNotifClic(4)");
    // Fermée par sa page : ses notifications partent avec elle.
    poster(v, R"({"method":"notifMontrer","params":[5,"Appel","encore","",""]})", cadre(acme));
    sim::fermerPage(s(v));
    EXPECT_TRUE(sim::notificationsMontrees().empty());
  }});
}

// L’exécutable lancé seul, hors d’ixo.app : le paquet principal n’a pas d’identifiant et
// le système lèverait une exception ; le centre n’est pas même demandé.
TEST_F(Notifications, SansIdentifiantDePaquetToutEstRefuse) {
  sim::identifiantPaquet(std::nullopt);
  derouler({[] {
    poster(ixo::vue, R"({"id":3,"method":"notifDemander","params":[]})", cadre(acme));
    EXPECT_EQ(dernierScript(ixo::vue), "window.__ixo&&window.__ixo.res(3,true,\"denied\")");
    EXPECT_EQ(sim::questionsEnAttente(), 0u);
  }});
  EXPECT_TRUE(sim::journal("currentNotificationCenter").empty());
  // Une fois pour le centre, une fois pour les réglages de l’administrateur (le domaine des
  // préférences imposées), qui s’en passent de même.
  EXPECT_EQ(sim::journal("bundleIdentifier").size(), 2u);
}

TEST_F(Notifications, SansCentreDeNotifications) {
  sim::masquerClasse("UNUserNotificationCenter");
  derouler({[] {
    poster(ixo::vue, R"({"id":3,"method":"notifDemander","params":[]})", cadre(acme));
    // Refus aussitôt, rien n’attend, rien n’est retenu.
    EXPECT_EQ(dernierScript(ixo::vue), "window.__ixo&&window.__ixo.res(3,true,\"denied\")");
    EXPECT_EQ(sim::questionsEnAttente(), 0u);
  }});
  EXPECT_FALSE(std::filesystem::exists(dossierAppli() / "notifications.json"));
}

// Un refus se lève dans le menu ixo : l’élément nomme l’instance affichée, sa coche suit la
// réponse retenue, le système est consulté avant un oui, et la page l’apprend sans rechargement.
TEST_F(Notifications, RefusLeveParLeMenu) {
  ecrire(dossierAppli() / "notifications.json", "{\"" + acme + "\": \"refusees\"}");
  const std::string oui = ixo::scriptEtatNotifications(true);
  const std::string non = ixo::scriptEtatNotifications(false);
  const std::string titre = "Notifications de « acme »";
  sim::id element = nullptr;
  auto etat = [&] { return msg<NSInteger>(p(element), "state"); };
  auto titreElement = [&] { return ixo::texteDe(msg<id>(p(element), "title")); };
  derouler({
      [&] {
        element = sim::elementParAction("notificationsInstance:");
        ASSERT_TRUE(element);
        // AppKit valide l’élément quand le menu s’ouvre : actif, décoché, au nom de l’instance.
        EXPECT_TRUE(sim::validerElement(element));
        EXPECT_EQ(titreElement(), titre);
        EXPECT_EQ(etat(), 0);
        ASSERT_TRUE(sim::choisirMenu({"ixo", titre}));
        // Le système d’abord : rien n’est retenu avant sa réponse.
        EXPECT_EQ(sim::questionsEnAttente(), 1u);
        EXPECT_EQ(lire(dossierAppli() / "notifications.json"), "{\"" + acme + "\": \"refusees\"}");
        ASSERT_TRUE(sim::repondreAutorisation(true));
      },
      [&] {
        EXPECT_EQ(lire(dossierAppli() / "notifications.json"), "{\n  \"" + acme + "\": \"autorisees\"\n}\n");
        EXPECT_EQ(dernierScript(ixo::vue), oui);
        EXPECT_TRUE(sim::validerElement(element));
        EXPECT_EQ(etat(), 1);
        // Retirer l’autorisation ne demande rien au système : retenu tout de suite.
        ASSERT_TRUE(sim::choisirMenu({"ixo", titre}));
        EXPECT_EQ(sim::questionsEnAttente(), 0u);
        EXPECT_EQ(lire(dossierAppli() / "notifications.json"), "{\n  \"" + acme + "\": \"refusees\"\n}\n");
        EXPECT_EQ(dernierScript(ixo::vue), non);
        EXPECT_TRUE(sim::validerElement(element));
        EXPECT_EQ(etat(), 0);
        // Le système refuse (coupé dans ses réglages) : rien ne change, l’utilisateur sait où aller.
        sim::reponses().alertes = {1000};
        ASSERT_TRUE(sim::choisirMenu({"ixo", titre}));
        ASSERT_TRUE(sim::repondreAutorisation(false));
      },
      [&] {
        EXPECT_EQ(lire(dossierAppli() / "notifications.json"), "{\n  \"" + acme + "\": \"refusees\"\n}\n");
        EXPECT_EQ(dernierScript(ixo::vue), non);
        const auto alertes = sim::alertesMontrees();
        ASSERT_EQ(alertes.size(), 1u);
        EXPECT_EQ(alertes[0].message, "Notifications coupées sur ce Mac");
        EXPECT_EQ(alertes[0].informatif,
                  "Autorisez ixo dans Réglages Système, rubrique Notifications, puis choisissez de nouveau « " + titre +
                      " » dans le menu ixo.");
        EXPECT_EQ(alertes[0].boutons, std::vector<std::string>{"OK"});
        // Sur l’accueil, pas d’instance : grisé, sans nom, et choisi quand même il ne fait rien.
        ixo::afficherAccueil();
        EXPECT_FALSE(sim::validerElement(element));
        EXPECT_EQ(titreElement(), "Notifications");
        EXPECT_EQ(etat(), 0);
        EXPECT_FALSE(sim::choisirMenu({"ixo", "Notifications"}));
        EXPECT_EQ(sim::questionsEnAttente(), 0u);
      },
  });
}

}  // namespace
