// Les messages des pages, par la vraie méthode du délégué, sur la plateforme simulée :
// chaque ligne et chaque condition du répartiteur, la vérification d’« ouvrir » en
// arrière-plan et son retour par la file du fil principal.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/demarrage.h"
#include "common/repartiteur.h"
#include "common/json_texte.h"

#include "tests/mac/scenario.h"

namespace {

using namespace scenario;
using namespace std::chrono_literals;

class Messages : public Scenario {
 protected:
  // Les vérifications lancées en arrière-plan sont comptées, puis partent sur leur fil.
  void SetUp() override {
    Scenario::SetUp();
    ancienLanceur_ = ixo::remplacerLanceur([this](std::function<void()> tache) {
      ++lancements_;
      std::thread(std::move(tache)).detach();
    });
  }
  void TearDown() override {
    ixo::remplacerLanceur(ancienLanceur_);
    Scenario::TearDown();
  }

  // L’application lancée ; les étapes se déroulent dans sa boucle, les livraisons de la
  // file passant entre deux étapes.
  void derouler(std::vector<std::function<void()>> etapes, std::vector<std::string> arguments = {}) {
    ASSERT_EQ(lancer(std::move(arguments), std::move(etapes)), EXIT_SUCCESS);
  }

  // Ce que la page du cadre principal de la vue principale poste au gestionnaire « ixo ».
  static void poster(std::string_view corps, sim::id cadre = nullptr) { posterObjet(sim::chaine(signe(corps)), cadre); }
  static void posterObjet(sim::id corps, sim::id cadre = nullptr) {
    ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", corps, cadre));
  }

  // Ce que la vue principale a montré ou évalué depuis la fin du lancement (la décision
  // prise dans run, la fenêtre devant et l’application activée), et ce que le Finder a
  // révélé, dans l’ordre.
  static std::vector<std::string> effets() {
    std::vector<std::string> vus;
    bool boucle = false, lance = false;
    for (auto& e : sim::journal()) {
      if (!lance) {
        if (e.selecteur == "run") boucle = true;
        if (boucle && e.selecteur == "activateIgnoringOtherApps:") lance = true;
        continue;
      }
      if (e.selecteur == "evaluateJavaScript:completionHandler:")
        vus.push_back("script " + e.arguments[0]);
      else if (e.selecteur == "loadHTMLString:baseURL:")
        vus.push_back(estAccueil(e.arguments[0], ixo::htmlAccueil) && e.arguments[1] == "nil" ? "accueil" : e.texte());
      else if (e.selecteur == "loadRequest:" || e.selecteur == "setTitle:" ||
               e.selecteur == "activateFileViewerSelectingURLs:")
        vus.push_back(e.texte());
    }
    return vus;
  }

  // Attend que les vérifications aient déposé n issues dans la file, livrées ou non : la
  // boucle simulée livre les autres avant l’étape suivante. La borne évite seulement
  // qu’une vérification perdue bloque le test.
  static void attendreDepots(std::size_t n) {
    const auto fin = std::chrono::steady_clock::now() + 10s;
    while (sim::depots() < n) {
      ASSERT_LT(std::chrono::steady_clock::now(), fin) << "vérification sans issue";
      sim::attendreLivraison(10ms);
    }
  }

  static std::string reponse(int id, bool ok, const std::string& json) {
    return "script " + sim::chaineCitee("window.__ixo&&window.__ixo.res(" + std::to_string(id) + (ok ? ",true," : ",false,") +
                                        json + ")");
  }
  static std::vector<std::string> accueil() { return {"-[NSWindow setTitle:] \"ixo\"", "accueil"}; }
  static std::vector<std::string> instance(const std::string& nom) {
    return {"-[NSWindow setTitle:] \"ixo — " + nom + ".ixo.example\"",
            "-[WKWebView loadRequest:] <NSURLRequest https://" + nom + ".ixo.example/>"};
  }
  static std::vector<std::string> suite(std::initializer_list<std::vector<std::string>> parties) {
    std::vector<std::string> t;
    for (auto& p : parties) t.insert(t.end(), p.begin(), p.end());
    return t;
  }

  int lancements_ = 0;  // fil principal seulement

 private:
  ixo::Lanceur ancienLanceur_;
};

// Quitter pendant une vérification : exit détruit les objets statiques pendant que le fil
// de la vérification attend encore le résolveur. L’état de ce test n’est jamais détruit.
struct Quitter {
  std::atomic<bool> arme{false};
  std::mutex verrou;
  std::condition_variable signal;
  bool bloque = false, libere = false;
};
Quitter& quitter() {
  static Quitter* q = new Quitter;
  return *q;
}

// La fin du chargeur passe après les destructeurs des objets statiques : le résolveur rend
// alors la main, et l’on attend que la vérification ait déposé son issue dans la file.
__attribute__((destructor)) void apresLesDestructeurs() {
  Quitter& q = quitter();
  if (!q.arme) return;
  {
    std::lock_guard v(q.verrou);
    q.libere = true;
  }
  q.signal.notify_all();
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sim::depots() < 1 && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (sim::depots() < 1) std::_Exit(98);  // la vérification n’a pas fini son chemin
}

const std::string erreurAcme = "Instance « acme.ixo.example » introuvable. Vérifiez l'orthographe.";

// Sur la page d’accueil, après l’échec de la vérification au lancement : la page lit les
// réglages et l’erreur une fois, oublie des noms ; tout le reste est ignoré sans réponse.
TEST_F(Messages, SurLaPageDAccueil) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme","beta"]})");
  id surgissante = nil;
  derouler({[&] {
    poster(R"({"id":1,"method":"config","params":[]})");
    poster(R"({"id":2,"method":"config"})");
    poster(R"({"id":3,"method":"oublier","params":["beta"]})");
    poster(R"({"id":4,"method":"oublier","params":["inconnu"]})");
    poster(R"({"id":5,"method":"oublier","params":[7]})");
    // Noms de méthode voisins, corps indécodables, identifiant 0 : rien.
    for (const char* corps :
         {R"({"id":6,"method":"Config"})", R"({"id":6,"method":"ouvrir ","params":["acme"]})",
          R"({"id":6,"method":"inconnue"})", "pas du json", "", R"([{"id":6,"method":"config"}])", "6",
          R"({"id":"6","method":"config"})", R"({"id":6.5,"method":"config"})", R"({"id":6,"method":["config"]})",
          R"({"id":6,"method":"config","params":{}})", R"({"id":0,"method":"config"})",
          R"({"id":6,"method":"afficherDL"})"})
      poster(corps);
    // Un corps qui n’est pas une chaîne, même d’un texte valide : rien.
    posterObjet(sim::nombre(1));
    posterObjet(sim::tableau({sim::chaine(signe(R"({"id":6,"method":"changer"})"))}));
    posterObjet(nullptr);
    // Une fenêtre surgissante faite de la même configuration, un cadre intérieur : rien,
    // pas même « changer ».
    surgissante = msg<id>(msg<id>(ixo::classe("WKWebView"), "alloc"), "initWithFrame:configuration:",
                          ixo::NSRect{{0, 0}, {560, 720}}, msg<id>(ixo::vue, "configuration"));
    for (const char* corps : {R"({"id":6,"method":"config"})", R"({"id":6,"method":"changer"})"}) {
      EXPECT_TRUE(sim::posterMessage(s(surgissante), "ixo", sim::chaine(signe(corps))));
      poster(corps, sim::infoCadre(false, nullptr, "about:blank"));
    }
    // Sans le secret du pont (un cadre intérieur qui poste lui-même) : rien.
    posterObjet(sim::chaine(R"({"id":8,"method":"config","params":[]})"));
    posterObjet(sim::chaine(R"({"id":8,"method":"changer","params":[],"jeton":"0123"})"));
    // Sans identifiant, un message est traité comme un autre, sans réponse.
    poster(R"({"method":"oublier","params":["acme"]})");
    poster(R"({"id":7,"method":"config"})");
  }});
  EXPECT_EQ(effets(),
            (std::vector<std::string>{
                reponse(1, true, R"({"last":"acme","recents":["acme","beta"],"erreur":)" + ixo::jsonChaine(erreurAcme) +
                                      R"(,"erreurNom":"acme"})"),
                reponse(2, true, R"({"last":"acme","recents":["acme","beta"]})"),
                reponse(3, true, R"({"last":"acme","recents":["acme"]})"),
                reponse(4, true, R"({"last":"acme","recents":["acme"]})"),
                reponse(5, true, R"({"last":"acme","recents":["acme"]})"),
                reponse(7, true, R"({"last":"","recents":[]})"),
            }));
  EXPECT_EQ(lire(fichierConfig()), "{\n  \"last\": \"\",\n  \"recents\": []\n}");
  EXPECT_TRUE(sim::fichiersReveles().empty());
  EXPECT_EQ(lancements_, 0);
}

// « ouvrir » : la vérification part en arrière-plan, son issue revient par la file
// (performSelectorOnMainThread: puis ixoFile:, livré par la boucle), puis l’instance est
// mémorisée, la page reçoit l’hôte, et l’instance se charge, dans cet ordre.
TEST_F(Messages, OuvrirDepuisLAccueil) {
  existants_ = {"acme.ixo.example"};
  std::vector<std::string> ordre;
  sim::surMessage([&](const sim::Entree& e) {
    if (e.selecteur == "performSelectorOnMainThread:withObject:waitUntilDone:") ordre.push_back("dépôt " + e.arguments[0]);
    if (e.selecteur == "evaluateJavaScript:completionHandler:" && e.arguments[0] != sim::chaineCitee(ixo::scriptReveil))
      ordre.push_back(std::string("réponse, ") +
                      (lire(fichierConfig()).find("\"acme\"") != std::string::npos ? "déjà mémorisée" : "non mémorisée"));
    if (e.selecteur == "loadRequest:") ordre.push_back("chargement");
  });
  derouler({
      [&] {
        poster(R"({"id":1,"method":"ouvrir","params":[" https://Acme.ixo.example/ "]})");
        EXPECT_TRUE(effets().empty());  // rien avant la livraison
      },
      [&] { attendreDepots(1); },
      [&] {
        EXPECT_FALSE(ixo::etatPrincipal().surAccueil());
        // Depuis la page de l’instance : réglages et ouverture sont refusés sans réponse.
        poster(R"({"id":1,"method":"config"})");
        poster(R"({"id":2,"method":"ouvrir","params":["beta"]})");
        poster(R"({"id":3,"method":"oublier","params":["acme"]})");
      },
      [&] {
        // « changer » reste ouvert aux pages de l’instance.
        poster(R"({"id":1,"method":"changer","params":[]})");
        EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
      },
  });
  sim::surMessage(nullptr);
  EXPECT_EQ(ordre, (std::vector<std::string>{"dépôt @selector(ixoFile:)", "réponse, déjà mémorisée", "chargement"}));
  EXPECT_EQ(effets(), suite({{reponse(1, true, "\"acme.ixo.example\"")}, instance("acme"), accueil()}));
  EXPECT_EQ(sim::journal("performSelectorOnMainThread:withObject:waitUntilDone:")[0].texte(),
            "-[IxoDelegue performSelectorOnMainThread:withObject:waitUntilDone:] @selector(ixoFile:), nil, NO");
  EXPECT_EQ(lire(fichierConfig()), "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\"\n  ]\n}");
  EXPECT_EQ(requetes_, 1);
  EXPECT_EQ(lancements_, 1);
}

// Les échecs passent par la file comme les succès ; l’identifiant 0 ouvre sans répondre.
TEST_F(Messages, OuvrirRefuseOuSansReponse) {
  existants_ = {"acme.ixo.example"};
  derouler({
      [&] {
        poster(R"({"id":1,"method":"ouvrir","params":["ACME!"]})");
        poster(R"({"id":2,"method":"ouvrir","params":["zzz"]})");
        poster(R"({"id":3,"method":"ouvrir","params":[]})");
      },
      [&] { attendreDepots(3); },
      [&] {
        EXPECT_EQ(effets().size(), 3u);
        EXPECT_FALSE(std::filesystem::exists(fichierConfig()));
        EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
        poster(R"({"id":0,"method":"ouvrir","params":["acme"]})");
      },
      [&] { attendreDepots(4); },
  });
  // Les deux premières réponses arrivent dans l’ordre où leurs vérifications finissent.
  auto vus = effets();
  ASSERT_EQ(vus.size(), 5u);
  std::sort(vus.begin(), vus.begin() + 3);
  EXPECT_EQ(vus, (std::vector<std::string>{
                     reponse(1, false, "\"Nom invalide : lettres, chiffres et tirets uniquement.\""),
                     reponse(2, false, ixo::jsonChaine("Instance « zzz.ixo.example » introuvable. Vérifiez l'orthographe.")),
                     reponse(3, false, "\"Indiquez le nom de votre instance.\""),
                     instance("acme")[0],
                     instance("acme")[1],
                 }));
  EXPECT_EQ(requetes_, 2);  // les noms refusés ne vont pas jusqu’au DNS
  EXPECT_EQ(ixo::lireConfig().derniere, "acme");
}

// Sans réseau, le résolveur de macOS répond « introuvable » à tout nom ; la coquille demande
// alors à SystemConfiguration s’il reste un chemin vers Internet (0.0.0.0), sur le fil de
// la vérification, au lancement comme depuis l’accueil.
TEST_F(Messages, HorsLigneLeMessageDeConnexion) {
  const auto connexion = [](const std::string& nom) {
    return ixo::jsonChaine("Impossible de joindre " + nom + ".ixo.example. Vérifiez votre connexion Internet.");
  };
  const auto introuvable = [](const std::string& nom) {
    return ixo::jsonChaine("Instance « " + nom + ".ixo.example » introuvable. Vérifiez l'orthographe.");
  };
  // Drapeaux de SCNetworkReachability : Reachable 0x2, ConnectionRequired 0x4,
  // ConnectionOnTraffic 0x8, InterventionRequired 0x10, ConnectionOnDemand 0x20.
  struct Cas {
    std::uint32_t drapeaux;
    bool lectureReussie;
    bool horsLigne;
  };
  const std::vector<Cas> table = {
      {0x0, true, true},            // aucune interface
      {0x4, true, true},            // une connexion à établir, rien d’accessible
      {0x2 | 0x4, true, true},      // accessible après une connexion que personne n’établit
      {0x2 | 0x4 | 0x8 | 0x10, true, true},  // l’utilisateur doit intervenir
      {0x2, true, false},           // en ligne : le nom n’existe pas
      {0x2 | 0x4 | 0x8, true, false},   // connexion établie au premier paquet
      {0x2 | 0x4 | 0x20, true, false},  // connexion établie à la demande
      {0x0, false, false},          // le système ne dit rien : le résolveur fait foi
  };
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  sim::reseau().drapeaux = 0;
  std::vector<std::function<void()>> etapes;
  // Au lancement, sur le fil principal : l’erreur en attente que la page lit.
  etapes.push_back([] { poster(R"({"id":1,"method":"config"})"); });
  for (std::size_t i = 0; i < table.size(); ++i) {
    etapes.push_back([&, i] {
      sim::reseau().drapeaux = table[i].drapeaux;
      sim::reseau().lectureReussie = table[i].lectureReussie;
      poster(R"({"id":)" + std::to_string(i + 2) + R"(,"method":"ouvrir","params":["zzz"]})");
    });
    etapes.push_back([i] { attendreDepots(i + 1); });
  }
  // Un nom que le résolveur trouve n’interroge pas le réseau.
  std::size_t sondes = 0;
  etapes.push_back([&] {
    existants_ = {"beta.ixo.example"};
    sim::reseau().drapeaux = 0;
    sondes = sim::journal("SCNetworkReachabilityCreateWithAddress").size();
    poster(R"({"id":99,"method":"ouvrir","params":["beta"]})");
  });
  etapes.push_back([&] { attendreDepots(table.size() + 1); });
  derouler(etapes);

  std::vector<std::string> attendus = {
      reponse(1, true, R"({"last":"acme","recents":["acme"],"erreur":)" + connexion("acme") +
                            R"(,"erreurNom":"acme","erreurReseau":true})")};
  for (std::size_t i = 0; i < table.size(); ++i)
    attendus.push_back(reponse(static_cast<int>(i + 2), false, table[i].horsLigne ? connexion("zzz") : introuvable("zzz")));
  attendus.push_back(reponse(99, true, "\"beta.ixo.example\""));
  EXPECT_EQ(effets(), suite({attendus, instance("beta")}));
  // Une sonde par « introuvable », lancement compris, toujours vers 0.0.0.0, chaque cible
  // rendue ; aucune pour le nom trouvé. Seule reste la cible qu’écoute l’application.
  const auto creees = sim::journal("SCNetworkReachabilityCreateWithAddress");
  EXPECT_EQ(sondes, table.size() + 2);
  EXPECT_EQ(creees.size(), sondes);
  for (auto& e : creees) EXPECT_EQ(e.arguments, (std::vector<std::string>{"NULL", "0.0.0.0"}));
  EXPECT_EQ(sim::journal("CFRelease").size(), sondes - 1);
  EXPECT_EQ(sim::ciblesReseauVivantes(), 1);
}

// Commande-Q pendant qu’une vérification attend le DNS : l’application se termine par
// exit, et la vérification, qui finit après les destructeurs, ne touche rien de détruit.
TEST_F(Messages, QuitterPendantUneVerification) {
  EXPECT_EXIT(
      {
        Quitter& q = quitter();
        ixo::remplacerLanceur(nullptr);  // le fil détaché du programme
        ixo::remplacerResolveur([&q](const std::string&) {
          std::unique_lock v(q.verrou);
          q.bloque = true;
          q.signal.notify_all();
          q.signal.wait(v, [&] { return q.libere; });
          return ixo::Resolution::trouve;
        });
        lancer({}, {[] { poster(R"({"id":1,"method":"ouvrir","params":["acme"]})"); },
                    [&q] {
                      std::unique_lock v(q.verrou);
                      if (!q.signal.wait_for(v, std::chrono::seconds(10), [&] { return q.bloque; })) std::_Exit(97);
                      q.arme = true;
                      v.unlock();
                      sim::choisirMenu({"ixo", "Quitter ixo"});
                    }});
        std::_Exit(96);  // terminate: ne rend pas la main
      },
      testing::ExitedWithCode(0), "");
}

// Deux « ouvrir » en vol : le premier fini répond et ouvre son instance ; l’autre trouve
// l’accueil qui l’a demandé parti : ni réponse, ni mémoire, ni chargement.
TEST_F(Messages, DeuxOuvrirEnVol) {
  std::mutex verrou;
  std::condition_variable signal;
  std::set<std::string> demandes, liberes;
  ixo::remplacerResolveur([&](const std::string& hote) {
    std::unique_lock v(verrou);
    demandes.insert(hote);
    signal.notify_all();
    signal.wait(v, [&] { return liberes.count(hote) != 0; });
    return ixo::Resolution::trouve;
  });
  auto liberer = [&](const std::string& hote) {
    std::unique_lock v(verrou);
    ASSERT_TRUE(signal.wait_for(v, 10s, [&] { return demandes.size() == 2; }));
    liberes.insert(hote);
    signal.notify_all();
  };
  derouler({
      [&] {
        poster(R"({"id":1,"method":"ouvrir","params":["acme"]})");
        poster(R"({"id":2,"method":"ouvrir","params":["beta"]})");
      },
      [&] {
        liberer("beta.ixo.example");
        attendreDepots(1);
      },
      [&] {
        liberer("acme.ixo.example");
        attendreDepots(2);
      },
  });
  EXPECT_EQ(effets(), suite({{reponse(2, true, "\"beta.ixo.example\"")}, instance("beta")}));
  EXPECT_EQ(lire(fichierConfig()), "{\n  \"last\": \"beta\",\n  \"recents\": [\n    \"beta\"\n  ]\n}");
}

// La page d’accueil est le document about:blank de la vue principale. Revenue à une page
// d’instance par l’historique (surAccueil reste vrai), la vue n’est plus l’accueil :
// réglages et ouverture lui sont refusés ; « changer » et « afficherDL » restent permis.
TEST_F(Messages, PageDInstanceRevenueParLHistorique) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  existants_ = {"acme.ixo.example"};
  derouler({[&] {
    poster(R"({"id":1,"method":"changer"})");  // depuis l’instance
    ASSERT_TRUE(ixo::etatPrincipal().surAccueil());
    for (const char* adresse : {"https://acme.ixo.example/", "https://ailleurs.example/about:blank", ""}) {
      sim::id cadre = sim::infoCadre(true, nullptr, adresse);
      poster(R"({"id":2,"method":"config"})", cadre);
      poster(R"({"id":3,"method":"oublier","params":["acme"]})", cadre);
      poster(R"({"id":4,"method":"ouvrir","params":["acme"]})", cadre);
    }
    sim::id retour = sim::infoCadre(true, nullptr, "https://acme.ixo.example/");
    poster(R"({"id":0,"method":"afficherDL","params":[]})", retour);
    ixo::etatPrincipal().dernierFichier((maison_ / "Downloads/rapport (1).pdf").string());
    // Une fois par téléchargement, si souvent que la page le demande.
    for (int i = 0; i < 3; ++i) poster(R"({"id":0,"method":"afficherDL","params":[]})", retour);
    EXPECT_TRUE(ixo::etatPrincipal().dernierFichier().empty());
    poster(R"({"id":5,"method":"changer"})", retour);
    // Et l’accueil lui-même, une fois rechargé, est de nouveau écouté.
    poster(R"({"id":6,"method":"config"})");
  }});
  const std::string fichier = "file://" + maison_.string() + "/Downloads/rapport%20(1).pdf";
  EXPECT_EQ(effets(), suite({accueil(),
                             {"-[NSWorkspace activateFileViewerSelectingURLs:] (<NSURL " + fichier + ">)"},
                             accueil(),
                             {reponse(6, true, R"({"last":"acme","recents":["acme"]})")}}));
  EXPECT_EQ(sim::fichiersReveles(), std::vector<std::vector<std::string>>{{fichier}});
  EXPECT_EQ(lancements_, 0);
  EXPECT_EQ(lire(fichierConfig()), "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\"\n  ]\n}");
}

}  // namespace

namespace {

// application:openURLs: comme AppKit l’envoie : un NSArray de NSURL.
void remettreAdresses(std::initializer_list<const char*> adresses) {
  std::vector<sim::id> urls;
  for (const char* a : adresses) {
    urls.push_back(sim::url(a));
    ASSERT_NE(urls.back(), nullptr) << a;
  }
  msg<void>(ixo::delegue, "application:openURLs:", ixo::appli, p(sim::tableau(urls)));
}

std::size_t compte(const char* selecteur) { return sim::journal(selecteur).size(); }

}  // namespace

// Après le démarrage : chaque adresse est relue et vérifiée hors du fil principal, puis la
// page demandée s’ouvre et la fenêtre vient devant. De plusieurs, la dernière l’emporte ;
// un lien refusé ramène l’accueil avec son message, sans vérification.
TEST_F(Messages, AdressesRemisesApresLeDemarrage) {
  existants_ = {"acme.ixo.example", "beta.ixo.example"};
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  std::size_t devant = 0;
  derouler({
      [&] {
        devant = compte("makeKeyAndOrderFront:");
        remettreAdresses({"ixo://acme/page2?x=1#haut"});
        EXPECT_TRUE(effets().empty());  // rien avant la vérification
        EXPECT_EQ(compte("makeKeyAndOrderFront:"), devant + 1);
        EXPECT_EQ(sim::journal("activateIgnoringOtherApps:").back().texte(),
                  "-[NSApplication activateIgnoringOtherApps:] YES");
      },
      [&] { attendreDepots(1); },
      [&] {
        EXPECT_FALSE(ixo::etatPrincipal().surAccueil());
        // beta n’a jamais été ouverte : l’utilisateur est d’abord interrogé, et accepte.
        sim::reponses().alertes = {1000};
        remettreAdresses({"ixo://acme/autre", "https://beta.ixo.example/doc/mes%20notes"});
        ASSERT_EQ(sim::alertesMontrees().size(), 1u);
        EXPECT_EQ(sim::alertesMontrees()[0].message, "Ouvrir une autre instance ?");
        EXPECT_EQ(sim::alertesMontrees()[0].boutons, (std::vector<std::string>{"Ouvrir l’instance", "Annuler"}));
      },
      [&] { attendreDepots(2); },
      [&] {
        // Une instance à l’écran : un lien refusé le dit en place, la page reste.
        remettreAdresses({"ixo://evil.example@acme/"});
        EXPECT_EQ(ixo::lireConfig().erreur, "");
        const auto avis = sim::accessoire(s(ixo::fenetre), 1);
        EXPECT_TRUE(avis.visible);
        EXPECT_EQ(avis.textes, (std::vector<std::string>{"Lien non ouvert",
                                                          "Nom invalide : lettres, chiffres et tirets uniquement."}));
      },
      [&] {
        remettreAdresses({"ixo://beta/..%2F"});
        EXPECT_EQ(sim::accessoire(s(ixo::fenetre), 1).textes,
                  (std::vector<std::string>{"Lien non ouvert", "Lien refusé : il mènerait hors de beta.ixo.example."}));
        // L’utilisateur le ferme.
        EXPECT_TRUE(sim::cliquerBouton(s(ixo::fenetre), "Fermer"));
        EXPECT_FALSE(sim::accessoire(s(ixo::fenetre), 1).visible);
      },
  });
  EXPECT_EQ(effets(), (std::vector<std::string>{
                          "-[NSWindow setTitle:] \"ixo — acme.ixo.example\"",
                          "-[WKWebView loadRequest:] <NSURLRequest https://acme.ixo.example/page2?x=1#haut>",
                          "-[NSWindow setTitle:] \"ixo — beta.ixo.example\"",
                          "-[WKWebView loadRequest:] <NSURLRequest https://beta.ixo.example/doc/mes%20notes>"}));
  EXPECT_EQ(lancements_, 2);
  EXPECT_EQ(requetes_, 3);  // acme au démarrage, puis les deux liens
  EXPECT_EQ(ixo::lireConfig().derniere, "beta");
}

// ixo fermé, un lien ixo:// cliqué : AppKit remet l’adresse dans run, avant
// applicationDidFinishLaunching:. La dernière adresse prend la place de l’argument et
// s’ouvre à la décision, vérifiée une fois : une seule navigation, vers la page du lien,
// jamais l’instance mémorisée d’abord.
TEST_F(Messages, AdressesDuLancementOuvertesParLaDecision) {
  existants_ = {"acme.ixo.example", "beta.ixo.example"};
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme","beta"]})");
  sim::lancementParAdresses({"ixo://acme/b", "ixo://beta/c%C3%A9?d#e"});
  derouler({}, {"acme"});
  const auto charges = sim::journal("loadRequest:");
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_EQ(charges[0].texte(), "-[WKWebView loadRequest:] <NSURLRequest https://beta.ixo.example/c%C3%A9?d#e>");
  EXPECT_EQ(requetes_, 1);
  EXPECT_EQ(lancements_, 0);  // vérifiée par la décision elle-même
  EXPECT_EQ(ixo::lireConfig().derniere, "beta");
  // La fenêtre vient devant une fois, la page du lien déjà demandée.
  EXPECT_EQ(compte("makeKeyAndOrderFront:"), 1u);
  EXPECT_EQ(sim::fenetreCle(), s(ixo::fenetre));
}

// Un lien d’un courriel vers une instance jamais ouverte, au démarrage : l’accueil, puis la
// question ; refusée, rien n’est vérifié ni retenu ; acceptée, l’instance s’ouvre.
TEST_F(Messages, LienDuLancementVersUneInstanceInconnue) {
  existants_ = {"acme.ixo.example", "evil.ixo.example"};
  for (const bool accepte : {false, true}) {
    ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
    ixo::chargerConfig();
    sim::reinitialiser();
    sim::reponses().alertes = {accepte ? 1000 : 1001};
    sim::lancementParAdresses({"ixo://evil/connexion"});
    derouler({[] {}, [&] { if (accepte) attendreDepots(1); }});
    ASSERT_EQ(sim::alertesMontrees().size(), 1u) << accepte;
    EXPECT_EQ(sim::alertesMontrees()[0].message, "Ouvrir une autre instance ?");
    EXPECT_NE(sim::alertesMontrees()[0].informatif.find("« evil.ixo.example »"), std::string::npos);
    const auto charges = sim::journal("loadRequest:");
    if (accepte) {
      ASSERT_EQ(charges.size(), 1u);
      EXPECT_EQ(charges[0].texte(), "-[WKWebView loadRequest:] <NSURLRequest https://evil.ixo.example/connexion>");
      EXPECT_EQ(ixo::lireConfig().derniere, "evil");
    } else {
      EXPECT_TRUE(charges.empty());
      EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
      EXPECT_EQ(lire(fichierConfig()), R"({"last":"acme","recents":["acme"]})");
    }
  }
}

// Échap sur l’accueil atteint par « Changer d’instance » : retour à l’entrée d’historique de la
// page laissée, sans vérification ; de l’accueil du démarrage, rien qu’un refus.
TEST_F(Messages, EchapRevientALInstanceLaissee) {
  existants_ = {"acme.ixo.example"};
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  derouler({
      [&] {
        // La page d’instance validée, puis « Changer d’instance ».
        msg<void>(ixo::delegue, "webView:didCommitNavigation:", ixo::vue, nil);
        poster(R"({"id":1,"method":"changer","params":[]})");
        EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
      },
      [&] {
        const int avant = requetes_;
        poster(R"({"id":2,"method":"retour","params":["https://evil.example/"]})");
        EXPECT_FALSE(ixo::etatPrincipal().surAccueil());
        EXPECT_EQ(requetes_, avant);
        EXPECT_EQ(sim::comme<sim::Fenetre>(s(ixo::fenetre))->titre, "ixo — acme.ixo.example");
        // Répété, il ne fait plus rien : la page n’est plus l’accueil.
        poster(R"({"id":3,"method":"retour","params":[]})");
      },
  });
  // L’entrée de la page laissée, sous l’accueil, redevient la courante ; rien n’est rechargé.
  EXPECT_EQ(compte("goToBackForwardListItem:"), 1u);
  EXPECT_EQ(sim::adresseDocument(s(ixo::vue)), "https://acme.ixo.example/");
  EXPECT_EQ(compte("loadRequest:"), 1u);
}

TEST_F(Messages, EchapSurLAccueilDuDemarrageNeFaitRien) {
  derouler({[&] { poster(R"({"id":4,"method":"retour","params":[]})"); }});
  EXPECT_EQ(compte("goBack"), 0u);
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
  EXPECT_EQ(effets(), std::vector<std::string>{reponse(4, false, "\"\"")});
}
