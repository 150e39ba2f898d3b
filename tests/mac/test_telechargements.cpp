// Téléchargements, sur un vrai dossier personnel temporaire : destination choisie par le
// délégué, noms promis aux téléchargements en cours, notices dans la vue principale.
#include <filesystem>

#include "common/pont.h"
#include "common/progression.h"
#include "common/telechargement.h"
#include "main_darwin/dock.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/menus.h"
#include "main_darwin/telechargements.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

class Telechargements : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::telechargements.clear();
    ixo::appli = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
    ixo::vue = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {1280, 840}});
    popup_ = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {560, 720}});
    // La vue principale montre une page de l’instance : ses notices vont dans sa page.
    (void)ixo::etatPrincipal().naviguer("acme", "https://acme.ixo.example/");
    sim::naviguerPage(s(ixo::vue), "https://acme.ixo.example/");
    sim::comme<sim::VueWeb>(s(ixo::vue))->scripts.clear();  // le secret du pont, donné à la page
    sim::viderJournal();
  }
  void TearDown() override {
    ixo::oublierTelechargements();
    Scenario::TearDown();
  }

  fs::path dossier() const { return maison_ / "Downloads"; }

  // Une navigation de la vue devenue téléchargement, comme WebKit la mène.
  static id demarrer(id vueWeb, bool parAction = true) {
    sim::id t = sim::telechargement();
    sim::id origine = parAction ? sim::actionNavigation("https://acme.ixo.example/f", true)
                                : sim::reponseNavigation(sim::reponse("https://acme.ixo.example/f", "x/y"), false);
    sim::devenirTelechargement(s(vueWeb), origine, t);
    return p(t);
  }
  static std::string destination(id t, std::optional<std::string> nom) {
    auto chemin = sim::choisirDestination(s(t), sim::reponse("https://acme.ixo.example/f", "x/y"),
                                          nom ? sim::chaine(*nom) : nullptr);
    EXPECT_TRUE(chemin);
    return chemin.value_or("");
  }
  static std::vector<std::string> scripts(id v) { return sim::comme<sim::VueWeb>(s(v))->scripts; }

  id popup_ = nil;
};

TEST_F(Telechargements, LeDelegueSuitLesDeuxSortesDeTelechargement) {
  id parAction = demarrer(ixo::vue, true);
  id parReponse = demarrer(popup_, false);
  EXPECT_EQ(sim::comme<sim::Telechargement>(s(parAction))->delegue, s(ixo::delegue));
  EXPECT_EQ(sim::comme<sim::Telechargement>(s(parReponse))->delegue, s(ixo::delegue));
}

TEST_F(Telechargements, NomsChoisisParLeDelegue) {
  // Le dossier n’existe pas encore : il est créé.
  EXPECT_EQ(destination(demarrer(ixo::vue), "LISEZMOI"), (dossier() / "LISEZMOI").string());
  EXPECT_TRUE(fs::is_directory(dossier()));
  ecrire(dossier() / "rapport.pdf", "a");
  ecrire(dossier() / "rapport (1).pdf", "b");
  EXPECT_EQ(destination(demarrer(ixo::vue), "rapport.pdf"), (dossier() / "rapport (2).pdf").string());
  EXPECT_EQ(destination(demarrer(ixo::vue), "a/b.txt"), (dossier() / "a-b.txt").string());
  EXPECT_EQ(destination(demarrer(ixo::vue), std::nullopt), (dossier() / "telechargement").string());
  // Jamais hors du dossier.
  EXPECT_EQ(destination(demarrer(ixo::vue), ".."), (dossier() / ". (1).").string());
  // L’URL rendue à WebKit est une URL de fichier (et la même pour le Finder).
  EXPECT_EQ(sim::journal("fileURLWithPath:").size(), 10u);
}

TEST_F(Telechargements, DeuxTelechargementsEnCoursNOntPasLeMemeNom) {
  id premier = demarrer(ixo::vue);
  id second = demarrer(popup_);
  const std::string a = destination(premier, "rapport.pdf");
  const std::string b = destination(second, "rapport.pdf");
  EXPECT_EQ(a, (dossier() / "rapport.pdf").string());
  EXPECT_EQ(b, (dossier() / "rapport (1).pdf").string());
  // Décidé une seconde fois, un téléchargement ne se gêne pas lui-même.
  EXPECT_EQ(destination(premier, "rapport.pdf"), a);
  EXPECT_EQ(ixo::telechargements.size(), 2u);
  // Un téléchargement échoué libère son nom.
  sim::echouerTelechargement(s(premier), sim::erreur(-1005, "Perdu."));
  EXPECT_EQ(destination(demarrer(ixo::vue), "rapport.pdf"), a);
}

TEST_F(Telechargements, UnLienMortEstUnNomPris) {
  fs::create_directories(dossier());
  fs::create_symlink(maison_ / "ailleurs" / "photo.jpg", dossier() / "photo.jpg");
  EXPECT_EQ(destination(demarrer(ixo::vue), "photo.jpg"), (dossier() / "photo (1).jpg").string());
  EXPECT_FALSE(fs::exists(maison_ / "ailleurs"));
}

TEST_F(Telechargements, FinDansLaVuePrincipaleMemeDepuisUnePopup) {
  id t = demarrer(popup_);
  const std::string chemin = destination(t, "rapport final.pdf");
  sim::finirTelechargement(s(t));
  EXPECT_EQ(ixo::etatPrincipal().dernierFichier(), chemin);
  EXPECT_TRUE(ixo::telechargements.empty());
  EXPECT_EQ(scripts(ixo::vue), std::vector<std::string>{ixo::scriptNoticeSucces(
                                   "Fichier enregistré dans Téléchargements", "rapport final.pdf", "Afficher dans le Finder")});
  EXPECT_TRUE(scripts(popup_).empty());
  EXPECT_EQ(sim::comme<sim::Application>(s(ixo::appli))->demandesAttention, std::vector<NSUInteger>{10});
}

TEST_F(Telechargements, EchecSansBoutonAvecLaDescriptionDuSysteme) {
  ixo::etatPrincipal().dernierFichier("/ancien/fichier.pdf");
  id t = demarrer(ixo::vue);
  destination(t, "gros.zip");
  sim::echouerTelechargement(s(t), sim::erreur(-1005, "La connexion réseau a été perdue."));
  // Échoué avant sa destination, et sans description.
  sim::echouerTelechargement(s(demarrer(popup_)), sim::erreur(-1, std::nullopt));
  EXPECT_EQ(scripts(ixo::vue),
            (std::vector<std::string>{
                ixo::scriptNoticeEchec("Téléchargement interrompu", "La connexion réseau a été perdue."),
                ixo::scriptNoticeEchec("Téléchargement interrompu", ""),
            }));
  EXPECT_EQ(scripts(ixo::vue)[0].find("Afficher"), std::string::npos);
  EXPECT_TRUE(ixo::telechargements.empty());
  EXPECT_EQ(ixo::etatPrincipal().dernierFichier(), "/ancien/fichier.pdf");
  EXPECT_TRUE(sim::comme<sim::Application>(s(ixo::appli))->demandesAttention.empty());
}


// Un téléchargement en cours : sa progression relevée par un minuteur du fil principal,
// montrée dans la notice de la vue principale, et « Annuler » par le pont.
class Progression : public Telechargements {
 protected:
  void SetUp() override {
    Telechargements::SetUp();
    // Le gestionnaire « ixo » de la vue principale, comme au lancement.
    id controleur = msg<id>(msg<id>(ixo::vue, "configuration"), "userContentController");
    msg<void>(controleur, "addScriptMessageHandler:name:", ixo::delegue, ixo::nsStr("ixo"));
  }
  static void avancer(id t, std::int64_t faits, std::int64_t total) {
    sim::id p = sim::progression(faits, total);
    sim::comme<sim::Telechargement>(s(t))->progression = p;
    sim::relacher(p);
  }
  static std::vector<std::string> nouveauxScripts(std::size_t& vus) {
    auto tout = scripts(ixo::vue);
    std::vector<std::string> n(tout.begin() + static_cast<std::ptrdiff_t>(vus), tout.end());
    vus = tout.size();
    return n;
  }
  static void poster(std::string_view corps) {
    ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(signe(corps))));
  }
  static int annulations(id t) { return sim::comme<sim::Telechargement>(s(t))->annulations; }
};

// Une alerte de page ouverte (boucle modale), puis un menu suivi : l’avancement continue,
// le minuteur est dans les modes communs de la boucle, pas seulement dans l’ordinaire.
TEST_F(Progression, AvanceAussiPendantUneBoucleModale) {
  id t = demarrer(ixo::vue);
  destination(t, "gros.iso");
  avancer(t, 1000, 4000);
  std::size_t vus = 0;
  sim::reponses().alertes = {1000};
  sim::reponses().pendantAlerte = [] { EXPECT_EQ(sim::declencherMinuteurs(), 1); };
  sim::alerteJS(s(ixo::vue), "Patientez");
  EXPECT_EQ(nouveauxScripts(vus), std::vector<std::string>{ixo::scriptNoticeProgression(1, "gros.iso", "25\u00a0%")});
  avancer(t, 2000, 4000);
  EXPECT_EQ(sim::declencherMinuteurs(sim::modeSuivi), 1);
  EXPECT_EQ(nouveauxScripts(vus), std::vector<std::string>{ixo::scriptNoticeProgression(1, "gros.iso", "50\u00a0%")});
}

TEST_F(Progression, NoticeMiseAJourSeulementQuandElleChange) {
  id t = demarrer(popup_);  // même venu d’une fenêtre surgissante : la vue principale
  destination(t, "lent.bin");
  ASSERT_EQ(sim::minuteursActifs().size(), 1u);
  // Tenu ici : la boucle le relâche quand il est invalidé, et le test le lit encore après.
  const sim::Ref garde(sim::minuteursActifs()[0]);
  auto* m = sim::comme<sim::Minuteur>(garde.get());
  EXPECT_EQ(m->intervalle, 0.25);
  EXPECT_TRUE(m->repete);
  EXPECT_EQ(m->cible.get(), s(ixo::delegue));
  std::size_t vus = 0;
  avancer(t, 0, -1);
  sim::declencherMinuteurs();
  EXPECT_EQ(nouveauxScripts(vus), std::vector<std::string>{ixo::scriptNoticeProgression(1, "lent.bin", "0 octet")});
  avancer(t, 3000, -1);
  sim::declencherMinuteurs();
  avancer(t, 3000, 6000);
  sim::declencherMinuteurs();
  sim::declencherMinuteurs();  // rien de neuf : rien d’envoyé
  EXPECT_EQ(nouveauxScripts(vus), (std::vector<std::string>{ixo::scriptNoticeProgression(1, "lent.bin", "2,9 Ko"),
                                                            ixo::scriptNoticeProgression(1, "lent.bin", "50\u00a0%")}));
  EXPECT_TRUE(scripts(popup_).empty());
  // Un second en même temps : son propre numéro, le même minuteur.
  id u = demarrer(ixo::vue);
  destination(u, "autre.bin");
  EXPECT_EQ(sim::minuteursActifs().size(), 1u);
  sim::finirTelechargement(s(t));
  EXPECT_EQ(sim::minuteursActifs().size(), 1u);
  sim::finirTelechargement(s(u));
  // Plus rien en cours : le minuteur s’arrête.
  EXPECT_TRUE(sim::minuteursActifs().empty());
  EXPECT_FALSE(m->valide);
}

TEST_F(Progression, IconeDuDockPendantLesTelechargements) {
  auto tuile = [] {
    return sim::comme<sim::TuileDock>(
        sim::comme<sim::Application>(s(ixo::appli))->tuileDock.get());
  };
  id t = demarrer(ixo::vue);
  destination(t, "a.bin");
  avancer(t, 30, 120);
  sim::declencherMinuteurs();
  sim::declencherMinuteurs();  // inchangée : pas reposée
  id u = demarrer(ixo::vue);
  destination(u, "b.bin");
  avancer(u, 1, -1);
  sim::declencherMinuteurs();
  sim::finirTelechargement(s(u));
  sim::declencherMinuteurs();
  avancer(t, 60, 120);
  sim::declencherMinuteurs();
  sim::echouerTelechargement(s(t), sim::erreur(-1005, "Perdu."));
  using E = std::optional<std::string>;
  EXPECT_EQ(tuile()->etiquettesPosees, (std::vector<E>{"25\u00a0%", "2", "25\u00a0%", "50\u00a0%", std::nullopt}));
}

// L’icône n’a qu’une étiquette : les téléchargements la prennent le temps de courir, puis le
// compte que la page y avait mis revient.
TEST_F(Progression, LeCompteDeLaPageRevientApresLesTelechargements) {
  ixo::etiquetteDockPage("7");
  id t = demarrer(ixo::vue);
  destination(t, "a.bin");
  avancer(t, 30, 120);
  sim::declencherMinuteurs();
  sim::finirTelechargement(s(t));
  ixo::etiquetteDockPage("8");  // la page compte pendant ce temps
  ixo::etiquetteDockPage("");
  using E = std::optional<std::string>;
  EXPECT_EQ(sim::comme<sim::TuileDock>(sim::comme<sim::Application>(s(ixo::appli))->tuileDock.get())->etiquettesPosees,
            (std::vector<E>{"7", "25\u00a0%", "7", "8", std::nullopt}));
}

// Le Finder montre l’avancement sur le fichier lui-même ; sa croix vaut « Annuler ».
TEST_F(Progression, LeFinderSuitLeFichierEtPeutLAnnuler) {
  id t = demarrer(ixo::vue);
  destination(t, "lent.bin");
  auto publiees = sim::progressionsPubliees();
  ASSERT_EQ(publiees.size(), 1u);
  EXPECT_EQ(publiees[0].genre, "NSProgressKindFile");
  EXPECT_EQ(publiees[0].operation, "NSProgressFileOperationKindDownloading");
  EXPECT_EQ(publiees[0].fichier, (dossier() / "lent.bin").string());
  EXPECT_EQ(publiees[0].total, -1);
  avancer(t, 3000, 6000);
  sim::declencherMinuteurs();
  publiees = sim::progressionsPubliees();
  ASSERT_EQ(publiees.size(), 1u);
  EXPECT_EQ(publiees[0].faits, 3000);
  EXPECT_EQ(publiees[0].total, 6000);
  sim::finirTelechargement(s(t));
  EXPECT_TRUE(sim::progressionsPubliees().empty());

  id u = demarrer(ixo::vue);
  const std::string chemin = destination(u, "autre.bin");
  avancer(u, 10, 100);
  sim::declencherMinuteurs();
  ASSERT_EQ(sim::progressionsPubliees().size(), 1u);
  sim::annulerDepuisLeFinder(sim::progressionsPubliees()[0].progression);
  sim::declencherMinuteurs();
  sim::declencherMinuteurs();
  EXPECT_EQ(annulations(u), 1);
  ecrire(chemin, "partiel");
  sim::echouerTelechargement(s(u), sim::erreur(-999, "annulé"));
  EXPECT_TRUE(sim::progressionsPubliees().empty());
  EXPECT_FALSE(fs::exists(chemin));
  EXPECT_EQ(scripts(ixo::vue).back(), ixo::scriptRetirerProgression(2));
}

// Un système sans fileURL sur NSProgress : le téléchargement suit son cours sans le Finder.
TEST_F(Progression, SansFinderLeTelechargementSuitSonCours) {
  sim::retirerMethode("NSProgress", "setFileURL:");
  id t = demarrer(ixo::vue);
  destination(t, "lent.bin");
  avancer(t, 1, 2);
  sim::declencherMinuteurs();
  EXPECT_TRUE(sim::progressionsPubliees().empty());
  EXPECT_EQ(scripts(ixo::vue).back(), ixo::scriptNoticeProgression(1, "lent.bin", "50\u00a0%"));
  sim::finirTelechargement(s(t));
  EXPECT_TRUE(sim::minuteursActifs().empty());
}

TEST_F(Progression, AnnulerParLePontSeulementCeQuiEstAnnonce) {
  ecrire(dossier() / "garde.txt", "à garder");
  id t = demarrer(ixo::vue);
  const std::string chemin = destination(t, "lent.bin");
  id u = demarrer(ixo::vue);
  destination(u, "pas-encore.bin");
  avancer(t, 10, 100);
  sim::declencherMinuteurs();
  // u n’a encore rien montré : son numéro ne l’annule pas.
  sim::comme<sim::Telechargement>(s(u))->progression = nullptr;
  poster(R"({"id":0,"method":"annulerDL","params":["2"]})");
  EXPECT_EQ(annulations(u), 0);
  // D’un cadre intérieur (même de l’instance), d’un autre site, ou avec un numéro inconnu : rien.
  for (sim::id cadre : {sim::infoCadre(false, nullptr, "https://acme.ixo.example/cadre"),
                        sim::infoCadre(true, nullptr, "https://evil.ixo.example/")})
    ASSERT_TRUE(
        sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(R"({"id":0,"method":"annulerDL","params":["1"]})"), cadre));
  poster(R"({"id":0,"method":"annulerDL","params":["9"]})");
  EXPECT_EQ(annulations(t), 0);
  poster(R"({"id":0,"method":"annulerDL","params":["1"]})");
  poster(R"({"id":0,"method":"annulerDL","params":["1"]})");  // une seule fois
  EXPECT_EQ(annulations(t), 1);
  // WebKit rapporte l’échec de l’annulation : pas d’avis, la notice retirée, le fichier partiel aussi.
  ecrire(chemin, "partiel");
  const std::size_t avant = scripts(ixo::vue).size();
  sim::echouerTelechargement(s(t), sim::erreur(-999, "annulé"));
  const auto apres = scripts(ixo::vue);
  ASSERT_EQ(apres.size(), avant + 1);
  EXPECT_EQ(apres.back(), ixo::scriptRetirerProgression(1));
  EXPECT_FALSE(fs::exists(chemin));
  EXPECT_EQ(lire(dossier() / "garde.txt"), "à garder");
  // Déjà fini : le numéro ne vaut plus rien.
  poster(R"({"id":0,"method":"annulerDL","params":["1"]})");
  EXPECT_EQ(annulations(t), 1);
}

TEST_F(Progression, UnDossierAuCheminNEstPasRetire) {
  id t = demarrer(ixo::vue);
  const std::string chemin = destination(t, "lent.bin");
  avancer(t, 1, 2);
  sim::declencherMinuteurs();
  poster(R"({"id":0,"method":"annulerDL","params":["1"]})");
  fs::create_directories(fs::path(chemin) / "dedans");
  sim::echouerTelechargement(s(t), sim::erreur(-999, "annulé"));
  EXPECT_TRUE(fs::is_directory(fs::path(chemin) / "dedans"));
}

}  // namespace

namespace {

// Le sous-menu « Téléchargements » de Fenêtre : les téléchargements de la session et leur
// état, le plus récent d’abord ; choisir un terminé le montre dans le Finder.
class ListeDesTelechargements : public Progression {
 protected:
  void SetUp() override {
    Progression::SetUp();
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "setContentView:", ixo::vue);
    msg<void>(ixo::fenetre, "makeKeyAndOrderFront:", nil);
    ixo::construireMenus();
  }
  static sim::Menu* sousMenu() {
    auto* barre = sim::comme<sim::Menu>(sim::comme<sim::Application>(s(ixo::appli))->menuPrincipal.get());
    auto* fenetre = sim::comme<sim::Menu>(sim::comme<sim::ElementMenu>(barre->elements[3].get())->sousMenu.get());
    for (auto& e : fenetre->elements) {
      auto* el = sim::comme<sim::ElementMenu>(e.get());
      if (el->titre == "Téléchargements") return sim::comme<sim::Menu>(el->sousMenu.get());
    }
    return nullptr;
  }
  static std::vector<std::string> titres() {
    std::vector<std::string> t;
    for (auto& e : sousMenu()->elements) t.push_back(sim::comme<sim::ElementMenu>(e.get())->titre);
    return t;
  }
};

TEST_F(ListeDesTelechargements, EtatsEtFichierMontre) {
  ASSERT_NE(sousMenu(), nullptr);
  EXPECT_EQ(titres(), std::vector<std::string>{"Aucun téléchargement"});
  EXPECT_EQ(sim::comme<sim::ElementMenu>(sousMenu()->elements[0].get())->action, nullptr);  // grisé
  id fini = demarrer(ixo::vue);
  const std::string chemin = destination(fini, "rapport.pdf");
  id casse = demarrer(ixo::vue);
  destination(casse, "casse.zip");
  id lent = demarrer(ixo::vue);
  destination(lent, "lent.bin");
  EXPECT_EQ(titres(), (std::vector<std::string>{"lent.bin — en cours", "casse.zip — en cours", "rapport.pdf — en cours"}));
  sim::finirTelechargement(s(fini));
  sim::echouerTelechargement(s(casse), sim::erreur(-1005, "Perdu."));
  avancer(lent, 1, 2);
  sim::declencherMinuteurs();
  poster(R"({"id":0,"method":"annulerDL","params":["3"]})");
  sim::echouerTelechargement(s(lent), sim::erreur(-999, "annulé"));
  EXPECT_EQ(titres(), (std::vector<std::string>{"lent.bin — annulé", "casse.zip — échoué", "rapport.pdf — terminé"}));
  // Choisir un élément : seul le terminé va au Finder.
  for (auto& e : sousMenu()->elements) {
    auto* el = sim::comme<sim::ElementMenu>(e.get());
    EXPECT_EQ(el->cible, s(ixo::delegue));
    EXPECT_TRUE(sim::choisirMenu({"Fenêtre", "Téléchargements", el->titre})) << el->titre;
  }
  EXPECT_EQ(sim::fichiersReveles(), std::vector<std::vector<std::string>>{{"file://" + chemin}});
  // Une étiquette qui ne désigne rien de terminé, envoyée comme par AppKit : rien.
  id faux = ixo::element("x", "afficherTelechargement:", "", 0, ixo::delegue, 77);
  sim::appeler(s(ixo::delegue), "afficherTelechargement:", s(faux));
  EXPECT_EQ(sim::fichiersReveles().size(), 1u);
}

}  // namespace
