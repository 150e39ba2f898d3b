#include "common/repartiteur.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/domaine.h"
#include "common/dossiers.h"
#include "common/json_texte.h"
#include "common/instance.h"
#include "common/jeton.h"
#include "common/nom.h"
#include "common/pont.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string D(ixo::domaineService);

const std::string jetonAccueil = "jeton-de-cet-accueil";

// Ce que la coquille a reçu, dans l'ordre, et les fermetures confiées au fil principal.
// Partagé : une tâche qui finirait après son test n'écrit pas dans un objet détruit.
struct Journal {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> evenements;
  std::deque<std::function<void()>> file;
  std::string accueilAffiche = jetonAccueil;  // vide quand la vue a quitté l'accueil
  ixo::EtatVue etat{};           // ce que la coquille dit de sa vue principale maintenant
  bool reponseQuestion = true;  // ce que l'utilisateur répond aux questions
};

// Le message tel que le poste le pont du cadre principal : son secret, et le jeton de
// l'accueil quand c'est la page d'accueil qui demande.
std::string signe(const std::string& texte, const std::string& accueil = jetonAccueil) {
  if (texte.size() < 2 || texte.front() != '{' || texte.back() != '}') return texte;
  std::string s = texte.substr(0, texte.size() - 1);
  if (s.size() > 1) s += ',';
  return s + R"("jeton":")" + ixo::jetonPont() + R"(","accueil":")" + accueil + "\"}";
}

// Dernier nom mémorisé au moment de l'évaluation : montre que memoriser précède la réponse.
std::string dernierMemorise() {
  return ixo::copieConfig().derniere;
}

ixo::Coquille coquilleEnregistreuse(const std::shared_ptr<Journal>& j) {
  auto noter = [j](std::string e) {
    std::lock_guard<std::mutex> l(j->m);
    j->evenements.push_back(std::move(e));
  };
  ixo::Coquille c;
  c.vue.evalJS = [noter](const std::string& s) { noter("eval " + s + " [last=" + dernierMemorise() + "]"); };
  c.vue.afficherAccueil = [noter] { noter("accueil"); };
  c.vue.naviguer = [noter, j](const std::string& nom) {
    noter("naviguer " + nom);
    std::lock_guard<std::mutex> l(j->m);
    j->accueilAffiche.clear();
  };
  c.vue.reessayer = [noter] { noter("reessayer"); };
  c.vue.revenir = [noter] { noter("revenir"); };
  c.vue.ouvrirAdresse = [noter](const std::string& nom, const std::string& adresse) {
    noter("ouvrir " + nom + " " + adresse + " [last=" + dernierMemorise() + "]");
  };
  c.vue.accueilActuel = [j](const std::string& jeton) {
    std::lock_guard<std::mutex> l(j->m);
    return !j->accueilAffiche.empty() && jeton == j->accueilAffiche;
  };
  c.vue.etat = [j] {
    std::lock_guard<std::mutex> l(j->m);
    return j->etat;
  };
  c.systeme.surFilPrincipal = [j](std::function<void()> f) {
    std::lock_guard<std::mutex> l(j->m);
    j->file.push_back(std::move(f));
    j->cv.notify_all();
  };
  c.systeme.confirmer = [noter, j](const std::string& titre, const std::string& texte, const std::string& oui,
                                   const std::string& non, std::function<void(bool)> suite) {
    noter("question " + titre + " | " + texte + " | " + oui + " / " + non);
    bool reponse;
    {
      std::lock_guard<std::mutex> l(j->m);
      reponse = j->reponseQuestion;
    }
    suite(reponse);
  };
  c.systeme.aviser = [noter](const std::string& titre, const std::string& texte) { noter("avis " + titre + " | " + texte); };
  c.telechargements = ixo::Coquille::Telechargements{
      .revelerFichier = [noter](const std::string& chemin) { noter("reveler " + chemin); },
      .oublierDernierFichier = [noter] { noter("montre"); },
      .annuler = nullptr};
  return c;
}

std::string reponse(int64_t id, bool ok, const std::string& json) {
  return "window.__ixo&&window.__ixo.res(" + std::to_string(id) + "," + (ok ? "true" : "false") + "," + json + ")";
}

// Résolveur de test : ce qui est connu existe ; « lent » attend qu'on le libère.
struct ResolveurTest {
  std::mutex m;
  std::condition_variable cv;
  bool libere = false;
  std::set<std::string> connus;
};

class Repartiteur : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (fs::temp_directory_path() / "ixo-repartiteur-XXXXXX").string();
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    home = modele;
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ixo::choisirConvention(ixo::Convention::linux);
    ixo::poserReglages(nullptr);
    auto r = resolveur;
    r->connus = {"acme." + D, "beta." + D, "lent." + D, "vite." + D};
    ancienResolveur = ixo::remplacerResolveur([r](const std::string& hote) {
      if (hote == "lent." + D) {
        std::unique_lock<std::mutex> l(r->m);
        r->cv.wait(l, [&] { return r->libere; });
      }
      return r->connus.count(hote) ? ixo::Resolution::trouve : ixo::Resolution::introuvable;
    });
    auto lances = lancements;
    ancienLanceur = ixo::remplacerLanceur(nullptr);
    ixo::remplacerLanceur([lances, reel = ancienLanceur](std::function<void()> t) {
      ++*lances;
      reel(std::move(t));
    });
    coquille = coquilleEnregistreuse(journal);
  }

  void TearDown() override {
    liberer();
    ixo::remplacerLanceur(ancienLanceur);
    ixo::remplacerResolveur(ancienResolveur);
    ixo::attendreEcritures();  // rien n'écrit plus dans le dossier qui s'en va
    fs::remove_all(home);
  }

  void liberer() {
    std::lock_guard<std::mutex> l(resolveur->m);
    resolveur->libere = true;
    resolveur->cv.notify_all();
  }

  // Comme sous Linux : tout vient de la vue principale, dont le document validé est celui de
  // l'instance acme ; le secret du pont prouve le cadre principal.
  void recevoir(const std::string& texte, const ixo::EtatVue& etat) { recevoirBrut(signe(texte), etat); }
  void recevoirBrut(const std::string& texte, ixo::EtatVue etat, ixo::Expediteur e = documentAcme()) {
    if (etat.instance.empty()) etat.instance = "acme";
    ixo::recevoirMessage(coquille, etat, e, texte);
  }
  static ixo::Expediteur documentAcme() {
    ixo::Expediteur e;
    e.origine = ixo::origineDe("https://acme." + D + "/");
    return e;
  }

  // Attend la prochaine fermeture (sans jamais bloquer le test) et la passe sur ce fil,
  // comme le ferait la boucle principale.
  bool executerProchaine() {
    std::function<void()> f;
    {
      std::unique_lock<std::mutex> l(journal->m);
      if (!journal->cv.wait_for(l, 20s, [&] { return !journal->file.empty(); })) return false;
      f = std::move(journal->file.front());
      journal->file.pop_front();
    }
    f();
    return true;
  }

  std::vector<std::string> evenements() {
    std::lock_guard<std::mutex> l(journal->m);
    return journal->evenements;
  }

  void vider() {
    std::lock_guard<std::mutex> l(journal->m);
    journal->evenements.clear();
  }

  // Après les écritures demandées jusqu'ici : le test voit ce qu'elles ont laissé.
  std::string fichierConfig() const {
    ixo::attendreEcritures();
    return ixo::dossierAppli() + "/config.json";
  }

  fs::path home;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<ResolveurTest> resolveur = std::make_shared<ResolveurTest>();
  std::shared_ptr<int> lancements = std::make_shared<int>(0);
  ixo::Resolveur ancienResolveur;
  ixo::Lanceur ancienLanceur;
  ixo::Coquille coquille;
};

const ixo::EtatVue accueil{true, true, jetonAccueil, ""};

TEST(Instance, Textes) {
  EXPECT_EQ(ixo::hoteInstance("acme"), "acme." + D);
  EXPECT_EQ(ixo::adresseInstance("acme"), "https://acme." + D + "/");
  EXPECT_EQ(ixo::titreInstance("acme"), "ixo \xE2\x80\x94 acme." + D);
  EXPECT_EQ(ixo::titreAccueil, "ixo");
}

// Chaque méthode dans chaque état : ce qui arrive tout de suite à la coquille.
TEST_F(Repartiteur, TableDesConditions) {
  const std::string fichier = "/tmp/r (1).pdf";
  const std::string& j = jetonAccueil;
  const ixo::EtatVue etats[] = {
      {true, true, j, ""},            // le document d'accueil
      {true, false, j, ""},           // retour arrière depuis l'accueil vers une page d'instance
      {false, true, j, ""},           // ne se produit pas, mais ne doit rien ouvrir
      {false, false, "", ""},         // une page d'instance
      {false, false, "", fichier},    // une page d'instance après un téléchargement
      {true, true, j, fichier},
      {true, true, "autre", ""},      // un autre accueil que celui qui demande
  };
  for (const auto& e : etats) {
    const bool honore = e.surAccueil && e.documentAccueil && e.jetonAccueil == j;
    const std::string quoi = std::to_string(e.surAccueil) + std::to_string(e.documentAccueil) + e.dernierFichier;

    ixo::poserReglages(nullptr);
    vider();
    ixo::signalerErreur("en attente");
    recevoir(R"({"id":3,"method":"config","params":[]})", e);
    const std::string cfgJson = ixo::jsonConfigPage(ixo::config{"", std::nullopt, "en attente"});
    EXPECT_EQ(evenements(), honore ? std::vector<std::string>{"eval " + reponse(3, true, cfgJson) + " [last=]"}
                                   : std::vector<std::string>{})
        << quoi;
    // Non honoré, l'erreur reste pour la prochaine page d'accueil.
    EXPECT_EQ(ixo::lireConfig().erreur, honore ? "" : "en attente") << quoi;

    vider();
    fs::remove(fichierConfig());
    recevoir(R"({"id":4,"method":"oublier","params":["x"]})", e);
    EXPECT_EQ(evenements().size(), honore ? 1u : 0u) << quoi;
    EXPECT_EQ(fs::exists(fichierConfig()), honore) << quoi;

    const int avant = *lancements;
    recevoir(R"({"id":5,"method":"ouvrir","params":["acme"]})", e);
    EXPECT_EQ(*lancements - avant, honore ? 1 : 0) << quoi;
    if (honore) {
      ASSERT_TRUE(executerProchaine());
    }

    vider();
    recevoir(R"({"id":6,"method":"changer","params":[]})", e);
    EXPECT_EQ(evenements(), std::vector<std::string>{"accueil"}) << quoi;

    vider();
    recevoir(R"({"id":0,"method":"afficherDL","params":[]})", e);
    const std::vector<std::string> montre{"reveler " + fichier, "montre"};
    EXPECT_EQ(evenements(), e.dernierFichier.empty() ? std::vector<std::string>{} : montre)
        << quoi;
  }
}

// Un nouvel essai : seulement de la page d'erreur affichée, reconnue au jeton de cet affichage ;
// l'adresse n'est jamais lue dans le message.
TEST_F(Repartiteur, Reessayer) {
  const std::string jErreur = ixo::nouveauJeton();
  struct Cas {
    const char* quoi;
    std::string etatErreur, jetonMessage;
    bool avecSecret, honore;
  };
  const Cas cas[] = {
      {"la page d'erreur", jErreur, jErreur, true, true},
      {"sans page d'erreur", "", jErreur, true, false},
      {"jeton vide des deux côtés", "", "", true, false},
      {"une autre page d'erreur", jErreur, ixo::nouveauJeton(), true, false},
      // Nos pages n'ont pas le secret du pont : le jeton de cet affichage suffit.
      {"sans le secret du pont", jErreur, jErreur, false, true},
  };
  for (const auto& c : cas) {
    vider();
    ixo::EtatVue e;
    e.jetonErreur = c.etatErreur;
    const std::string corps = R"({"id":7,"method":"reessayer","params":["https://evil.example/"]})";
    const std::string texte = c.avecSecret ? signe(corps, c.jetonMessage)
                                           : corps.substr(0, corps.size() - 1) + R"(,"accueil":")" + c.jetonMessage + "\"}";
    recevoirBrut(texte, e, ixo::Expediteur{});
    EXPECT_EQ(evenements(), c.honore ? std::vector<std::string>{"reessayer"} : std::vector<std::string>{}) << c.quoi;
  }
}

TEST_F(Repartiteur, MessagesIgnores) {
  const char* textes[] = {
      "",
      "pas du json",
      "[1,2]",
      "42",
      R"("config")",
      R"({"id":"1","method":"config","params":[]})",
      R"({"id":1.5,"method":"config","params":[]})",
      R"({"id":1,"method":5,"params":[]})",
      R"({"id":1,"method":"config","params":{}})",
      R"({"id":1,"method":"Config","params":[]})",
      R"({"id":1,"method":"ouvrir ","params":["acme"]})",
      R"({"id":1,"method":"CHANGER","params":[]})",
      R"({"id":1,"method":"","params":[]})",
      R"({"id":1,"params":[]})",
  };
  ixo::signalerErreur("en attente");
  const ixo::EtatVue partout{true, true, jetonAccueil, "/tmp/f"};
  for (const char* t : textes) recevoir(t, partout);
  EXPECT_EQ(evenements(), std::vector<std::string>{});
  EXPECT_EQ(*lancements, 0);
  EXPECT_EQ(ixo::lireConfig().erreur, "en attente");
}

TEST_F(Repartiteur, OuvrirReussi) {
  recevoir(R"({"id":7,"method":"ouvrir","params":["  ACME  "]})", accueil);
  // Rien ne se passe avant que le fil principal ne passe la fermeture.
  EXPECT_EQ(evenements(), std::vector<std::string>{});
  ASSERT_TRUE(executerProchaine());
  // memoriser, puis la réponse (le nom est déjà mémorisé), puis naviguer.
  EXPECT_EQ(evenements(), (std::vector<std::string>{"eval " + reponse(7, true, "\"acme." + D + "\"") + " [last=acme]",
                                                    "naviguer acme"}));
  const auto c = ixo::lireConfig();
  EXPECT_EQ(c.derniere, "acme");
  EXPECT_EQ(c.recentes, std::vector<std::string>{"acme"});
  EXPECT_TRUE(fs::exists(fichierConfig()));
}

TEST_F(Repartiteur, OuvrirEchoue) {
  struct Cas {
    std::string params;
    std::string message;
  };
  const Cas cas[] = {
      // La normalisation échoue : la réponse passe quand même par la file.
      {R"(["a b"])", "Nom invalide : lettres, chiffres et tirets uniquement."},
      {"[]", "Indiquez le nom de votre instance."},    // pas d'argument : nom vide
      {"[12]", "Indiquez le nom de votre instance."},  // pas une chaîne : nom vide
      {R"(["inconnu"])", "Instance « inconnu." + D + " » introuvable. Vérifiez l'orthographe."},
  };
  for (const auto& c : cas) {
    vider();
    recevoir(R"({"id":9,"method":"ouvrir","params":)" + c.params + "}", accueil);
    EXPECT_EQ(evenements(), std::vector<std::string>{});
    ASSERT_TRUE(executerProchaine()) << c.params;
    EXPECT_EQ(evenements(), std::vector<std::string>{"eval " + reponse(9, false, ixo::jsonChaine(c.message)) +
                                                     " [last=]"})
        << c.params;
  }
  // Les réglages n'ont pas été touchés.
  EXPECT_FALSE(fs::exists(fichierConfig()));
  EXPECT_EQ(ixo::lireConfig(), ixo::config{});
}

TEST_F(Repartiteur, DeuxOuvrirEnVol) {
  recevoir(R"({"id":1,"method":"ouvrir","params":["lent"]})", accueil);
  recevoir(R"({"id":2,"method":"ouvrir","params":["vite"]})", accueil);
  ASSERT_TRUE(executerProchaine());
  EXPECT_EQ(evenements(), (std::vector<std::string>{"eval " + reponse(2, true, "\"vite." + D + "\"") + " [last=vite]",
                                                    "naviguer vite"}));
  // Le premier finit quand l'accueil qui l'a demandé n'est plus là : ni retenu, ni ouvert,
  // et pas de réponse qui irait régler une promesse de l'instance.
  vider();
  liberer();
  ASSERT_TRUE(executerProchaine());
  EXPECT_EQ(evenements(), std::vector<std::string>{});
  EXPECT_EQ(ixo::lireConfig().recentes, (std::vector<std::string>{"vite"}));
}

// Ce que l'application écoute : le secret du pont, puis pour l'accueil le jeton de cet accueil.
TEST_F(Repartiteur, Jetons) {
  struct Cas {
    std::string texte;
    bool entendu;
  };
  const std::string pont = ixo::jetonPont();
  const std::string autrePont = ixo::nouveauJeton();
  const Cas cas[] = {
      {R"({"id":1,"method":"changer","params":[]})", false},  // un cadre intérieur, sans le pont
      {R"({"id":1,"method":"changer","params":[],"jeton":")" + autrePont + "\"}", false},
      {R"({"id":1,"method":"changer","params":[],"jeton":")" + pont.substr(1) + "\"}", false},
      {R"({"id":1,"method":"changer","params":[],"jeton":7})", false},
      {R"({"id":1,"method":"changer","params":[],"jeton":")" + pont + "\"}", true},
      {R"({"id":0,"method":"afficherDL","params":[]})", false},
  };
  const ixo::EtatVue instance{false, false, "", "/tmp/f"};
  for (const auto& c : cas) {
    vider();
    recevoirBrut(c.texte, instance);
    EXPECT_EQ(evenements().size(), c.entendu ? 1u : 0u) << c.texte;
  }

  // L'accueil : sans son jeton, ou avec celui d'un accueil précédent, rien n'est lu ni changé.
  ixo::memoriser("acme");
  for (const std::string& accueilDonne : {std::string(), std::string("jeton-d-un-accueil-precedent"), jetonAccueil + "x"}) {
    vider();
    recevoirBrut(signe(R"({"id":2,"method":"oublier","params":["acme"]})", accueilDonne), accueil);
    recevoirBrut(signe(R"({"id":3,"method":"config","params":[]})", accueilDonne), accueil);
    recevoirBrut(signe(R"({"id":4,"method":"ouvrir","params":["evil"]})", accueilDonne), accueil);
    EXPECT_EQ(evenements(), std::vector<std::string>{}) << accueilDonne;
    EXPECT_EQ(*lancements, 0);
    EXPECT_EQ(ixo::lireConfig().recentes, std::vector<std::string>{"acme"});
  }
  // Le jeton de l'accueil suffit : l'accueil parle avant d'avoir reçu le secret du pont.
  vider();
  recevoirBrut(R"({"id":5,"method":"config","params":[],"accueil":")" + jetonAccueil + "\"}", accueil);
  EXPECT_EQ(evenements().size(), 1u);
}

// L'accueil rendu à nouveau pendant la vérification : la réponse de l'ancien est perdue,
// rien n'est retenu ni ouvert.
TEST_F(Repartiteur, OuvrirPourUnAccueilRemplace) {
  recevoir(R"({"id":1,"method":"ouvrir","params":["acme"]})", accueil);
  {
    std::lock_guard<std::mutex> l(journal->m);
    journal->accueilAffiche = "jeton-d-un-nouvel-accueil";
  }
  ASSERT_TRUE(executerProchaine());
  EXPECT_EQ(evenements(), std::vector<std::string>{});
  EXPECT_EQ(ixo::lireConfig(), ixo::config{});
}

// « afficherDL » une fois par téléchargement : la coquille oublie le fichier montré.
TEST_F(Repartiteur, AfficherUneFoisParTelechargement) {
  ixo::EtatVue e{false, false, "", "/tmp/r.pdf"};
  coquille.telechargements->oublierDernierFichier = [&e, j = journal] {
    e.dernierFichier.clear();
    std::lock_guard<std::mutex> l(j->m);
    j->evenements.push_back("montre");
  };
  for (int i = 0; i < 300; ++i) recevoir(R"({"id":0,"method":"afficherDL","params":[]})", e);
  EXPECT_EQ(evenements(), (std::vector<std::string>{"reveler /tmp/r.pdf", "montre"}));
}

TEST_F(Repartiteur, IdZeroAgitSansRepondre) {
  ixo::signalerErreur("en attente");
  recevoir(R"({"method":"config"})", accueil);
  EXPECT_EQ(ixo::lireConfig().erreur, "");  // lue et effacée, sans réponse

  recevoir(R"({"id":0,"method":"ouvrir","params":["acme"]})", accueil);
  ASSERT_TRUE(executerProchaine());
  recevoir(R"({"id":0,"method":"ouvrir","params":["inconnu"]})", accueil);
  ASSERT_TRUE(executerProchaine());
  recevoir(R"({"id":0,"method":"oublier","params":["acme"]})", accueil);
  EXPECT_EQ(evenements(), std::vector<std::string>{"naviguer acme"});
  const auto c = ixo::lireConfig();
  EXPECT_EQ(c.derniere, "");
  EXPECT_EQ(c.recentes, std::vector<std::string>{});
}

TEST_F(Repartiteur, OublierRepondAvecLesReglages) {
  ixo::memoriser("acme");
  ixo::memoriser("beta");
  ixo::signalerErreur("en attente");
  struct Cas {
    std::string params;
    ixo::config attendu;
  };
  const Cas cas[] = {
      {R"(["inconnu"])", {"beta", std::vector<std::string>{"beta", "acme"}, "en attente"}},
      {R"(["beta"])", {"", std::vector<std::string>{"acme"}, "en attente"}},
      {"[]", {"", std::vector<std::string>{"acme"}, "en attente"}},
  };
  for (const auto& c : cas) {
    vider();
    fs::remove(fichierConfig());
    recevoir(R"({"id":11,"method":"oublier","params":)" + c.params + "}", accueil);
    EXPECT_EQ(evenements(),
              std::vector<std::string>{"eval " + reponse(11, true, ixo::jsonConfigPage(c.attendu)) + " [last=" +
                                       c.attendu.derniere + "]"})
        << c.params;
    EXPECT_TRUE(fs::exists(fichierConfig())) << c.params;  // enregistré même sans changement
  }
}

TEST_F(Repartiteur, LancementImpossible) {
  ixo::remplacerLanceur([](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  recevoir(R"({"id":12,"method":"ouvrir","params":["acme"]})", accueil);
  // Un refus en français plutôt qu'une promesse qui ne se règle jamais.
  EXPECT_EQ(evenements(),
            std::vector<std::string>{"eval " + reponse(12, false,
                                                       ixo::jsonChaine("Impossible de vérifier l'instance pour le "
                                                                       "moment. Réessayez.")) +
                                     " [last=]"});
  EXPECT_EQ(ixo::lireConfig(), ixo::config{});
}

// Échap sur l'accueil : seulement la page d'accueil affichée, et seulement quand elle a été
// atteinte d'une instance ; ce que dit le message (paramètres) ne compte pas.
TEST_F(Repartiteur, Retour) {
  const std::string& j = jetonAccueil;
  struct Cas {
    const char* quoi;
    ixo::EtatVue etat;
    std::string jetonMessage, params;
    std::vector<std::string> attendu;
  };
  auto etat = [](bool surAccueil, bool document, const std::string& jeton, bool retour) {
    ixo::EtatVue e{surAccueil, document, jeton, ""};
    e.retour = retour;
    return e;
  };
  const std::string refus = "eval " + reponse(7, false, ixo::jsonChaine("")) + " [last=]";
  const Cas cas[] = {
      {"accueil atteint d'une instance", etat(true, true, j, true), j, "[]", {"revenir"}},
      {"paramètres ignorés", etat(true, true, j, true), j, R"(["https://evil.example/"])", {"revenir"}},
      {"accueil du démarrage", etat(true, true, j, false), j, "[]", {refus}},
      {"un autre accueil", etat(true, true, j, true), "autre", "[]", {}},
      {"sans jeton d'accueil", etat(true, true, j, true), "", "[]", {}},
      {"page d'instance", etat(false, false, "", true), "", "[]", {}},
      {"retour arrière hors de l'accueil", etat(true, false, j, true), j, "[]", {}},
  };
  for (const auto& c : cas) {
    vider();
    recevoirBrut(signe(R"({"id":7,"method":"retour","params":)" + c.params + "}", c.jetonMessage), c.etat);
    EXPECT_EQ(evenements(), c.attendu) << c.quoi;
  }
  // D'une vue surgissante, jamais.
  vider();
  ixo::Expediteur surgie = documentAcme();
  surgie.identifie = true;
  surgie.vuePrincipale = false;
  recevoirBrut(signe(R"({"id":7,"method":"retour","params":[]})"), etat(true, true, j, true), surgie);
  EXPECT_TRUE(evenements().empty());
}

// Un lien ou un second lancement : relu, vérifié hors du fil principal, retenu puis ouvert.
// Une instance que l'utilisateur n'a jamais ouverte lui est d'abord demandée ; un refus ou un
// échec est dit en place quand une instance est à l'écran, par l'accueil sinon.
TEST_F(Repartiteur, OuvrirCible) {
  struct Cas {
    const char* quoi;
    std::string texte;
    bool instanceAffichee;  // sinon l'accueil (ou rien encore)
    bool question, reponse;
    bool lance;  // une vérification DNS a lieu
    std::vector<std::string> attendu;
    std::string erreur, last;
  };
  const std::string introuvable = "Instance « zut." + D + " » introuvable. Vérifiez l'orthographe.";
  const std::string invalide = "Nom invalide : lettres, chiffres et tirets uniquement.";
  const std::string hors = "Lien refusé : il mènerait hors de acme." + D + ".";
  const std::string avis = "avis " + std::string(ixo::titreLienNonOuvert) + " | ";
  const Cas cas[] = {
      {"une page de l'instance", "ixo://acme/page2?x=1#f", true, false, true, true,
       {"ouvrir acme https://acme." + D + "/page2?x=1#f [last=acme]"}, "", "acme"},
      {"une adresse web", "https://Acme." + D + "/doc", false, false, true, true,
       {"ouvrir acme https://acme." + D + "/doc [last=acme]"}, "", "acme"},
      {"un nom", "acme", false, false, true, true, {"ouvrir acme https://acme." + D + "/ [last=acme]"}, "", "acme"},
      {"une récente", "ixo://beta/", true, false, true, true, {"ouvrir beta https://beta." + D + "/ [last=beta]"}, "",
       "beta"},
      // Jamais ouverte : nommée à l'utilisateur d'abord ; « Annuler » ne vérifie ni ne retient rien.
      {"inconnue acceptée", "ixo://vite/x", true, true, true, true, {"ouvrir vite https://vite." + D + "/x [last=vite]"},
       "", "vite"},
      {"inconnue refusée", "ixo://vite/x", true, true, false, false, {}, "", "acme"},
      // Un échec, sur l'instance : un avis, la page reste, rien n'attend l'accueil.
      {"introuvable, instance affichée", "ixo://zut/", true, true, true, true, {avis + introuvable}, "", "acme"},
      {"invalide, instance affichée", "ixo://evil.example@acme/", true, false, true, false, {avis + invalide}, "", "acme"},
      {"hors de l'hôte, instance affichée", "ixo://acme/..%2F", true, false, true, false, {avis + hors}, "", "acme"},
      {"une autre adresse, instance affichée", "https://autre.test/x", true, false, true, false,
       {avis + invalide}, "", "acme"},
      // Sur l'accueil : l'accueil le dit, comme au démarrage.
      {"introuvable, sur l'accueil", "ixo://zut/", false, true, true, true, {"accueil"}, introuvable, "acme"},
      {"invalide, sur l'accueil", "ixo://evil.example@acme/", false, false, true, false, {"accueil"}, invalide, "acme"},
  };
  for (const auto& c : cas) {
    ixo::poserReglages(std::make_shared<ixo::Reglages>(ixo::config{"acme", std::vector<std::string>{"acme", "beta"}, ""}));
    {
      std::lock_guard<std::mutex> l(journal->m);
      journal->etat = {};
      journal->etat.surAccueil = !c.instanceAffichee;
      journal->etat.instance = "acme";
      journal->reponseQuestion = c.reponse;
    }
    vider();
    const int avant = *lancements;
    ixo::ouvrirCible(coquille, c.texte);
    auto vus = evenements();
    const bool question = !vus.empty() && vus.front().starts_with("question ");
    EXPECT_EQ(question, c.question) << c.quoi;
    EXPECT_EQ(*lancements - avant, c.lance ? 1 : 0) << c.quoi;
    if (c.lance) {
      EXPECT_EQ(vus.size(), question ? 1u : 0u) << c.quoi;  // rien avant la fin de la vérification
      ASSERT_TRUE(executerProchaine()) << c.quoi;
      vus = evenements();
    }
    if (question) vus.erase(vus.begin());
    EXPECT_EQ(vus, c.attendu) << c.quoi;
    EXPECT_EQ(ixo::lireConfig().erreur, c.erreur) << c.quoi;
    EXPECT_EQ(ixo::lireConfig().derniere, c.last) << c.quoi;
  }
}

// La question nomme l'instance demandée par son hôte entier.
TEST_F(Repartiteur, OuvrirCibleInconnueNommee) {
  ixo::ouvrirCible(coquille, "ixo://evil/connexion");
  ASSERT_FALSE(evenements().empty());
  EXPECT_EQ(evenements().front(), "question " + std::string(ixo::titreAutreInstance) + " | " +
                                      ixo::texteQuestionAutreInstance("evil") + " | Ouvrir l’instance / Annuler");
  EXPECT_NE(ixo::texteQuestionAutreInstance("evil").find("« evil." + D + " »"), std::string::npos);
  ASSERT_TRUE(executerProchaine());
}

// Deux liens coup sur coup : le premier, plus lent, finit après ; seul le second est ouvert.
TEST_F(Repartiteur, OuvrirCibleLaDerniereGagne) {
  ixo::memoriser("vite");
  ixo::memoriser("lent");
  ixo::ouvrirCible(coquille, "ixo://lent/a");
  ixo::ouvrirCible(coquille, "ixo://vite/b");
  ASSERT_TRUE(executerProchaine());  // vite
  liberer();
  ASSERT_TRUE(executerProchaine());  // lent, trop tard
  EXPECT_EQ(evenements(), std::vector<std::string>{"ouvrir vite https://vite." + D + "/b [last=vite]"});
  EXPECT_EQ(ixo::lireConfig().derniere, "vite");
}

}  // namespace
