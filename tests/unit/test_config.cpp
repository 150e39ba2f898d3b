#include "common/config.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "common/domaine.h"
#include "common/notification.h"
#include "common/zoom_memoire.h"
#include "test_config_outils.h"

namespace {

using ixo::config;
using Liste = std::vector<std::string>;

// A missing folder gives an empty list instead of an exception, thanks to the error_code overload.
// Names are sorted because directory order is unspecified, which lets callers compare the whole
// list and so catch a leftover temporary file.
std::vector<std::string> contenuDe(const std::string& dossier) {
  std::vector<std::string> noms;
  std::error_code ignore;
  for (const auto& e : std::filesystem::directory_iterator(dossier, ignore))
    noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// Returns 0 for a missing file as well as for mode 000, so a test expecting 0 must prove by other
// means that the file exists. stat follows links: on a symbolic link this is the mode of the
// target.
mode_t modeDe(const std::string& chemin) {
  struct stat s {};
  if (::stat(chemin.c_str(), &s) != 0) return 0;
  return s.st_mode & 07777;
}

void poser(const config& c) { ixo::poserReglages(std::make_shared<ixo::Reglages>(c)); }

// The umask is fixed at 022 so that the expected modes 0644 and 0755 do not depend on the shell
// that starts the tests. Each test gets its own fixture object, hence its own HOME and an emptied
// cfg.
class Config : public ::testing::Test {
 protected:
  void SetUp() override { ancienMasque_ = ::umask(022); }
  void TearDown() override { ::umask(ancienMasque_); }
  essai::Environnement env;

 private:
  mode_t ancienMasque_ = 0;
};

TEST(EncoderConfig, TexteExact) {
  const std::pair<config, std::string> cas[] = {
      {{}, "{\n  \"last\": \"\",\n  \"recents\": null\n}"},
      {{"acme", Liste{}, ""}, "{\n  \"last\": \"acme\",\n  \"recents\": []\n}"},
      {{"a", Liste{"a", "b"}, "jamais écrit"},
       "{\n  \"last\": \"a\",\n  \"recents\": [\n    \"a\",\n    \"b\"\n  ]\n}"},
      {{"<b>&", Liste{"é\"\\", "x\xFFy", "\n"}, ""},
       "{\n  \"last\": \"\\u003cb\\u003e\\u0026\",\n  \"recents\": [\n    \"é\\\"\\\\\",\n"
       "    \"x\xEF\xBF\xBDy\",\n    \"\\n\"\n  ]\n}"},
  };
  for (const auto& [c, texte] : cas) EXPECT_EQ(ixo::encoderConfig(c), texte);
}

// Les octets du fichier après chaque opération, dans l'ordre.
TEST_F(Config, OctetsApresChaqueOperation) {
  const std::string seulAcme = "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\"\n  ]\n}";
  struct Etape {
    std::function<void()> operation;
    std::string fichier;
  };
  // Each step starts from the state left by the one before, so the order is part of the test.
  // Forgetting « acme » keeps « beta » as last; forgetting « beta » itself empties last and leaves
  // [], not null.
  const Etape etapes[] = {
      {[] { ixo::memoriser("acme"); }, seulAcme},
      {[] { ixo::signalerErreur("Oups"); }, seulAcme},
      {[] { ixo::memoriser("beta"); },
       "{\n  \"last\": \"beta\",\n  \"recents\": [\n    \"beta\",\n    \"acme\"\n  ]\n}"},
      {[] { ixo::oublier("acme"); }, "{\n  \"last\": \"beta\",\n  \"recents\": [\n    \"beta\"\n  ]\n}"},
      {[] { ixo::oublier("inconnu"); }, "{\n  \"last\": \"beta\",\n  \"recents\": [\n    \"beta\"\n  ]\n}"},
      {[] { ixo::oublier("beta"); }, "{\n  \"last\": \"\",\n  \"recents\": []\n}"},
  };
  for (size_t i = 0; i < std::size(etapes); ++i) {
    etapes[i].operation();
    // value_or turns a missing file into a visible text, so the failure message shows it beside
    // the expected bytes.
    EXPECT_EQ(essai::lire(env.fichierConfig()).value_or("(absent)"), etapes[i].fichier) << "étape " << i;
  }
  EXPECT_EQ(modeDe(env.fichierConfig()), 0644u);
  EXPECT_EQ(modeDe(ixo::dossierAppli()), 0755u);
  EXPECT_EQ(contenuDe(ixo::dossierAppli()), Liste{"config.json"});
}

TEST_F(Config, OublierSansListeEcritNull) {
  // The list is absent here, not empty, and forgetting a name must not create one: hence null,
  // where the sequence above ends with [].
  const config c = ixo::oublier("x");
  EXPECT_EQ(c, config{});
  EXPECT_EQ(essai::lire(env.fichierConfig()), "{\n  \"last\": \"\",\n  \"recents\": null\n}");
}

TEST_F(Config, RotationDesRecents) {
  const Liste af{"a", "b", "c", "d", "e", "f"};
  const Liste neuf{"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
  struct Cas {
    std::optional<Liste> avant;
    std::string nom;
    Liste apres;
  };
  // Adding « g » to a…f puts it first and drops « f », the seventh. For « n9 » among nine names,
  // it moves to the front, n1 to n5 follow, and n6 to n8 are cut. Only copies of the added name
  // are removed, so the double « b » stays.
  const Cas cas[] = {
      {af, "g", {"g", "a", "b", "c", "d", "e"}},
      {af, "c", {"c", "a", "b", "d", "e", "f"}},
      {af, "a", af},
      {Liste{"a", "b", "b", "c"}, "z", {"z", "a", "b", "b", "c"}},  // doublons d'un fichier édité
      {neuf, "x", {"x", "n1", "n2", "n3", "n4", "n5"}},
      {neuf, "n9", {"n9", "n1", "n2", "n3", "n4", "n5"}},
      {std::nullopt, "acme", {"acme"}},
      {Liste{}, "acme", {"acme"}},
  };
  for (const auto& c : cas) {
    // The state is set again for each case because lireConfig, further down, takes the pending
    // error. That error must survive memoriser in memory, yet encoderConfig omits it, so one
    // expected value serves both checks.
    poser({"ancien", c.avant, "en attente"});
    ixo::memoriser(c.nom);
    const config attendu{c.nom, c.apres, "en attente"};
    EXPECT_EQ(ixo::lireConfig(), attendu) << c.nom;
    EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig(attendu)) << c.nom;
  }
}

TEST_F(Config, FichiersEditesALaMain) {
  const Liste neuf{"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
  // Keys match whatever their case, and a later key replaces an earlier one unless its value has
  // the wrong type: « LAST » = b followed by a numeric « last » still gives b. A wrong element in
  // the list keeps its place as an empty string, so five elements stay five. Text that is not
  // valid JSON, or not an object, gives empty settings as a whole.
  const std::pair<std::string, config> cas[] = {
      {R"({"last":"n1","recents":["n1","n2","n3","n4","n5","n6","n7","n8","n9"]})", {"n1", neuf, ""}},
      {R"({"LAST":"acme","Recents":["a"],"ERREUR":"Message"})", {"acme", Liste{"a"}, "Message"}},
      {R"({"last":12,"recents":["a","b"]})", {"", Liste{"a", "b"}, ""}},
      {R"({"last":"x","recents":"a","erreur":[]})", {"x", std::nullopt, ""}},
      {R"({"last":null,"recents":null,"erreur":null})", {}},
      {R"({"recents":["a",1,null,{"x":1},"b"]})", {"", Liste{"a", "", "", "", "b"}, ""}},
      {R"({"recents":[]})", {"", Liste{}, ""}},
      {R"({"last":"a","autre":true,"lasts":"b"})", {"a", std::nullopt, ""}},
      {R"({"last":"a","LAST":"b"})", {"b", std::nullopt, ""}},
      {"\xEF\xBB\xBF{\"last\":\"bom\"}", {"bom", std::nullopt, ""}},
      {R"({"last":"\u003cx\u003e é"})", {"<x> é", std::nullopt, ""}},
      // Un nombre hors de portée d'un double est une valeur du mauvais type, pas une erreur.
      {R"({"last":1e400,"recents":["a",-1e400,"b"]})", {"", Liste{"a", "", "b"}, ""}},
      {R"({"LAST":"b","last":-1E999999,"Recents":[1e400]})", {"b", Liste{""}, ""}},
      {R"({"last":"x","autre":[1e400,{"y":1e400}],"recents":)" + std::string(400, '9') + "}", {"x", std::nullopt, ""}},
      {R"({"last":"x","erreur":1e400,"recents":"1e400"})", {"x", std::nullopt, ""}},
      {R"({"last":"acme","recents":["acme"])", {}},  // JSON tronqué : ignoré en entier
      {R"({"last":"acme"} x)", {}},
      {"{\"last\":\"a\xFF\"}", {}},
      {R"(["acme"])", {}},
      {"", {}},
  };
  for (const auto& [texte, attendu] : cas) {
    // Without this, values left by the previous case could pass for values read from the file.
    essai::viderConfig();
    essai::ecrire(env.fichierConfig(), texte);
    ixo::chargerConfig();
    EXPECT_EQ(ixo::lireConfig(), attendu) << texte;
  }
  // Neuf noms chargés en entier ; le prochain memoriser ramène la liste à six.
  essai::viderConfig();
  essai::ecrire(env.fichierConfig(), std::get<0>(cas[0]));
  ixo::chargerConfig();
  ixo::memoriser("n2");
  EXPECT_EQ(essai::lire(env.fichierConfig()),
            ixo::encoderConfig({"n2", Liste{"n2", "n1", "n3", "n4", "n5", "n6"}, ""}));
}

TEST_F(Config, FichierIlliblePourLesReglages) {
  // On POSIX systems a folder can be opened for reading and fails only at the read itself, so this
  // covers an error that comes after a successful open.
  std::filesystem::create_directories(env.fichierConfig());  // un dossier à sa place
  ixo::chargerConfig();
  EXPECT_EQ(ixo::lireConfig(), config{});
}

const std::string aLaMain = R"({"last":"x","recents":["x","y"]})";

// Au-delà de 1 Mio, le fichier n'est pas lu ; il est mis de côté, octets intacts, avant que
// la prochaine écriture ne le remplace.
TEST_F(Config, FichierDemesureMisDeCote) {
  const std::string invalide = env.fichierConfig() + ".invalide";
  // Exactement 1 Mio : encore lu.
  std::string juste = aLaMain;
  juste.resize(1024 * 1024, ' ');
  essai::ecrire(env.fichierConfig(), juste);
  ixo::chargerConfig();
  EXPECT_EQ(ixo::lireConfig(), (config{"x", Liste{"x", "y"}, ""}));

  // Un octet de plus : réglages vides, comme pour un JSON invalide.
  std::string deTrop = juste + " ";
  essai::viderConfig();
  essai::ecrire(env.fichierConfig(), deTrop);
  ixo::chargerConfig();
  EXPECT_EQ(ixo::lireConfig(), config{});
  ixo::memoriser("beta");
  EXPECT_EQ(essai::lire(invalide), deTrop);
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig({"beta", Liste{"beta"}, ""}));
  ixo::memoriser("gamma");  // mis de côté une fois, pas à chaque écriture
  EXPECT_EQ(essai::lire(invalide), deTrop);

  // Un fichier creux de 256 Mio : rien n'est lu ; le précédent mis de côté reste.
  essai::viderConfig();
  {
    const int fd = ::open(env.fichierConfig().c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 256LL * 1024 * 1024), 0);
    ::close(fd);
  }
  ixo::chargerConfig();
  EXPECT_EQ(ixo::lireConfig(), config{});
  ixo::oublier("x");
  ixo::attendreEcritures();
  EXPECT_EQ(std::filesystem::file_size(invalide + ".2"), 256ULL * 1024 * 1024);
  EXPECT_EQ(essai::lire(invalide), deTrop);
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig({}));
  EXPECT_EQ(contenuDe(ixo::dossierAppli()), (Liste{"config.json", "config.json.invalide", "config.json.invalide.2"}));
}

// Lancé dans un enfant, borné par une alarme : un blocage se voit comme un signal.
template <typename Corps>
int dansUnEnfant(Corps corps) {
  // Returns the exit code of the body, or 128 plus the signal number: a body still blocked after
  // 20 seconds dies of SIGALRM (14) and gives 142. A failed fork or wait gives -1.
  const pid_t enfant = ::fork();
  if (enfant < 0) return -1;
  // The child must leave through _exit: returning would run the rest of the test twice, and its
  // copy of the environment would delete the folder the parent still uses.
  if (enfant == 0) {
    ::alarm(20);
    ::_exit(corps());
  }
  int etat = 0;
  if (::waitpid(enfant, &etat, 0) != enfant) return -1;
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
}

// Un config.json que l'utilisateur ne peut pas lire (mode 000) : root lit tout, l'essai se
// fait donc sous l'utilisateur nobody, dans un enfant.
TEST_F(Config, FichierIllisibleMisDeCoteAvantLEcriture) {
  essai::ecrire(env.fichierConfig(), aLaMain);
  ::chmod(env.fichierConfig().c_str(), 0);
  for (const auto& e : std::filesystem::recursive_directory_iterator(env.racine()))
    ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(env.racine().c_str(), 65534, 65534), 0);

  const int code = dansUnEnfant([] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    // Le fil d'écriture du parent n'a pas passé fork : ses réglages sont laissés tels quels
    // (les défaire attendrait ce fil), l'enfant prend les siens.
    new auto(ixo::poserReglages(nullptr));
    ixo::chargerConfig();
    if (!(ixo::lireConfig() == config{})) return 3;
    ixo::memoriser("beta");
    ixo::attendreEcritures();  // _exit ne passe pas par atexit
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(essai::lire(env.fichierConfig() + ".invalide"), aLaMain);
  EXPECT_EQ(modeDe(env.fichierConfig() + ".invalide"), 0u);
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig({"beta", Liste{"beta"}, ""}));
}

// Les écritures se font hors du fil qui change les réglages : la dernière demandée est celle
// qui reste, rien n'est perdu quand les réglages s'en vont ni quand le programme sort.
TEST_F(Config, EcrituresDansLOrdreEtJamaisPerdues) {
  for (int i = 0; i < 200; ++i) ixo::memoriser("n" + std::to_string(i % 9));
  ixo::oublier("n1");
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig(ixo::copieConfig()));
  EXPECT_EQ(contenuDe(ixo::dossierAppli()), Liste{"config.json"});  // aucun fichier temporaire laissé

  // Des réglages à eux, défaits aussitôt après leur dernier changement.
  {
    auto propres = std::make_shared<ixo::Reglages>();
    propres->memoriser("acme");
    propres->oublier("n8");
  }
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig({"acme", Liste{"acme"}, ""}));

  // La sortie du programme attend l'écriture en cours (exit, pas _exit).
  std::filesystem::remove(env.fichierConfig());
  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    // Le fil d'écriture du parent n'a pas passé fork : ses réglages sont laissés tels quels
    // (les défaire attendrait ce fil), l'enfant prend les siens.
    new auto(ixo::poserReglages(nullptr));
    ixo::memoriser("sortie");
    std::exit(0);
  }
  int etat = 0;
  ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig({"sortie", Liste{"sortie"}, ""}));
}

// Un tube à la place de config.json ne bloque pas le démarrage.
TEST_F(Config, TubeALaPlaceDuFichier) {
  std::filesystem::create_directories(ixo::dossierAppli());
  ASSERT_EQ(::mkfifo(env.fichierConfig().c_str(), 0644), 0);
  // Opening a pipe that has no writer normally waits for one, so a blocking open would hang here
  // until the alarm and return 142 instead of 0.
  EXPECT_EQ(dansUnEnfant([] {
              ixo::chargerConfig();
              return ixo::lireConfig() == config{} ? 0 : 1;
            }),
            0);
}

// Chaque fichier de réglages à nous passe par le même lecteur : un tube, un lien vers un
// tube ou vers un périphérique à sa place ne bloque ni ne fait rien lire, et ce que le
// fichier disait avant revient quand il redevient un fichier ordinaire, lien suivi.
TEST_F(Config, ChaqueFichierDeReglagesParLeMemeLecteur) {
  namespace fs = std::filesystem;
  struct Fichier {
    const char* nom;
    std::string contenu;           // un fichier ordinaire valide
    std::function<bool()> relire;  // vrai si ce contenu a été lu
  };
  static const std::string hote = "acme." + std::string(ixo::domaineService);
  const Fichier fichiers[] = {
      {"config.json", R"({"last":"acme","recents":["acme"]})",
       [] {
         essai::viderConfig();
         ixo::chargerConfig();
         return ixo::lireConfig().derniere == "acme";
       }},
      {"zoom.json", R"({"acme": 1.5})", [] { return ixo::zoomMemorise("acme") == 1.5; }},
      {"notifications.json", "{\"" + hote + "\": \"autorisees\"}",
       [] { return ixo::reponseRetenue(hote) == std::optional<bool>(true); }},
  };
  for (const auto& f : fichiers) {
    const fs::path chemin = fs::path(ixo::dossierAppli()) / f.nom;
    fs::create_directories(chemin.parent_path());
    struct Forme {
      const char* quoi;
      void (*poser)(const fs::path& chemin, const fs::path& racine);
    };
    const Forme formes[] = {
        {"tube", [](const fs::path& c, const fs::path&) { ASSERT_EQ(::mkfifo(c.c_str(), 0644), 0); }},
        {"lien vers un tube",
         [](const fs::path& c, const fs::path& r) {
           ASSERT_EQ(::mkfifo((r / "tube").c_str(), 0644), 0);
           fs::create_symlink(r / "tube", c);
         }},
        {"lien vers un périphérique", [](const fs::path& c, const fs::path&) { fs::create_symlink("/dev/zero", c); }},
        {"dossier", [](const fs::path& c, const fs::path&) { fs::create_directory(c); }},
    };
    for (const auto& forme : formes) {
      fs::remove_all(chemin);
      fs::remove(fs::path(env.racine()) / "tube");
      forme.poser(chemin, env.racine());
      // Dans un enfant borné par une alarme : un blocage à l'ouverture se voit (signal).
      const auto relire = f.relire;
      EXPECT_EQ(dansUnEnfant([relire] { return relire() ? 1 : 0; }), 0) << f.nom << " : " << forme.quoi;
    }
    fs::remove_all(chemin);
    fs::remove(fs::path(env.racine()) / "tube");
    const fs::path ailleurs = fs::path(env.racine()) / (std::string("partage-") + f.nom);
    essai::ecrire(ailleurs.string(), f.contenu);
    fs::create_symlink(ailleurs, chemin);
    EXPECT_EQ(dansUnEnfant([relire = f.relire] { return relire() ? 0 : 1; }), 0) << f.nom << " : lien suivi";
    fs::remove(chemin);
  }
}

// config.json lien symbolique (gestionnaire de fichiers de configuration) : l'écriture passe
// par le lien, atomique dans le dossier de la cible, et le lien reste.
TEST_F(Config, LienSymboliqueSuivi) {
  namespace fs = std::filesystem;
  const fs::path reglages = ixo::dossierAppli();
  const fs::path depot = fs::path(env.racine()) / "depot";
  const std::string premier = ixo::encoderConfig({"acme", Liste{"acme", "x", "y"}, ""});
  struct Cas {
    std::string nom;
    std::function<void()> poser;
    fs::path cible;  // où les réglages doivent finir
  };
  const Cas cas[] = {
      {"relatif", [&] {
         essai::ecrire((depot / "ixo.json").string(), aLaMain);
         fs::create_symlink(fs::relative(depot, reglages) / "ixo.json", reglages / "config.json");
       }, depot / "ixo.json"},
      // Le second lien est relatif à son propre dossier, pas à celui des réglages.
      {"chaine", [&] {
         essai::ecrire((depot / "sous" / "vrai.json").string(), aLaMain);
         fs::create_symlink("sous/vrai.json", depot / "lien.json");
         fs::create_symlink(depot / "lien.json", reglages / "config.json");
       }, depot / "sous" / "vrai.json"},
      {"mort", [&] {
         fs::create_directories(depot);
         fs::create_symlink(fs::relative(depot, reglages) / "absent.json", reglages / "config.json");
       }, depot / "absent.json"},
  };
  for (const auto& c : cas) {
    fs::remove_all(reglages);
    fs::remove_all(depot);
    fs::create_directories(reglages);
    essai::viderConfig();
    c.poser();
    const auto lien = fs::read_symlink(reglages / "config.json");
    const bool mort = !fs::exists(c.cible);
    ixo::chargerConfig();
    EXPECT_EQ(ixo::lireConfig().derniere, mort ? "" : "x") << c.nom;
    ixo::memoriser("acme");
    ASSERT_TRUE(fs::is_symlink(reglages / "config.json")) << c.nom;
    EXPECT_EQ(fs::read_symlink(reglages / "config.json"), lien) << c.nom;
    EXPECT_EQ(essai::lire(c.cible.string()), mort ? ixo::encoderConfig({"acme", Liste{"acme"}, ""}) : premier)
        << c.nom;
    EXPECT_EQ(modeDe(c.cible.string()), 0644u) << c.nom;
    EXPECT_EQ(contenuDe(reglages), Liste{"config.json"}) << c.nom;
    EXPECT_EQ(contenuDe(c.cible.parent_path()), Liste{c.cible.filename().string()})
        << c.nom << " : un temporaire est resté";
  }
}

// Une boucle de liens, un lien vers autre chose qu'un fichier : rien n'est remplacé, le
// changement reste en mémoire.
TEST_F(Config, LiensSansFichierOrdinaire) {
  namespace fs = std::filesystem;
  const fs::path reglages = ixo::dossierAppli();
  fs::create_directories(reglages);
  // The link names itself, so following it ends in a loop error instead of reaching a file.
  fs::create_symlink("config.json", reglages / "config.json");
  ixo::chargerConfig();
  ixo::memoriser("acme");
  EXPECT_EQ(ixo::lireConfig(), (config{"acme", Liste{"acme"}, ""}));
  EXPECT_EQ(fs::read_symlink(reglages / "config.json"), "config.json");
  EXPECT_EQ(contenuDe(reglages), Liste{"config.json"});

  // remove acts on the link itself and does not follow it, which clears the name for the second
  // link.
  fs::remove(reglages / "config.json");
  const fs::path tube = fs::path(env.racine()) / "tube";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0644), 0);
  fs::create_symlink(tube, reglages / "config.json");
  ixo::memoriser("beta");
  EXPECT_TRUE(fs::is_fifo(tube));
  EXPECT_EQ(fs::read_symlink(reglages / "config.json"), tube);
  // Only the HOME folder and the pipe remain, so the refused write left no temporary file next to
  // the link's target.
  EXPECT_EQ(contenuDe(env.racine()), (Liste{"maison", "tube"}));
}

TEST_F(Config, ErreurRemiseUneSeuleFois) {
  ixo::memoriser("acme");
  ixo::signalerErreur("Premier");
  ixo::signalerErreur("Second");
  EXPECT_EQ(ixo::lireConfig().erreur, "Second");
  EXPECT_EQ(ixo::lireConfig().erreur, "");

  ixo::signalerErreur("Encore");
  const config apres = ixo::oublier("zzz");
  EXPECT_EQ(apres.erreur, "Encore");
  EXPECT_EQ(ixo::lireConfig().erreur, "Encore");
  EXPECT_EQ(ixo::lireConfig().erreur, "");
  const auto texte = essai::lire(env.fichierConfig());
  ASSERT_TRUE(texte);
  EXPECT_EQ(texte->find("erreur"), std::string::npos);
}

TEST_F(Config, Drapeaux) {
  // A flag is a file beside config.json, and its presence alone counts: that is why a folder of
  // the same name also reads as set.
  EXPECT_EQ(ixo::fichierDrapeau("astuce-dock"), ixo::dossierAppli() + "/astuce-dock");
  EXPECT_FALSE(ixo::drapeau("astuce-dock"));
  ixo::poserDrapeau("astuce-dock");
  EXPECT_TRUE(ixo::drapeau("astuce-dock"));
  EXPECT_EQ(essai::lire(ixo::fichierDrapeau("astuce-dock")), "1");
  EXPECT_EQ(modeDe(ixo::fichierDrapeau("astuce-dock")), 0644u);

  // Un dossier du même nom compte comme le drapeau, et le poser n'y change rien.
  std::filesystem::create_directories(ixo::fichierDrapeau("ne-pas-installer"));
  EXPECT_TRUE(ixo::drapeau("ne-pas-installer"));
  ixo::poserDrapeau("ne-pas-installer");
  EXPECT_TRUE(std::filesystem::is_directory(ixo::fichierDrapeau("ne-pas-installer")));
}

// Un fichier ordinaire à la place de HOME bloque le dossier des réglages, même pour root.
TEST_F(Config, DossierBloqueGardeLeChangementEnMemoire) {
  const std::string bloque = env.racine() + "/bloque";
  essai::ecrire(bloque, "pas un dossier");
  ::setenv("HOME", bloque.c_str(), 1);

  ixo::memoriser("acme");
  ixo::poserDrapeau("astuce-dock");
  // The path runs through an ordinary file, so lire cannot open it and gives nullopt.
  EXPECT_FALSE(essai::lire(env.fichierConfig()));
  EXPECT_FALSE(ixo::drapeau("astuce-dock"));
  EXPECT_EQ(ixo::lireConfig(), (config{"acme", Liste{"acme"}, ""}));

  // La prochaine écriture réussie porte aussi ce qui n'avait pas pu l'être.
  ::setenv("HOME", env.maison().c_str(), 1);
  // « acme » was kept in memory while its write failed, so it follows « beta » in the first file
  // that can be written.
  ixo::memoriser("beta");
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig({"beta", Liste{"beta", "acme"}, ""}));
}

TEST_F(Config, RenommageImpossibleNeLaissePasDeTemporaire) {
  // A file cannot be renamed over a folder, so the write fails at its last step, when the
  // temporary file already exists and has to be removed.
  std::filesystem::create_directories(env.fichierConfig() + "/occupe");
  ixo::memoriser("acme");
  EXPECT_EQ(ixo::lireConfig(), (config{"acme", Liste{"acme"}, ""}));
  EXPECT_EQ(contenuDe(ixo::dossierAppli()), Liste{"config.json"});
}

// Disque plein simulé par RLIMIT_FSIZE (vaut aussi pour root), dans un processus enfant.
TEST_F(Config, DisquePleinGardeLAncienFichier) {
  ixo::memoriser("acme");
  const auto avant = essai::lire(env.fichierConfig());
  ASSERT_TRUE(avant);

  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    ixo::memoriser("un-nom-bien-plus-long-que-seize-octets");
    ::_exit(ixo::lireConfig().derniere == "un-nom-bien-plus-long-que-seize-octets" ? 0 : 1);
  }
  int etat = 0;
  ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFEXITED(etat));
  EXPECT_EQ(WEXITSTATUS(etat), 0) << "le changement doit rester en mémoire";
  EXPECT_EQ(essai::lire(env.fichierConfig()), avant);
  EXPECT_EQ(contenuDe(ixo::dossierAppli()), Liste{"config.json"});
}

// Un écrivain tué à des instants quelconques : config.json est toujours l'ancien
// enregistrement ou le nouveau, entier.
TEST_F(Config, CoupuresPendantLesEcritures) {
  const auto nom = [](long k) { return "n" + std::to_string(k); };
  // Rebuilds the whole record from its number: k = 7 gives last n7 and recents n7 to n2, k = 2
  // gives n2, n1, n0. The last name read from the file is thus enough to know every byte that
  // should accompany it.
  const auto modele = [&](long k) {
    Liste recents;
    for (long i = k; i >= 0 && recents.size() < 6; --i) recents.push_back(nom(i));
    return config{nom(k), recents, ""};
  };
  ixo::memoriser(nom(0));

  std::random_device graine;
  const auto valeurGraine = graine();
  std::mt19937 alea(valeurGraine);
  // The seed is drawn anew on each run and shown with any failure, so the same series of delays
  // can be used again.
  SCOPED_TRACE("graine " + std::to_string(valeurGraine));
  long dernier = 0;
  for (int tour = 0; tour < 150; ++tour) {
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
      // The loop has no end, so the child never returns into the test; only SIGKILL stops it.
      for (long k = dernier + 1;; ++k) ixo::memoriser(nom(k));
    }
    // Delays from 0 to 2999 microseconds spread the kill over the early writes, and every tenth
    // round waits 20 ms so that some writes get through.
    const auto attente = tour % 10 == 9 ? std::chrono::microseconds(20000)
                                        : std::chrono::microseconds(alea() % 3000);
    std::this_thread::sleep_for(attente);
    ::kill(enfant, SIGKILL);
    // The file is read only after the child has been reaped, so nothing can still be writing to
    // it.
    ASSERT_EQ(::waitpid(enfant, nullptr, 0), enfant);

    const auto texte = essai::lire(env.fichierConfig());
    ASSERT_TRUE(texte) << "tour " << tour;
    const auto json = nlohmann::json::parse(*texte, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << "tour " << tour << " :\n" << *texte;
    const std::string last = json.value("last", "");
    ASSERT_TRUE(last.size() > 1 && last[0] == 'n') << *texte;
    const long k = std::stol(last.substr(1));
    // Equality is allowed: a child killed before its first write took effect leaves the previous
    // record in place.
    ASSERT_GE(k, dernier) << *texte;
    ASSERT_EQ(*texte, ixo::encoderConfig(modele(k))) << "tour " << tour;
    dernier = k;

    // The parent's memory still holds the record from before this round, and the next child
    // inherits it through fork. If the file has reached n40, that child starts at n41 and needs
    // n40 to n36 in its list, otherwise modele would not match.
    essai::viderConfig();
    ixo::chargerConfig();
  }
  EXPECT_GT(dernier, 0) << "aucune écriture n'a abouti : l'essai ne prouve rien";
}

}  // namespace
