// Derrière un proxy, sur la plateforme simulée : CFNetwork (simulé) donne les proxys du système
// pour l’adresse de l’instance, et la vérification passe par un vrai proxy de la boucle locale,
// le DNS ne connaissant aucun nom. Les mêmes décisions que sous Linux : l’instance retenue et un
// nom tapé s’ouvrent par le proxy, un nom qu’il ignore est introuvable, lui arrêté c’est la
// connexion ; un script d’autoconfiguration s’évalue sur la boucle principale.
#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/json_texte.h"
#include "main_darwin/chemins.h"
#include "tests/mac/plateforme/cfnetwork/cfnetwork.h"
#include "tests/mac/scenario.h"
#include "tests/unit/proxy_essai.h"

namespace {

using namespace scenario;
using namespace std::chrono_literals;
using Reponse = essai::ProxyEssai::Reponse;

// Le proxy de l’entreprise : il connaît acme et beta, et rien d’autre.
Reponse entreprise(const std::string& requete) {
  for (const char* nom : {"acme", "beta"})
    if (requete.starts_with(std::string("CONNECT ") + nom + ".ixo.example:443 "))
      return {"HTTP/1.1 200 Connection established\r\n\r\n"};
  return {"HTTP/1.1 502 Bad Gateway\r\n\r\n"};
}

class Proxys : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  }
  void TearDown() override {
    // Le lancement pose le chercheur de CFNetwork ; le test suivant part sans lui.
    ixo::remplacerChercheurProxys(nullptr);
    Scenario::TearDown();
  }

  // Le système donne ce proxy HTTPS (celui des adresses https) pour toute adresse.
  void systemeDonne(const essai::ProxyEssai& proxy) {
    sim::reglagesProxys().pourAdresse = {{"kCFProxyTypeHTTPS", "127.0.0.1", proxy.port(), ""}};
  }

  static void poster(std::string_view corps) {
    ASSERT_TRUE(sim::posterMessage(s(ixo::vue), "ixo", sim::chaine(signe(corps))));
  }
  // Attend qu’une vérification ait rendu son issue dans la file, que l’étape suivante livre.
  void attendreIssue(std::size_t n) {
    const auto fin = std::chrono::steady_clock::now() + 10s;
    while (depotsDepuisLeDemarrage() < n && std::chrono::steady_clock::now() < fin) sim::attendreLivraison(10ms);
    ASSERT_GE(depotsDepuisLeDemarrage(), n) << "vérification sans issue";
  }
  static std::vector<std::string> charges() {
    std::vector<std::string> v;
    for (auto& e : sim::journal("loadRequest:")) v.push_back(e.arguments[0]);
    return v;
  }
  static std::string refus(int id, const std::string& message) {
    return sim::chaineCitee("window.__ixo&&window.__ixo.res(" + std::to_string(id) + ",false," + ixo::jsonChaine(message) + ")");
  }
  static bool evalue(const std::string& script) {
    for (auto& e : sim::journal("evaluateJavaScript:completionHandler:"))
      if (e.arguments[0] == script) return true;
    return false;
  }
};

const std::string acme = "<NSURLRequest https://acme.ixo.example/>";
const std::string introuvableZzz = "Instance « zzz.ixo.example » introuvable. Vérifiez l'orthographe.";
const std::string injoignableAcme = "Impossible de joindre acme.ixo.example. Vérifiez votre connexion Internet.";

// Au démarrage, l’instance retenue : vérifiée par le proxy du système, jamais par le DNS (qui
// ne connaît rien), puis chargée. Sur l’accueil, un nom que le proxy ignore est introuvable,
// un nom qu’il connaît s’ouvre ; le proxy arrêté, c’est la connexion.
TEST_F(Proxys, DemarrageEtNomsTapes) {
  essai::ProxyEssai proxy(entreprise);
  systemeDonne(proxy);
  ASSERT_EQ(lancer({}, {[&] {
                          EXPECT_EQ(charges(), std::vector<std::string>{acme});
                          sim::appeler(s(ixo::delegue), "changerInstance:", sim::id{});
                          poster(R"({"id":1,"method":"ouvrir","params":["zzz"]})");
                        },
                        [&] { attendreIssue(1); },
                        [&] {
                          EXPECT_TRUE(evalue(refus(1, introuvableZzz)));
                          proxy.arreter();
                          poster(R"({"id":2,"method":"ouvrir","params":["acme"]})");
                        },
                        [&] { attendreIssue(2); },
                        [&] {
                          EXPECT_TRUE(evalue(refus(2, injoignableAcme)));
                          EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
                        }}),
            EXIT_SUCCESS);
  EXPECT_EQ(requetes_, 0);  // le DNS du poste jamais interrogé
  const auto requetes = proxy.requetes();
  ASSERT_EQ(requetes.size(), 2u);
  EXPECT_TRUE(requetes[0].starts_with("CONNECT acme.ixo.example:443 HTTP/1.1\r\n")) << requetes[0];
  EXPECT_TRUE(requetes[1].starts_with("CONNECT zzz.ixo.example:443 HTTP/1.1\r\n")) << requetes[1];
  EXPECT_EQ(sim::adressesDemandees(), (std::vector<std::string>{"https://acme.ixo.example/", "https://zzz.ixo.example/",
                                                                "https://acme.ixo.example/"}));
  // Réglages et listes rendus à chaque fois.
  EXPECT_EQ(sim::journal("CFNetworkCopySystemProxySettings").size(), 3u);
  std::size_t objetsRendus = 0;
  // Ni les cibles de la sonde, ni les chaînes des réglages de l’administrateur.
  for (auto& e : sim::journal("CFRelease"))
    objetsRendus += !e.arguments[0].starts_with("<cible ") && !e.arguments[0].starts_with("<CF");
  EXPECT_EQ(objetsRendus, 6u);
}

// Un script d’autoconfiguration : sa source sur la boucle principale, en modes communs ; la
// fenêtre attend sa réponse, puis le proxy qu’il donne vérifie l’instance. La source est retirée
// et rendue.
TEST_F(Proxys, ScriptDAutoconfiguration) {
  essai::ProxyEssai proxy(entreprise);
  sim::reglagesProxys().pourAdresse = {{"kCFProxyTypeAutoConfigurationURL", "", 0, "http://wpad.entreprise.test/wpad.dat"}};
  ASSERT_EQ(lancerSansAttendre({}, {[&] {
                                      EXPECT_FALSE(fenetreMontree());
                                      const auto e = sim::evaluationsEnAttente();
                                      ASSERT_EQ(e.size(), 1u);
                                      EXPECT_EQ(e[0].script, "http://wpad.entreprise.test/wpad.dat");
                                      EXPECT_EQ(e[0].cible, "https://acme.ixo.example/");
                                      EXPECT_TRUE(e[0].programmee);
                                      EXPECT_EQ(sim::repondreScripts({{"kCFProxyTypeHTTPS", "127.0.0.1", proxy.port(), ""},
                                                                      {"kCFProxyTypeNone", "", 0, ""}}),
                                                1);
                                      attendreFenetre();
                                    },
                                    [] {}}),
            EXIT_SUCCESS);
  EXPECT_EQ(charges(), std::vector<std::string>{acme});
  EXPECT_EQ(proxy.requetes().size(), 1u);
  EXPECT_EQ(requetes_, 0);
  EXPECT_TRUE(sim::evaluationsEnAttente().empty());
  EXPECT_EQ(sim::sourcesVivantes(), 0);
  EXPECT_EQ(sim::journal("CFRunLoopAddSource").size(), 1u);
  EXPECT_EQ(sim::journal("CFRunLoopRemoveSource").size(), 1u);
}

// Un script qui échoue, ou qui ne répond pas avant l’échéance : le message de connexion, jamais
// « introuvable » ; la réponse tardive ne vérifie plus rien.
TEST_F(Proxys, ScriptEnEchecOuEnRetard) {
  for (const bool echoue : {true, false}) {
    SCOPED_TRACE(echoue ? "échoue" : "en retard");
    sim::reinitialiser();
    ixo::poserReglages(nullptr);
    essai::ProxyEssai proxy(entreprise);
    sim::reglagesProxys().pourAdresse = {{"kCFProxyTypeAutoConfigurationURL", "", 0, "http://wpad.entreprise.test/wpad.dat"}};
    ASSERT_EQ(lancerSansAttendre({}, {[&] {
                                        if (echoue) {
                                          EXPECT_EQ(sim::echouerScripts(), 1);
                                          attendreFenetre();
                                        } else {
                                          EXPECT_EQ(sim::declencherMinuteurs(), 1);
                                          EXPECT_TRUE(fenetreMontree());
                                          EXPECT_EQ(sim::repondreScripts({{"kCFProxyTypeHTTPS", "127.0.0.1",
                                                                           proxy.port(), ""}}),
                                                    1);
                                        }
                                      },
                                      [] {}}),
              EXIT_SUCCESS);
    // La page partie avec la vérification, arrêtée pour l’accueil.
    EXPECT_EQ(charges(), std::vector<std::string>{acme});
    EXPECT_EQ(sim::journal("stopLoading").size(), 1u);
    EXPECT_EQ(ixo::lireConfig().erreur, injoignableAcme);
    EXPECT_TRUE(proxy.requetes().empty());
    EXPECT_EQ(requetes_, 0);
    EXPECT_EQ(sim::sourcesVivantes(), 0);
  }
}

// Ce que le proxy répond décide, comme sous Linux : des identifiants demandés (407) ouvrent
// l’instance sans la vérifier, le moteur les demandera ; un proxy SOCKS, qu’on ne traverse pas,
// aussi, sans demander au DNS du poste.
TEST_F(Proxys, IdentifiantsOuSocks) {
  essai::ProxyEssai identifiants([](const std::string&) {
    return Reponse{"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Negotiate\r\n\r\n"};
  });
  systemeDonne(identifiants);
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  EXPECT_EQ(charges(), std::vector<std::string>{acme});
  EXPECT_EQ(identifiants.requetes().size(), 1u);

  sim::reinitialiser();
  ixo::poserReglages(nullptr);
  sim::reglagesProxys().pourAdresse = {{"kCFProxyTypeSOCKS", "127.0.0.1", 1080, ""}, {"kCFProxyTypeNone", "", 0, ""}};
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  EXPECT_EQ(charges(), std::vector<std::string>{acme});
  EXPECT_EQ(requetes_, 0);
}

// Sans proxy (le réglage par défaut) ou sans réglages du tout : le DNS du poste, comme avant.
TEST_F(Proxys, SansProxyLeDNSDuPoste) {
  existants_ = {"acme.ixo.example"};
  for (const bool reglages : {true, false}) {
    SCOPED_TRACE(reglages);
    sim::reinitialiser();
    ixo::poserReglages(nullptr);
    requetes_ = 0;
    sim::reglagesProxys().reglages = reglages;
    ASSERT_EQ(lancer(), EXIT_SUCCESS);
    EXPECT_EQ(charges(), std::vector<std::string>{acme});
    EXPECT_EQ(requetes_, 1);
  }
}

// CFNetwork simulé, tel que sa page le dit : une source non programmée ne rappelle jamais, une
// programmée rappelle une fois ; des réglages qui ne viennent pas du système, un objet déjà
// rendu ou un mode qui n’est pas celui de l’ajout arrêtent le test.
class CFNetworkSimule : public ::testing::Test {
 protected:
  using Rappel = void (*)(void*, const void*, const void*);
  struct Contexte {
    long version;
    void* info;
    void* (*retenir)(void*);
    void (*relacher)(void*);
    const void* (*decrire)(void*);
  };
  void SetUp() override {
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
    sim::ouvrirReserve(this);
    b_ = dlopen(ixo::cheminCFNetwork, RTLD_LAZY | RTLD_GLOBAL);
    ASSERT_TRUE(b_);
  }
  void TearDown() override { sim::viderReserve(this); }
  template <class F>
  F f(const char* nom) {
    return reinterpret_cast<F>(dlsym(b_, nom));
  }
  void* b_ = nullptr;
};

TEST_F(CFNetworkSimule, SourceProgrammeeAvantLeRappel) {
  auto executer = f<const void* (*)(const void*, const void*, Rappel, Contexte*)>("CFNetworkExecuteProxyAutoConfigurationURL");
  auto ajouter = f<void (*)(const void*, const void*, const void*)>("CFRunLoopAddSource");
  auto principale = f<const void* (*)()>("CFRunLoopGetMain");
  auto modes = static_cast<const void* const*>(dlsym(b_, "kCFRunLoopCommonModes"));
  auto liberer = f<void (*)(const void*)>("CFRelease");
  static int rappels = 0;
  rappels = 0;
  Contexte c{0, nullptr, nullptr, nullptr, nullptr};
  const void* source = executer(sim::url("http://wpad/wpad.dat"), sim::url("https://acme.ixo.example/"),
                                [](void*, const void* liste, const void* erreur) {
                                  ++rappels;
                                  EXPECT_TRUE(liste);
                                  EXPECT_FALSE(erreur);
                                },
                                &c);
  ASSERT_TRUE(source);
  EXPECT_EQ(sim::repondreScripts({{"kCFProxyTypeNone", "", 0, ""}}), 0);  // pas programmée : rien
  ajouter(principale(), source, *modes);
  EXPECT_EQ(sim::repondreScripts({{"kCFProxyTypeNone", "", 0, ""}}), 1);
  EXPECT_EQ(sim::repondreScripts({{"kCFProxyTypeNone", "", 0, ""}}), 0);  // une fois
  EXPECT_EQ(rappels, 1);
  liberer(source);
  EXPECT_EQ(sim::sourcesVivantes(), 0);
  EXPECT_DEATH(liberer(source), "CFRelease : objet inconnu ou déjà rendu");
}

TEST_F(CFNetworkSimule, ReglagesVenusDuSysteme) {
  auto copierProxys = f<const void* (*)(const void*, const void*)>("CFNetworkCopyProxiesForURL");
  id autres = p(sim::dictionnaire({}));
  EXPECT_DEATH(copierProxys(sim::url("https://acme.ixo.example/"), autres), "n’a pas rendus");
  auto retirer = f<void (*)(const void*, const void*, const void*)>("CFRunLoopRemoveSource");
  EXPECT_DEATH(retirer(nullptr, sim::nouvelleSourceBoucle("essai"), nullptr), "boucle ou mode");
}

}  // namespace
