// Recherche dans la page, impression et zoom gardé par instance, par les menus réels.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/impression.h"
#include "common/zoom_memoire.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/menus.h"
#include "main_darwin/recherche.h"
#include "main_darwin/zoom.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

constexpr NSUInteger cmd = 0x100000;
constexpr NSUInteger cmdMaj = 0x120000;

class Outils : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::fenetresPopup.clear();
    ixo::appli = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
    msg<void>(ixo::appli, "setDelegate:", ixo::delegue);
    ixo::htmlAccueil = "<p>accueil</p>";
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    ixo::vue = nouvelleVue({1280, 840});
    ixo::installerRecherche(ixo::fenetre, ixo::vue, {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "makeKeyAndOrderFront:", nil);
    ixo::construireMenus();
    sim::viderJournal();
  }
  void TearDown() override {
    ixo::zoomInstance("");
    ixo::fenetresPopup.clear();
    Scenario::TearDown();
  }
  static id nouvelleVue(ixo::NSSize taille) {
    return ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, taille});
  }
  // Une fenêtre surgissante au premier plan, connue de la coquille comme les vraies.
  static std::pair<id, id> popupDevant() {
    id f = ixo::nouvelleFenetre("surgie", {{0, 0}, {400, 300}});
    id v = nouvelleVue({400, 300});
    ixo::installerRecherche(f, v, {{0, 0}, {400, 300}});
    msg<void>(f, "makeKeyAndOrderFront:", nil);
    ixo::fenetresPopup[v] = f;
    return {v, f};
  }
  static sim::VueWeb* vueSim(id v) { return sim::comme<sim::VueWeb>(s(v)); }
  std::filesystem::path fichierZoom() const { return dossierAppli() / "zoom.json"; }

  // Le chercheur de la fenêtre : ce qu’il a reçu de la coquille.
  static sim::Chercheur* chercheurDe(id v) {
    for (sim::id c : sim::chercheurs())
      if (sim::comme<sim::Chercheur>(c)->client == s(v)) return sim::comme<sim::Chercheur>(c);
    return nullptr;
  }
};

// La vue web n’est que le client : les éléments partent le long de la chaîne des
// répondeurs jusqu’au délégué, qui passe leur étiquette au chercheur de la fenêtre clé.
TEST_F(Outils, RechercheParLeChercheurDeLaFenetreCle) {
  EXPECT_FALSE(ixo::repond(ixo::vue, "performTextFinderAction:"));
  sim::Chercheur* principal = chercheurDe(ixo::vue);
  ASSERT_NE(principal, nullptr);
  id conteneur = ixo::conteneurDe(ixo::fenetre);
  ASSERT_TRUE(conteneur);
  EXPECT_EQ(principal->conteneur, s(conteneur));
  EXPECT_TRUE(principal->incrementale);
  EXPECT_EQ(sim::comme<sim::Fenetre>(s(ixo::fenetre))->vueContenu.get(), s(conteneur));
  EXPECT_EQ(msg<id>(conteneur, "contentView"), ixo::vue);
  EXPECT_TRUE(ixo::vrai(ixo::classe("IxoConteneurRecherche"), "conformsToProtocol:",
                        reinterpret_cast<id>(ixo::protocole("NSTextFinderBarContainer"))));

  EXPECT_TRUE(sim::raccourci("f", cmd));
  EXPECT_TRUE(sim::raccourci("g", cmd));
  EXPECT_TRUE(sim::raccourci("g", cmdMaj));
  EXPECT_TRUE(sim::choisirMenu({"Édition", "Rechercher le suivant"}));
  EXPECT_EQ(principal->actions, (std::vector<NSInteger>{1, 2, 3, 2}));
  // La barre montrée au-dessus de la page, dans le conteneur.
  EXPECT_TRUE(ixo::vrai(conteneur, "isFindBarVisible"));
  id barre = msg<id>(conteneur, "findBarView");
  ASSERT_TRUE(barre);
  EXPECT_EQ(msg<id>(barre, "superview"), conteneur);
  const std::string nomBarre = sim::decrire(s(barre)), nomVue = sim::decrire(s(ixo::vue)),
                    nomConteneur = sim::decrire(s(conteneur));
  auto contraintes = sim::contraintesActives(s(ixo::vue));
  EXPECT_NE(std::find(contraintes.begin(), contraintes.end(), "haut " + nomVue + " = bas " + nomBarre),
            contraintes.end());
  // Cachée : la page reprend toute la hauteur.
  msg<void>(conteneur, "setFindBarVisible:", ixo::NO);
  EXPECT_FALSE(msg<id>(barre, "superview"));
  contraintes = sim::contraintesActives(s(ixo::vue));
  EXPECT_NE(std::find(contraintes.begin(), contraintes.end(), "haut " + nomVue + " = haut " + nomConteneur),
            contraintes.end());

  // Une fenêtre surgissante devant : son propre chercheur.
  auto [vuePopup, f] = popupDevant();
  (void)f;
  EXPECT_TRUE(sim::raccourci("f", cmd));
  ASSERT_NE(chercheurDe(vuePopup), nullptr);
  EXPECT_EQ(chercheurDe(vuePopup)->actions, (std::vector<NSInteger>{1}));
  EXPECT_EQ(principal->actions.size(), 4u);
}

// Une fenêtre sans chercheur devant : l’élément est grisé (validateMenuItem:), rien ne part.
TEST_F(Outils, SansChercheurLaRechercheEstGrisee) {
  id f = ixo::nouvelleFenetre("nue", {{0, 0}, {400, 300}});
  id v = nouvelleVue({400, 300});
  msg<void>(f, "setContentView:", v);
  msg<ixo::BOOL>(f, "makeFirstResponder:", v);
  msg<void>(f, "makeKeyAndOrderFront:", nil);
  EXPECT_FALSE(sim::raccourci("f", cmd));
  EXPECT_FALSE(sim::raccourci("g", cmd));
  EXPECT_TRUE(chercheurDe(ixo::vue)->actions.empty());
  // Les autres actions du délégué restent permises.
  EXPECT_TRUE(sim::raccourci("0", cmd));
}

TEST_F(Outils, EtiquettesEnvoyeesALaConstruction) {
  sim::viderJournal();
  ixo::construireMenus();
  std::vector<std::pair<std::string, std::string>> vues;
  for (auto& e : sim::journal("setTag:"))
    vues.emplace_back(sim::comme<sim::ElementMenu>(static_cast<sim::id>(const_cast<void*>(e.receveur)))->titre,
                      e.arguments[0]);
  EXPECT_EQ(vues, (std::vector<std::pair<std::string, std::string>>{
                      {"Rechercher\u2026", "1"}, {"Rechercher le suivant", "2"}, {"Rechercher le précédent", "3"}}));
}

TEST_F(Outils, ImpressionDeLaFenetreDevant) {
  EXPECT_TRUE(sim::raccourci("p", cmd));
  auto lancees = sim::impressionsLancees();
  ASSERT_EQ(lancees.size(), 1u);
  EXPECT_EQ(lancees[0].vue, s(ixo::vue));
  EXPECT_EQ(lancees[0].fenetre, s(ixo::fenetre));
  EXPECT_EQ(lancees[0].delegue, s(ixo::delegue));
  EXPECT_STREQ(sim::sel_getName(lancees[0].selecteur), "printOperationDidRun:success:contextInfo:");
  EXPECT_EQ(lancees[0].contexte, nullptr);
  // La vue d’impression a la taille d’une page A4 quand l’opération part : pas de feuille blanche.
  EXPECT_EQ(lancees[0].cadre.size.width, 595);
  EXPECT_EQ(lancees[0].cadre.size.height, 842);
  // Les infos partagées, passées telles quelles à la vue.
  auto appels = sim::journal("printOperationWithPrintInfo:");
  ASSERT_EQ(appels.size(), 1u);
  EXPECT_EQ(appels[0].receveur, static_cast<const void*>(s(ixo::vue)));

  // Une boîte à la fois, pour toute l’application.
  auto [vuePopup, fenetrePopup] = popupDevant();
  EXPECT_TRUE(sim::choisirMenu({"ixo", "Imprimer\u2026"}));
  EXPECT_EQ(sim::impressionsLancees().size(), 1u);
  sim::finirImpression(0, true);
  EXPECT_TRUE(sim::choisirMenu({"ixo", "Imprimer\u2026"}));
  lancees = sim::impressionsLancees();
  ASSERT_EQ(lancees.size(), 2u);
  EXPECT_EQ(lancees[1].vue, s(vuePopup));
  EXPECT_EQ(lancees[1].fenetre, s(fenetrePopup));
}

TEST_F(Outils, ImpressionAbsenteDuSystemeRienNeSOuvre) {
  sim::retirerMethode("WKWebView", "printOperationWithPrintInfo:");
  EXPECT_TRUE(sim::raccourci("p", cmd));
  EXPECT_TRUE(sim::impressionsLancees().empty());
  EXPECT_TRUE(sim::journal("sharedPrintInfo").empty());
}

// window.print() de la page : le panneau de sa fenêtre, un seul à la fois ; la page ne le
// rouvre pas aussitôt refermé, le menu si.
TEST_F(Outils, WindowPrintDeLaPageBorne) {
  const auto poster = [](id v) {
    return sim::posterMessage(s(v), "ixo", sim::chaine(R"({"method":"imprimer"})"));
  };
  for (id v : {ixo::vue}) {
    id controleur = msg<id>(msg<id>(v, "configuration"), "userContentController");
    msg<void>(controleur, "addScriptMessageHandler:name:", ixo::delegue, ixo::nsStr("ixo"));
  }
  auto [vuePopup, fenetrePopup] = popupDevant();
  id controleur = msg<id>(msg<id>(vuePopup, "configuration"), "userContentController");
  msg<void>(controleur, "addScriptMessageHandler:name:", ixo::delegue, ixo::nsStr("ixo"));

  ASSERT_TRUE(poster(vuePopup));
  auto lancees = sim::impressionsLancees();
  ASSERT_EQ(lancees.size(), 1u);
  EXPECT_EQ(lancees[0].vue, s(vuePopup));
  EXPECT_EQ(lancees[0].fenetre, s(fenetrePopup));
  EXPECT_EQ(lancees[0].delegue, s(ixo::delegue));
  EXPECT_STREQ(sim::sel_getName(lancees[0].selecteur), "printOperationDidRun:success:contextInfo:");
  // Déjà ouvert : ni la page ni le menu n’en ouvrent un second.
  ASSERT_TRUE(poster(ixo::vue));
  EXPECT_TRUE(sim::raccourci("p", cmd));
  EXPECT_EQ(sim::impressionsLancees().size(), 1u);
  sim::finirImpression(0, false);
  // Aussitôt refermé : la page attend, le menu non.
  ASSERT_TRUE(poster(ixo::vue));
  EXPECT_EQ(sim::impressionsLancees().size(), 1u);
  msg<void>(ixo::fenetre, "makeKeyAndOrderFront:", nil);
  EXPECT_TRUE(sim::raccourci("p", cmd));
  lancees = sim::impressionsLancees();
  ASSERT_EQ(lancees.size(), 2u);
  EXPECT_EQ(lancees[1].vue, s(ixo::vue));
  EXPECT_EQ(lancees[1].fenetre, s(ixo::fenetre));
  sim::finirImpression(1, true);
  EXPECT_TRUE(sim::raccourci("p", cmd));
  EXPECT_EQ(sim::impressionsLancees().size(), 3u);
}

// Une page qui rappelle window.print() dès qu’on referme : deux boîtes refermées sans
// imprimer, puis plus rien de ce document ; la page suivante et le menu, si.
TEST_F(Outils, WindowPrintDeuxRefusParDocument) {
  id controleur = msg<id>(msg<id>(ixo::vue, "configuration"), "userContentController");
  msg<void>(controleur, "addScriptMessageHandler:name:", ixo::delegue, ixo::nsStr("ixo"));
  const auto poster = [] { return sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(R"({"method":"imprimer"})")); };
  const auto attendreLaPage = [] {
    std::this_thread::sleep_for(ixo::LimiteImpression::intervallePage + std::chrono::milliseconds(50));
  };
  sim::naviguerPage(s(ixo::vue), "https://acme.ixo.example/");
  ASSERT_TRUE(poster());
  ASSERT_EQ(sim::impressionsLancees().size(), 1u);
  sim::finirImpression(0, false);
  attendreLaPage();
  ASSERT_TRUE(poster());
  ASSERT_EQ(sim::impressionsLancees().size(), 2u);
  sim::finirImpression(1, false);
  attendreLaPage();
  ASSERT_TRUE(poster());
  EXPECT_EQ(sim::impressionsLancees().size(), 2u);  // le délai passé : seuls les refus comptent
  // Le menu, toujours ; sa boîte refermée ne compte pas pour la page.
  EXPECT_TRUE(sim::raccourci("p", cmd));
  ASSERT_EQ(sim::impressionsLancees().size(), 3u);
  sim::finirImpression(2, false);
  // Un nouveau document dans la vue : ses window.print() ouvrent de nouveau.
  attendreLaPage();
  sim::naviguerPage(s(ixo::vue), "https://acme.ixo.example/");
  ASSERT_TRUE(poster());
  EXPECT_EQ(sim::impressionsLancees().size(), 4u);
  // Imprimée, elle ne compte pas comme un refus.
  sim::finirImpression(3, true);
  attendreLaPage();
  ASSERT_TRUE(poster());
  EXPECT_EQ(sim::impressionsLancees().size(), 5u);
}

// ⌘ + molette et pincement au-dessus de la fenêtre principale, dans les bornes du menu ;
// le pincement n’est gardé qu’à la fin du geste ; ailleurs, l’événement suit son cours.
TEST_F(Outils, MoletteEtPincementDansLesBornes) {
  ixo::surveillerGestesZoom();
  ixo::surveillerGestesZoom();  // posé de nouveau : un seul moniteur
  EXPECT_EQ(sim::moniteursLocaux(), 1u);
  ixo::naviguer("acme");
  const auto zoom = [] { return vueSim(ixo::vue)->zoom; };
  EXPECT_TRUE(sim::molette(s(ixo::fenetre), 1.0, 0));  // sans ⌘ : la page défile
  EXPECT_EQ(zoom(), 1.0);
  EXPECT_FALSE(sim::molette(s(ixo::fenetre), 1.0, cmd));
  EXPECT_DOUBLE_EQ(zoom(), 1.1);
  EXPECT_FALSE(sim::molette(s(ixo::fenetre), -1.0, cmd, false, true));  // défilement naturel : même geste
  EXPECT_DOUBLE_EQ(zoom(), 1.2);
  EXPECT_FALSE(sim::molette(s(ixo::fenetre), -20.0, cmd, true));  // pavé : un demi-cran, rien encore
  EXPECT_DOUBLE_EQ(zoom(), 1.2);
  EXPECT_FALSE(sim::molette(s(ixo::fenetre), -20.0, cmd, true));
  EXPECT_DOUBLE_EQ(zoom(), 1.1);
  EXPECT_DOUBLE_EQ(ixo::zoomMemorise("acme"), 1.1);

  EXPECT_FALSE(sim::pincer(s(ixo::fenetre), 0.5, 1));  // NSEventPhaseBegan
  EXPECT_DOUBLE_EQ(zoom(), 1.65);
  EXPECT_FALSE(sim::pincer(s(ixo::fenetre), 5.0, 4));  // NSEventPhaseChanged : plafond
  EXPECT_DOUBLE_EQ(zoom(), 3.0);
  EXPECT_DOUBLE_EQ(ixo::zoomMemorise("acme"), 1.1);  // pas au milieu du geste
  EXPECT_FALSE(sim::pincer(s(ixo::fenetre), 0.0, 8));  // NSEventPhaseEnded
  EXPECT_DOUBLE_EQ(ixo::zoomMemorise("acme"), 3.0);
  EXPECT_FALSE(sim::pincer(s(ixo::fenetre), -0.99, 0));  // hors d’un geste : plancher, gardé
  EXPECT_DOUBLE_EQ(zoom(), 0.5);
  EXPECT_DOUBLE_EQ(ixo::zoomMemorise("acme"), 0.5);

  // Une fenêtre surgissante n’est jamais zoomée : ses événements passent.
  auto [vuePopup, fenetrePopup] = popupDevant();
  EXPECT_TRUE(sim::molette(s(fenetrePopup), 1.0, cmd));
  EXPECT_TRUE(sim::pincer(s(fenetrePopup), 0.5, 0));
  EXPECT_EQ(vueSim(vuePopup)->zoom, 1.0);
  EXPECT_DOUBLE_EQ(zoom(), 0.5);
}

TEST_F(Outils, GestesSansZoomDePagePassent) {
  sim::retirerMethode("WKWebView", "setPageZoom:");
  ixo::surveillerGestesZoom();
  EXPECT_TRUE(sim::molette(s(ixo::fenetre), 1.0, cmd));
  EXPECT_TRUE(sim::pincer(s(ixo::fenetre), 0.5, 0));
}

TEST_F(Outils, ZoomGardeParInstanceEtRenduANaviguer) {
  const std::string config = "{\n  \"last\": \"acme\",\n  \"recents\": null\n}";
  ecrire(fichierConfig(), config);
  ixo::naviguer("acme");
  EXPECT_EQ(vueSim(ixo::vue)->zoom, 1.0);
  EXPECT_TRUE(sim::raccourci("+", cmd));
  EXPECT_TRUE(sim::raccourci("+", cmd));
  EXPECT_EQ(lire(fichierZoom()), "{\n  \"acme\": 1.2\n}");
  // Une autre instance part de la taille réelle et garde la sienne à part.
  ixo::naviguer("globex");
  EXPECT_EQ(vueSim(ixo::vue)->zoom, 1.0);
  EXPECT_TRUE(sim::raccourci("-", cmd));
  ixo::naviguer("acme");
  EXPECT_EQ(vueSim(ixo::vue)->zoom, 1.2);
  ixo::naviguer("globex");
  EXPECT_EQ(vueSim(ixo::vue)->zoom, 0.9);
  // Sur l’accueil, le zoom change la vue mais n’est gardé pour personne.
  ixo::afficherAccueil();
  EXPECT_TRUE(sim::raccourci("+", cmd));
  EXPECT_EQ(lire(fichierZoom()), "{\n  \"acme\": 1.2,\n  \"globex\": 0.9\n}");
  // Taille réelle : remise à 1 et oubliée.
  ixo::naviguer("acme");
  EXPECT_TRUE(sim::raccourci("0", cmd));
  EXPECT_EQ(vueSim(ixo::vue)->zoom, 1.0);
  EXPECT_EQ(lire(fichierZoom()), "{\n  \"globex\": 0.9\n}");
  EXPECT_EQ(lire(fichierConfig()), config);
}

TEST_F(Outils, FichierDeZoomAbimeOuHorsBornes) {
  struct Cas {
    std::string texte;
    double attendu;
  };
  const Cas cas[] = {
      {R"({"acme": 2.5})", 2.5},
      {R"({"acme": 12})", 1.0},
      {R"({"acme": "2"})", 1.0},
      {"{\"acme\": 2.5", 1.0},
      {std::string(ixo::tailleZoomMax, ' ') + R"({"acme": 2.5})", 1.0},
  };
  for (const auto& c : cas) {
    ecrire(fichierZoom(), c.texte);
    vueSim(ixo::vue)->zoom = 1.7;  // ce qui restait de l’instance d’avant
    ixo::naviguer("acme");
    EXPECT_EQ(vueSim(ixo::vue)->zoom, c.attendu) << c.texte.substr(0, 30);
  }
}

TEST_F(Outils, SansZoomDePageNaviguerNeLeTouchePas) {
  ecrire(fichierZoom(), R"({"acme": 2.5})");
  sim::retirerMethode("WKWebView", "setPageZoom:");
  ixo::naviguer("acme");
  EXPECT_TRUE(sim::journal("setPageZoom:").empty());
  EXPECT_EQ(sim::journal("loadRequest:").size(), 1u);
}

}  // namespace
