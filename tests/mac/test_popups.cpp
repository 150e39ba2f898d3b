// Fenêtres surgissantes : demandées par les pages comme WebKit les demande, à chaque
// niveau ; retitrées après chaque navigation ; fermées par leur page.
#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/mac/scenario.h"

#include "main_darwin/fenetres.h"
#include "main_darwin/navigation.h"
#include "main_darwin/recherche.h"

namespace {

using namespace scenario;

class Popups : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::fenetresPopup.clear();
    surInstance();
    ixo::fenetre = ixo::nouvelleFenetre("ixo — acme.ixo.example", {{0, 0}, {1280, 840}});
    ixo::vue = ixo::nouvelleVue(configuration(), {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "setContentView:", ixo::vue);
    sim::viderJournal();
  }
  void TearDown() override {
    ixo::fenetresPopup.clear();
    Scenario::TearDown();
  }

  static id configuration() { return msg<id>(ixo::classe("WKWebViewConfiguration"), "new"); }

  // WebKit demande une fenêtre à la vue ouvreuse, avec une configuration neuve.
  static id demander(id ouvreuse, std::string_view adresse, std::optional<double> largeur = {},
                     std::optional<double> hauteur = {}) {
    return p(sim::creerVue(s(ouvreuse), s(configuration()), sim::actionNavigation(adresse),
                           sim::caracteristiques(largeur, hauteur)));
  }

  // La fenêtre surgissante attendue autour de v : « ixo », centrée, clé, devant, à la taille.
  static void verifierPopup(id v, double largeur, double hauteur, const std::string& cas) {
    ASSERT_TRUE(v) << cas;
    ASSERT_TRUE(ixo::fenetresPopup.count(v)) << cas;
    auto* f = sim::comme<sim::Fenetre>(s(ixo::fenetresPopup[v]));
    EXPECT_EQ(f->titre, "ixo") << cas;
    EXPECT_EQ(f->contenu.size.width, largeur) << cas;
    EXPECT_EQ(f->contenu.size.height, hauteur) << cas;
    EXPECT_TRUE(f->centree) << cas;
    EXPECT_TRUE(f->visible && f->cle) << cas;
    // Dans le conteneur de la barre de recherche, premier répondeur de sa fenêtre.
    id conteneur = ixo::conteneurDe(ixo::fenetresPopup[v]);
    EXPECT_EQ(f->vueContenu.get(), s(conteneur)) << cas;
    EXPECT_EQ(msg<id>(conteneur, "contentView"), v) << cas;
    EXPECT_EQ(f->premierRepondeur, s(v)) << cas;
    EXPECT_EQ(f->delegue, s(ixo::delegue)) << cas;
    EXPECT_EQ(f->style, 15u) << cas;
    auto* vw = sim::comme<sim::VueWeb>(s(v));
    EXPECT_EQ(vw->cadre.size.width, largeur) << cas;
    EXPECT_EQ(vw->delegueUI, s(ixo::delegue)) << cas;
    EXPECT_EQ(vw->delegueNavigation, s(ixo::delegue)) << cas;
  }
};

TEST_F(Popups, DemandesDeFenetre) {
  struct Cas {
    std::string adresse;
    std::optional<double> largeur, hauteur;
    bool versNavigateur;
    double l, h;
  };
  const std::vector<Cas> table = {
      {"https://autre-site.example/doc?a=1", {}, {}, true, 0, 0},
      {"https://autre-site.example/doc", 400, 300, false, 400, 300},
      {"https://autre-site.example/doc", {}, 500, false, 560, 500},
      {"https://autre-site.example/doc", 400, {}, false, 400, 720},
      {"https://ACME.Ixo.Example/rapport", {}, {}, false, 560, 720},
      {"https://ixo.example/", {}, {}, false, 560, 720},
      {"https://ixo.example.autre-site.example/", {}, {}, true, 0, 0},
      {"pas une adresse", {}, {}, false, 560, 720},  // URL nulle
      {"", {}, {}, false, 560, 720},                 // adresse vide
  };
  for (auto& c : table) {
    ixo::oublierLimite(ixo::vue);  // chaque cas comme la première demande de la fenêtre
    const auto fenetresAvant = sim::fenetres().size();
    const auto ouvertesAvant = sim::adressesOuvertes().size();
    id v = demander(ixo::vue, c.adresse, c.largeur, c.hauteur);
    const auto ouvertes = sim::adressesOuvertes();
    if (c.versNavigateur) {
      EXPECT_FALSE(v) << c.adresse;
      EXPECT_EQ(sim::fenetres().size(), fenetresAvant) << c.adresse;
      EXPECT_EQ(std::vector<std::string>(ouvertes.begin() + ouvertesAvant, ouvertes.end()),
                std::vector<std::string>{c.adresse});
    } else {
      verifierPopup(v, c.l, c.h, c.adresse);
      EXPECT_EQ(ouvertes.size(), ouvertesAvant) << c.adresse;
    }
  }
  EXPECT_EQ(ixo::fenetresPopup.size(),
            static_cast<std::size_t>(std::count_if(table.begin(), table.end(), [](auto& c) { return !c.versNavigateur; })));
}

// Hors du service et sans taille, seules les adresses web partent au navigateur ; toute
// autre n’ouvre rien : ni le système, ni une fenêtre.
TEST_F(Popups, SeulLeWebPartAuNavigateur) {
  struct Cas {
    std::string adresse;
    bool versNavigateur;
  };
  const std::vector<Cas> table = {
      {"http://autre-site.example/page", true},
      {"https://autre-site.example/page", true},
      {"HTTPS://autre-site.example/", true},
      {"file:///Applications/Calculator.app", false},
      {"file:///etc/passwd", false},
      {"smb://serveur/partage", false},
      {"vnc://poste.example", false},
      {"ftp://depot.example/a.zip", false},
      {"schema-maison://agir?x=1", false},
      {"javascript:alert(1)", false},
      {"data:text/plain,bonjour", false},
      {"about:blank", false},  // sans hôte : hors du service, mais pas du web
  };
  for (auto& c : table) {
    ixo::oublierLimite(ixo::vue);  // chaque cas comme la première demande de la fenêtre
    const auto fenetresAvant = sim::fenetres().size();
    const auto ouvertesAvant = sim::adressesOuvertes().size();
    EXPECT_FALSE(demander(ixo::vue, c.adresse)) << c.adresse;
    EXPECT_EQ(sim::fenetres().size(), fenetresAvant) << c.adresse;
    const auto ouvertes = sim::adressesOuvertes();
    const std::vector<std::string> nouvelles(ouvertes.begin() + ouvertesAvant, ouvertes.end());
    EXPECT_EQ(nouvelles, c.versNavigateur ? std::vector<std::string>{c.adresse} : std::vector<std::string>{})
        << c.adresse;
  }
  EXPECT_TRUE(ixo::fenetresPopup.empty());
  // Une demande sans taille d’une fenêtre surgissante suit la même règle.
  id premiere = demander(ixo::vue, "https://acme.ixo.example/a");
  ASSERT_TRUE(premiere);
  EXPECT_FALSE(demander(premiere, "smb://serveur/partage"));
  EXPECT_EQ(ixo::fenetresPopup.size(), 1u);
  EXPECT_EQ(sim::adressesOuvertes().size(), 3u);

  // Des demandes en rafale vers le navigateur : une par seconde et par fenêtre.
  ixo::oublierLimite(ixo::vue);
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(demander(ixo::vue, "https://autre-site.example/" + std::to_string(i)));
  EXPECT_EQ(sim::adressesOuvertes().size(), 4u);
  EXPECT_EQ(sim::adressesOuvertes().back(), "https://autre-site.example/0");
}

TEST_F(Popups, TitreApresChaqueNavigation) {
  id v = demander(ixo::vue, "https://acme.ixo.example/rapport");
  ASSERT_TRUE(v);
  auto* f = sim::comme<sim::Fenetre>(s(ixo::fenetresPopup[v]));
  sim::comme<sim::VueWeb>(s(v))->titre = "Rapport « mars »";
  sim::finirNavigation(s(v));
  // Le titre porte toujours l’hôte : celui de la page, puis l’hôte de l’instance.
  EXPECT_EQ(f->titre, "Rapport « mars » — acme.ixo.example");
  // Une page sans titre : l’hôte seul.
  sim::comme<sim::VueWeb>(s(v))->titre = "";
  sim::finirNavigation(s(v));
  EXPECT_EQ(f->titre, "ixo — acme.ixo.example");
  // La fenêtre principale n’est pas retitrée ici.
  sim::comme<sim::VueWeb>(s(ixo::vue))->titre = "Accueil Acme";
  sim::finirNavigation(s(ixo::vue));
  EXPECT_EQ(sim::comme<sim::Fenetre>(s(ixo::fenetre))->titre, "ixo — acme.ixo.example");
}

TEST_F(Popups, FermetureParLaPage) {
  id v = demander(ixo::vue, "https://acme.ixo.example/a");
  id autre = demander(ixo::vue, "https://acme.ixo.example/b");
  ASSERT_TRUE(v && autre);
  id f = ixo::fenetresPopup[v];
  sim::fermerPage(s(v));
  // Fermée puis rendue, à la fin de l’appel de WebKit.
  EXPECT_FALSE(sim::vivant(s(f)));
  EXPECT_FALSE(ixo::fenetresPopup.count(v));
  EXPECT_TRUE(ixo::fenetresPopup.count(autre));
  EXPECT_FALSE(sim::comme<sim::Fenetre>(s(ixo::fenetresPopup[autre]))->fermee);
  // La page principale ne ferme pas la fenêtre principale ; une seconde fermeture ne fait rien.
  sim::viderJournal();
  sim::fermerPage(s(ixo::vue));
  sim::fermerPage(s(v));
  EXPECT_FALSE(sim::comme<sim::Fenetre>(s(ixo::fenetre))->fermee);
  EXPECT_TRUE(sim::journal("close").empty());
}

TEST_F(Popups, UnePopupQuiOuvreUnePopup) {
  id premiere = demander(ixo::vue, "https://acme.ixo.example/a");
  ASSERT_TRUE(premiere);
  EXPECT_FALSE(demander(premiere, "https://autre-site.example/"));
  EXPECT_EQ(sim::adressesOuvertes(), std::vector<std::string>{"https://autre-site.example/"});
  id seconde = demander(premiere, "https://autre-site.example/", 300, 200);
  verifierPopup(seconde, 300, 200, "seconde");
  EXPECT_NE(ixo::fenetresPopup[seconde], ixo::fenetresPopup[premiere]);
  sim::fermerPage(s(seconde));
  EXPECT_TRUE(ixo::fenetresPopup.count(premiere));
  EXPECT_FALSE(ixo::fenetresPopup.count(seconde));
}

// La vue rendue à WebKit est à +0 (tenue par sa fenêtre) ; fermée par sa page ou par sa
// case, la fenêtre surgissante rend fenêtre et vue, et sa page s’arrête.
TEST_F(Popups, FermeeLaFenetreEtLaVueSontRendues) {
  struct Cas {
    const char* nom;
    bool parLaCase;
  };
  for (const Cas& c : {Cas{"par sa page", false}, Cas{"par sa case", true}}) {
    id v = nil, f = nil;
    std::uint64_t numero = 0;
    {
      sim::ReserveLocale reserve;  // celle de l’appel de WebKit, vidée après lui
      v = demander(ixo::vue, "https://acme.ixo.example/fenetre");
      ASSERT_TRUE(v) << c.nom;
      f = ixo::fenetresPopup[v];
      numero = sim::comme<sim::VueWeb>(s(v))->numero;
    }
    // Seule la hiérarchie de la fenêtre tient la vue : WebKit n’en a pas reçu un +1.
    EXPECT_EQ(sim::compteReferences(s(v)), 1) << c.nom;
    sim::viderJournal();
    // L’événement de fermeture a sa réserve, comme l’appel de WebKit.
    if (c.parLaCase)
      sim::fermerFenetre(s(f));
    else
      sim::fermerPage(s(v));
    EXPECT_FALSE(ixo::fenetresPopup.count(v)) << c.nom;
    // Avant d’être rendue : plus de délégués, chargement arrêté, page déchargée.
    std::vector<std::string> envoyes;
    for (const auto& e : sim::journal())
      if (e.receveur == static_cast<const void*>(s(v))) envoyes.push_back(e.selecteur + " " +
                                                                          (e.arguments.empty() ? "" : e.arguments[0]));
    EXPECT_EQ(envoyes, (std::vector<std::string>{"setNavigationDelegate: nil", "setUIDelegate: nil", "stopLoading ",
                                                 "loadHTMLString:baseURL: \"\""}))
        << c.nom;
    // La fenêtre, puis la vue et sa page, s’en sont allées.
    EXPECT_FALSE(sim::vivant(s(f))) << c.nom;
    EXPECT_FALSE(sim::vivant(s(v))) << c.nom;
    const auto liberees = sim::vuesWebLiberees();
    EXPECT_NE(std::find(liberees.begin(), liberees.end(), numero), liberees.end()) << c.nom;
  }
}

// Une fenêtre demandée pour une adresse qu’aucune vue ne montre (mailto:, tel:…) : pas de
// vue, taille ou pas ; le schéma part au système comme un lien du cadre qui la demande.
TEST_F(Popups, SchemaSansVueNiFenetre) {
  constexpr NSInteger lien = 0, autre = -1;  // WKNavigationTypeLinkActivated, WKNavigationTypeOther
  const auto demanderDepuis = [](bool cadrePrincipal, NSInteger genre, std::string_view adresse) {
    return p(sim::creerVue(s(ixo::vue), s(configuration()), sim::actionNavigation(adresse, false, cadrePrincipal, genre),
                           sim::caracteristiques(400, 300)));
  };
  const auto fenetresAvant = sim::fenetres().size();
  // Un cadre d’une autre origine, vingt fois, avec une taille : ni fenêtre, ni messagerie.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(demanderDepuis(false, autre, "mailto:cadre@autre.test?n=" + std::to_string(i)));
  EXPECT_EQ(sim::fenetres().size(), fenetresAvant);
  EXPECT_TRUE(ixo::fenetresPopup.empty());
  EXPECT_TRUE(sim::adressesOuvertes().empty());
  // Le cadre principal sans clic : une fois, comme un lien ; aucune fenêtre.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(demanderDepuis(true, autre, "mailto:equipe@acme.fr"));
  EXPECT_EQ(sim::adressesOuvertes(), std::vector<std::string>{"mailto:equipe@acme.fr"});
  // Sur un clic (un lien mailto: visant une nouvelle fenêtre), une seconde après.
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  EXPECT_FALSE(demanderDepuis(false, lien, "tel:+33100000000"));
  EXPECT_EQ(sim::adressesOuvertes().back(), "tel:+33100000000");
  // Tout autre schéma : rien du tout.
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  EXPECT_FALSE(demanderDepuis(true, lien, "sms:+33100000000"));
  EXPECT_EQ(sim::adressesOuvertes().size(), 2u);
  EXPECT_EQ(sim::fenetres().size(), fenetresAvant);
}

// Vingt fenêtres surgissantes ouvertes par script (window.open, sans clic) qui se donnent
// elles-mêmes l’adresse tel: : elles partagent la part de la vue qui les ouvre, une seule
// part pour tout l’arbre.
TEST_F(Popups, LesSurgissantesPartagentLaLimiteDeLOuvrante) {
  constexpr NSInteger autre = -1;
  const auto demanderParScript = [](id ouvreuse) {
    return p(sim::creerVue(s(ouvreuse), s(configuration()),
                           sim::actionNavigation("https://autre-site.example/relais", false, true, autre),
                           sim::caracteristiques(200, 100)));
  };
  std::vector<id> surgies;
  for (int i = 0; i < 20; ++i) {
    id v = demanderParScript(ixo::vue);
    ASSERT_TRUE(v);
    sim::naviguerPage(s(v), "https://autre-site.example/relais");
    EXPECT_EQ(sim::deciderAction(s(v), sim::actionNavigation("tel:+33100000000", false, true, autre)), 0);
    surgies.push_back(v);
  }
  EXPECT_EQ(sim::adressesOuvertes(), std::vector<std::string>{"tel:+33100000000"});
  // Plus d’une seconde après, d’une surgissante de surgissante : toujours rien, la part
  // est prise pour l’arbre entier, et la vue principale aussi.
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  id petite = demanderParScript(surgies.back());
  ASSERT_TRUE(petite);
  sim::naviguerPage(s(petite), "https://autre-site.example/relais");
  EXPECT_EQ(sim::deciderAction(s(petite), sim::actionNavigation("tel:+33100000001", false, true, autre)), 0);
  EXPECT_EQ(sim::deciderAction(s(ixo::vue), sim::actionNavigation("tel:+33100000002", false, true, autre)), 0);
  EXPECT_EQ(sim::adressesOuvertes().size(), 1u);
  // Fermer les surgissantes ne rend rien à l’arbre.
  for (id v : surgies) sim::fermerPage(s(v));
  EXPECT_EQ(sim::deciderAction(s(ixo::vue), sim::actionNavigation("tel:+33100000003", false, true, autre)), 0);
  EXPECT_EQ(sim::adressesOuvertes().size(), 1u);
  // Une fenêtre ouverte d’un clic (un lien visant une nouvelle fenêtre) amène son document
  // par un geste : l’arbre regagne sa part.
  id cliquee = demander(ixo::vue, "https://acme.ixo.example/reunion");
  ASSERT_TRUE(cliquee);
  sim::naviguerPage(s(cliquee), "https://acme.ixo.example/reunion");
  EXPECT_EQ(sim::deciderAction(s(cliquee), sim::actionNavigation("msteams:/l/x", false, true, autre)), 0);
  EXPECT_EQ(sim::adressesOuvertes().back(), "msteams:/l/x");
}

// Le cadre principal renvoyé vers l’application de réunion : une fois ; recharger la page sans
// geste ne rend pas la part, l’ouvrir d’un clic la rend.
TEST_F(Popups, ReunionParLeCadrePrincipalUneFoisParGeste) {
  constexpr NSInteger lien = 0, autre = -1;
  const auto reunion = [] {
    return sim::deciderAction(s(ixo::vue), sim::actionNavigation("msteams:/l/meetup-join/x", false, true, autre));
  };
  const auto charger = [](std::string_view adresse, NSInteger genre) {
    EXPECT_EQ(sim::deciderAction(s(ixo::vue), sim::actionNavigation(adresse, false, true, genre)), 1);
    sim::naviguerPage(s(ixo::vue), adresse);
  };
  charger("https://acme.ixo.example/", autre);
  EXPECT_EQ(reunion(), 0);
  EXPECT_EQ(sim::adressesOuvertes().size(), 1u);
  for (int i = 0; i < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));  // la seconde passée : seule la part compte
    charger("https://acme.ixo.example/reunion", autre);              // la page se fait recharger
    EXPECT_EQ(reunion(), 0);
    EXPECT_EQ(sim::adressesOuvertes().size(), 1u) << i;
  }
  charger("https://acme.ixo.example/reunion", lien);  // l’utilisateur ouvre la page de réunion
  EXPECT_EQ(reunion(), 0);
  EXPECT_EQ(sim::adressesOuvertes().size(), 2u);
  EXPECT_EQ(sim::adressesOuvertes().back(), "msteams:/l/meetup-join/x");
}

}  // namespace
