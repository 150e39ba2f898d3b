// La vérification derrière un proxy : ce que veut dire chaque réponse du proxy, la lecture des
// proxys que donne le système, et le tunnel essayé pour de vrai contre un proxy de la boucle
// locale.
#include "common/proxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/domaine.h"
#include "common/nom.h"
#include "tests/unit/boucle_essai.h"
#include "tests/unit/proxy_essai.h"

namespace {

using namespace std::chrono_literals;
using ixo::Proxy;
using Reponse = essai::ProxyEssai::Reponse;
const std::string D(ixo::domaineService);

// ---- Ce que le système donne

struct CasLecture {
  const char* nom;
  std::string texte;
  std::optional<Proxy> attendu;
};

class LireProxy : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LireProxy, Table) { EXPECT_EQ(ixo::lireProxy(GetParam().texte), GetParam().attendu) << GetParam().texte; }

const Proxy direct{};
Proxy http(std::string hote, std::uint16_t port) { return {Proxy::Genre::http, std::move(hote), port}; }
Proxy autre(std::string hote, std::uint16_t port) { return {Proxy::Genre::autre, std::move(hote), port}; }

INSTANTIATE_TEST_SUITE_P(
    Systeme, LireProxy,
    ::testing::Values(
        CasLecture{"direct_gio", "direct://", direct}, CasLecture{"direct_pac", "DIRECT", direct},
        CasLecture{"direct_casse", "Direct", direct},
        CasLecture{"http", "http://proxy.entreprise.test:3128", http("proxy.entreprise.test", 3128)},
        CasLecture{"http_majuscules", "HTTP://Proxy:8080/", http("Proxy", 8080)},
        CasLecture{"http_sans_port", "http://proxy", http("proxy", 80)},
        CasLecture{"http_identifiants", "http://jean:secret@proxy:3128", http("proxy", 3128)},
        CasLecture{"http_ipv6", "http://[fd00::1]:3128", http("fd00::1", 3128)},
        CasLecture{"http_ipv6_sans_port", "http://[::1]", http("::1", 80)},
        CasLecture{"socks", "socks://proxy:1080", autre("proxy", 1080)},
        CasLecture{"socks5", "socks5://proxy:1080", autre("proxy", 1080)},
        CasLecture{"https", "https://proxy:443", autre("proxy", 443)},
        CasLecture{"sans_schema", "proxy:3128", std::nullopt}, CasLecture{"vide", "", std::nullopt},
        CasLecture{"sans_hote", "http://", std::nullopt}, CasLecture{"sans_hote_port", "http://:3128", std::nullopt},
        CasLecture{"port_nul", "http://proxy:0", std::nullopt},
        CasLecture{"port_trop_grand", "http://proxy:65536", std::nullopt},
        CasLecture{"port_pas_un_nombre", "http://proxy:abc", std::nullopt},
        CasLecture{"port_demesure", "http://proxy:99999999999999999999", std::nullopt},
        CasLecture{"crochet_ouvert", "http://[::1:3128", std::nullopt},
        CasLecture{"schema_vide", "://proxy:3128", std::nullopt}),
    [](const ::testing::TestParamInfo<CasLecture>& i) { return std::string(i.param.nom); });

// ---- Ce que dit la réponse du proxy

TEST(LireStatut, LignesDeStatut) {
  const std::pair<std::string, std::optional<int>> cas[] = {
      {"HTTP/1.1 200 Connection established", 200},
      {"HTTP/1.0 200 OK", 200},
      {"HTTP/1.1 407 Proxy Authentication Required", 407},
      {"HTTP/1.1 502", 502},
      {"HTTP/1.1 204 ", 204},
      {"HTTP/2 200", std::nullopt},
      {"HTTP/1.1 20 OK", std::nullopt},
      {"HTTP/1.1 2000 OK", std::nullopt},
      {"HTTP/1.1  200 OK", std::nullopt},
      {"HTTP/1.1 099 Bof", std::nullopt},
      {"http/1.1 200 OK", std::nullopt},
      {"SSH-2.0-OpenSSH_9.2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [ligne, statut] : cas) EXPECT_EQ(ixo::lireStatut(ligne), statut) << ligne;
}

TEST(IssueDuStatut, ChaqueReponse) {
  using ixo::IssueTunnel;
  const std::pair<int, IssueTunnel> cas[] = {
      {200, IssueTunnel::etabli},          {201, IssueTunnel::etabli},
      {407, IssueTunnel::identification},  {404, IssueTunnel::hoteInjoignable},
      {502, IssueTunnel::hoteInjoignable}, {503, IssueTunnel::hoteInjoignable},
      {504, IssueTunnel::hoteInjoignable}, {403, IssueTunnel::refuse},
      {400, IssueTunnel::refuse},          {405, IssueTunnel::refuse},
      {500, IssueTunnel::refuse},          {301, IssueTunnel::refuse},
      {100, IssueTunnel::refuse},
  };
  for (const auto& [statut, issue] : cas) EXPECT_EQ(ixo::issueDuStatut(statut), issue) << statut;
}

// ---- La vérification entière, par un vrai proxy de la boucle locale

// Remplace chercheur de proxys, résolveur et lanceur le temps d'un test.
class AvecProxys : public ::testing::Test {
 protected:
  void SetUp() override {
    ancienResolveur_ = ixo::remplacerResolveur([this](const std::string& hote) {
      resolus_.push_back(hote);
      return hote == "acme." + D ? ixo::Resolution::trouve : ixo::Resolution::introuvable;
    });
  }
  void TearDown() override {
    ixo::remplacerChercheurProxys(nullptr);
    ixo::remplacerResolveur(ancienResolveur_);
    ixo::remplacerLanceur(nullptr);
  }
  // Le système donne ces proxys pour toute adresse, aussitôt ; note l'adresse demandée.
  void systemeDonne(std::optional<std::vector<std::string>> proxys) {
    ixo::remplacerChercheurProxys([this, proxys](const std::string& adresse, ixo::ReponseProxys reponse) {
      adresses_.push_back(adresse);
      reponse(proxys);
    });
  }
  static std::string message(const std::optional<std::optional<ixo::Erreur>>& issue) {
    if (!issue) return "(rien)";
    return *issue ? (*issue)->message : "";
  }

  std::vector<std::string> adresses_;
  std::vector<std::string> resolus_;  // fil de la vérification, lu une fois l'issue venue

 private:
  ixo::Resolveur ancienResolveur_;
};

std::string introuvable(const std::string& nom) {
  return "Instance « " + nom + "." + D + " » introuvable. Vérifiez l'orthographe.";
}
std::string injoignable(const std::string& nom) {
  return "Impossible de joindre " + nom + "." + D + ". Vérifiez votre connexion Internet.";
}

Reponse repondre(std::string texte) { return {std::move(texte)}; }

struct CasProxy {
  const char* nom;
  // Les proxys du système : « P » pour le proxy de l'essai, « F » pour un port fermé, sinon tel quel.
  std::vector<std::string> proxys;
  Reponse reponse;       // ce que le proxy de l'essai répond
  std::string attendu;   // le message, vide quand l'instance est tenue pour joignable
  bool resolveur;        // le résolveur du poste est interrogé
  int connexions;        // requêtes reçues par le proxy de l'essai
};

class Tunnel : public AvecProxys, public ::testing::WithParamInterface<CasProxy> {};

TEST_P(Tunnel, Table) {
  const CasProxy& c = GetParam();
  essai::ProxyEssai proxy([&](const std::string&) { return c.reponse; });
  std::vector<std::string> proxys;
  for (const auto& p : c.proxys)
    proxys.push_back(p == "P" ? proxy.adresse() : p == "F" ? "http://127.0.0.1:" + std::to_string(essai::ProxyEssai::portFerme()) : p);
  systemeDonne(proxys);

  const auto debut = std::chrono::steady_clock::now();
  const auto issue = essai::verifierEnAttendant("acme", 1500ms);
  const auto duree = std::chrono::steady_clock::now() - debut;
  EXPECT_EQ(message(issue), c.attendu);
  EXPECT_LT(duree, 4s);
  EXPECT_EQ(adresses_, std::vector<std::string>{"https://acme." + D + "/"});
  EXPECT_EQ(resolus_.empty(), !c.resolveur);
  const auto requetes = proxy.requetes();
  ASSERT_EQ(requetes.size(), static_cast<size_t>(c.connexions));
  if (!requetes.empty()) {
    const std::string cible = "acme." + D + ":443";
    EXPECT_TRUE(requetes[0].starts_with("CONNECT " + cible + " HTTP/1.1\r\nHost: " + cible + "\r\n")) << requetes[0];
    EXPECT_TRUE(requetes[0].ends_with("\r\n\r\n")) << requetes[0];
  }
}

const std::string etabli = "HTTP/1.1 200 Connection established\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Reponses, Tunnel,
    ::testing::Values(
        CasProxy{"r200", {"P"}, repondre(etabli), "", false, 1},
        CasProxy{"r200_http10_lf_seuls", {"P"}, repondre("HTTP/1.0 200 OK\nVia: essai\n\n"), "", false, 1},
        CasProxy{"r200_gardee_ouverte", {"P"}, {etabli, Reponse::Fin::garder}, "", false, 1},
        CasProxy{"r403", {"P"}, repondre("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"), injoignable("acme"), false, 1},
        CasProxy{"r404", {"P"}, repondre("HTTP/1.1 404 Not Found\r\n\r\n"), introuvable("acme"), false, 1},
        // Des identifiants demandés : le nom ne peut être vérifié, le moteur les demandera.
        CasProxy{"r407", {"P"},
                 repondre("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"x\"\r\n\r\n"), "",
                 false, 1},
        CasProxy{"r502", {"P"}, repondre("HTTP/1.1 502 Bad Gateway\r\n\r\n"), introuvable("acme"), false, 1},
        CasProxy{"r503", {"P"}, repondre("HTTP/1.1 503 Service Unavailable\r\n\r\n"), introuvable("acme"), false, 1},
        CasProxy{"r504", {"P"}, repondre("HTTP/1.1 504 Gateway Timeout\r\n\r\n"), introuvable("acme"), false, 1},
        CasProxy{"r500", {"P"}, repondre("HTTP/1.1 500 Internal Server Error\r\n\r\n"), injoignable("acme"), false, 1},
        CasProxy{"statut_sans_ligne_vide_puis_fermee", {"P"}, repondre("HTTP/1.1 502 Bad Gateway\r\n"),
                 introuvable("acme"), false, 1},
        CasProxy{"pas_du_http", {"P"}, repondre("SSH-2.0-OpenSSH_9.2\r\n"), injoignable("acme"), false, 1},
        CasProxy{"pas_du_http_garde_ouvert", {"P"}, {"\x16\x03\x01\x02\x05hello\n", Reponse::Fin::garder},
                 injoignable("acme"), false, 1},
        // Une réponse sans fin : la borne la coupe bien avant l'échéance.
        CasProxy{"en_tetes_sans_fin", {"P"}, {"HTTP/1.1 200 OK\r\nX-Bourrage: ", Reponse::Fin::deverser},
                 injoignable("acme"), false, 1},
        CasProxy{"ligne_de_statut_sans_fin", {"P"}, {"HTTP/1.1 200 ", Reponse::Fin::deverser}, injoignable("acme"),
                 false, 1},
        // Le statut, puis plus rien : l'échéance répond.
        CasProxy{"en_tetes_jamais_finis", {"P"}, {"HTTP/1.1 200 OK\r\n", Reponse::Fin::garder}, injoignable("acme"),
                 false, 1},
        CasProxy{"muet", {"P"}, {"", Reponse::Fin::garder}, injoignable("acme"), false, 1},
        CasProxy{"ferme_sans_repondre", {"P"}, repondre(""), injoignable("acme"), false, 1},
        CasProxy{"proxy_injoignable", {"F"}, repondre(etabli), injoignable("acme"), false, 0},
        CasProxy{"proxy_au_nom_inconnu", {"http://proxy.invalid:3128"}, repondre(etabli), injoignable("acme"), false, 0},
        // Aucun proxy, ou « direct » : le résolveur du poste, comme sans proxy.
        CasProxy{"aucun", {}, repondre(etabli), "", true, 0},
        CasProxy{"direct", {"direct://"}, repondre(etabli), "", true, 0},
        CasProxy{"direct_pac", {"DIRECT"}, repondre(etabli), "", true, 0},
        // Plusieurs, dans l'ordre : un proxy qui ne répond pas laisse sa place au suivant ; le
        // premier qui répond décide, même « direct » qui vient après lui.
        CasProxy{"injoignable_puis_proxy", {"F", "P"}, repondre(etabli), "", false, 1},
        CasProxy{"injoignable_puis_direct", {"F", "DIRECT"}, repondre(etabli), "", true, 0},
        CasProxy{"proxy_puis_direct", {"P", "DIRECT"}, repondre("HTTP/1.1 502 Bad Gateway\r\n\r\n"),
                 introuvable("acme"), false, 1},
        CasProxy{"illisible_puis_direct", {"proxy sans schema", "DIRECT"}, repondre(etabli), "", true, 0},
        // Un proxy SOCKS, qu'on ne traverse pas : le moteur ira par lui ; ni le DNS du poste ni
        // « direct » après lui ne diraient ce qu'il verra.
        CasProxy{"socks", {"socks://127.0.0.1:1080"}, repondre(etabli), "", false, 0},
        CasProxy{"socks_puis_direct", {"socks5://127.0.0.1:1080", "DIRECT"}, repondre(etabli), "", false, 0},
        CasProxy{"injoignable_puis_socks", {"F", "socks://127.0.0.1:1080"}, repondre(etabli), "", false, 0}),
    [](const ::testing::TestParamInfo<CasProxy>& i) { return std::string(i.param.nom); });

// Le nom que le proxy ne connaît pas : introuvable, le résolveur du poste jamais consulté (il
// le dirait introuvable aussi bien pour un nom qui existe).
TEST_F(AvecProxys, LeProxyDecideSelonLeNom) {
  essai::ProxyEssai proxy([](const std::string& requete) {
    return requete.starts_with("CONNECT beta." + D + ":443 ") ? repondre("HTTP/1.1 200 OK\r\n\r\n")
                                                              : repondre("HTTP/1.1 502 Bad Gateway\r\n\r\n");
  });
  systemeDonne(std::vector<std::string>{proxy.adresse()});
  EXPECT_EQ(message(essai::verifierEnAttendant("beta", 2s)), "");
  EXPECT_EQ(message(essai::verifierEnAttendant("zzz", 2s)), introuvable("zzz"));
  EXPECT_TRUE(resolus_.empty());
}

// Le système ne sait pas dire (nullopt) : comme sans réseau, sans fil ni résolveur.
TEST_F(AvecProxys, SystemeSansReponseClaire) {
  int lances = 0;
  ixo::remplacerLanceur([&](std::function<void()> t) {
    ++lances;
    std::thread(std::move(t)).detach();
  });
  systemeDonne(std::nullopt);
  EXPECT_EQ(message(essai::verifierEnAttendant("acme", 2s)), injoignable("acme"));
  EXPECT_TRUE(resolus_.empty());
  EXPECT_EQ(lances, 1);
}

// Un chercheur qui répond plus tard, par la boucle (un script d'autoconfiguration), deux fois,
// ou jamais : une seule réponse compte, l'échéance couvre l'attente, et des proxys venus après
// l'échéance ne lancent plus rien.
TEST_F(AvecProxys, ReponsesDuChercheur) {
  essai::ProxyEssai proxy([](const std::string&) { return repondre("HTTP/1.1 200 OK\r\n\r\n"); });
  int lances = 0;
  ixo::remplacerLanceur([&](std::function<void()> t) {
    ++lances;
    std::thread(std::move(t)).detach();
  });
  std::vector<ixo::ReponseProxys> enAttente;
  ixo::remplacerChercheurProxys([&](const std::string&, ixo::ReponseProxys r) { enAttente.push_back(std::move(r)); });

  essai::BoucleEssai boucle;
  std::vector<std::optional<ixo::Erreur>> issues;
  ixo::verifier("acme", boucle.port(), [&](std::optional<ixo::Erreur> e) { issues.push_back(e); });
  ASSERT_EQ(enAttente.size(), 1u);
  EXPECT_EQ(lances, 0);
  enAttente[0](std::vector<std::string>{proxy.adresse()});
  enAttente[0](std::vector<std::string>{"socks://127.0.0.1:1"});  // une seconde fois : rien
  EXPECT_EQ(lances, 1);
  ASSERT_TRUE(boucle.executerProchaine());
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_FALSE(issues[0]);
  EXPECT_EQ(proxy.requetes().size(), 1u);

  // Jamais de réponse : l'échéance ; puis une réponse tardive ne lance aucun fil.
  enAttente.clear();
  issues.clear();
  ixo::verifier("acme", boucle.port(), [&](std::optional<ixo::Erreur> e) { issues.push_back(e); });
  EXPECT_EQ(boucle.echoir(), 1u);
  ASSERT_EQ(issues.size(), 1u);
  ASSERT_TRUE(issues[0]);
  EXPECT_EQ(issues[0]->message, injoignable("acme"));
  ASSERT_EQ(enAttente.size(), 1u);
  enAttente[0](std::vector<std::string>{proxy.adresse()});
  EXPECT_EQ(lances, 1);
  EXPECT_EQ(boucle.enFile(), 0u);
}

// Le tunnel seul : un hôte qui n'est pas un nom ordinaire ne part pas vers le proxy.
TEST(OuvrirTunnel, HoteRefuseAvantLaRequete) {
  essai::ProxyEssai proxy([](const std::string&) { return repondre("HTTP/1.1 200 OK\r\n\r\n"); });
  const auto p = *ixo::lireProxy(proxy.adresse());
  const auto fin = std::chrono::steady_clock::now() + 2s;
  for (const std::string& hote : std::vector<std::string>{"acme\r\nX: y", "acme example", "", "acme:80",
                                                        std::string("ac\0me", 5), "ACME"})
    EXPECT_EQ(ixo::ouvrirTunnel(p, hote, 443, fin), ixo::IssueTunnel::refuse) << ::testing::PrintToString(hote);
  EXPECT_EQ(ixo::ouvrirTunnel(p, "acme." + D, 443, fin), ixo::IssueTunnel::etabli);
  EXPECT_EQ(proxy.requetes().size(), 1u);
}

// L'échéance du fil : passée, le tunnel rend la main sans attendre le proxy muet.
TEST(OuvrirTunnel, EcheanceDuFil) {
  essai::ProxyEssai proxy([](const std::string&) { return Reponse{"", Reponse::Fin::garder}; });
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(ixo::ouvrirTunnel(*ixo::lireProxy(proxy.adresse()), "acme." + D, 443, debut + 300ms),
            ixo::IssueTunnel::echeance);
  const auto duree = std::chrono::steady_clock::now() - debut;
  EXPECT_GE(duree, 300ms);
  EXPECT_LT(duree, 2s);
}

}  // namespace
