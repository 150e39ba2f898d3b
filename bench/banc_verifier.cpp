// Ce que coûtent la vérification d'un nom et la décision de démarrage, à côté d'une
// recherche DNS brute.
//
// Avec IXO_BANC_NOM=nom (banc.py, dans son espace de noms où dnsmasq répond pour le
// domaine du service), les recherches vont au vrai DNS. Sans, elles portent toutes sur
// « localhost », que le système résout sans réseau : les écarts restent ceux d'ixo.
#include <benchmark/benchmark.h>
#include <netdb.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/config.h"
#include "common/demarrage.h"
#include "common/domaine.h"
#include "common/dossiers.h"
#include "common/nom.h"
#include "tests/unit/boucle_essai.h"

namespace {

const char* nomBanc() {
  const char* n = std::getenv("IXO_BANC_NOM");
  return n && *n ? n : nullptr;
}

std::string hoteBanc() { return nomBanc() ? std::string(nomBanc()) + "." + std::string(ixo::domaineService) : "localhost"; }

// Sans DNS du banc, verifier cherche lui aussi « localhost ».
struct ResolveurBanc {
  ixo::Resolveur ancien;
  explicit ResolveurBanc(ixo::Resolveur r) : ancien(ixo::remplacerResolveur(std::move(r))) {}
  ~ResolveurBanc() { ixo::remplacerResolveur(std::move(ancien)); }
};

ixo::Resolveur resolveurBanc() {
  if (nomBanc()) return ixo::resoudreSysteme;
  return [](const std::string&) { return ixo::resoudreSysteme("localhost"); };
}

void getaddrinfoBrut(benchmark::State& etat) {
  const std::string hote = hoteBanc();
  for (auto _ : etat) {
    addrinfo indices{};
    indices.ai_family = AF_UNSPEC;
    indices.ai_socktype = SOCK_STREAM;
    addrinfo* r = nullptr;
    if (getaddrinfo(hote.c_str(), nullptr, &indices, &r) != 0) etat.SkipWithError("recherche échouée");
    if (r) freeaddrinfo(r);
  }
}
BENCHMARK(getaddrinfoBrut)->UseRealTime();

// Une vérification de bout en bout : le fil, l'échéance posée puis annulée, l'issue rendue par
// la boucle (celle des essais, sur ce fil).
void verifierNom(benchmark::State& etat) {
  ResolveurBanc r(resolveurBanc());
  const std::string nom = nomBanc() ? nomBanc() : "banc";
  for (auto _ : etat) {
    const auto issue = essai::verifierEnAttendant(nom);
    if (!issue || *issue) etat.SkipWithError("vérification échouée");
  }
}
BENCHMARK(verifierNom)->UseRealTime();

// Le fil, l'échéance et le passage au fil principal seuls : un résolveur qui répond aussitôt.
void verifierSansReseau(benchmark::State& etat) {
  ResolveurBanc r([](const std::string&) { return ixo::Resolution::trouve; });
  for (auto _ : etat) benchmark::DoNotOptimize(essai::verifierEnAttendant("banc"));
}
BENCHMARK(verifierSansReseau)->UseRealTime();

// Réglages dans un dossier temporaire, retirés à la fin.
struct DossierBanc {
  std::filesystem::path chemin;
  DossierBanc() {
    std::string modele = (std::filesystem::temp_directory_path() / "ixo-banc-XXXXXX").string();
    chemin = mkdtemp(modele.data());
    setenv("XDG_CONFIG_HOME", chemin.c_str(), 1);
    ixo::choisirConvention(ixo::Convention::linux);
  }
  ~DossierBanc() {
    // config.json s’écrit sur son propre fil : qu’il ait fini avant de retirer le dossier.
    ixo::attendreEcritures();
    std::filesystem::remove_all(chemin);
  }
};

void lireReglages(benchmark::State& etat) {
  DossierBanc d;
  ixo::memoriser("acme");
  for (auto _ : etat) ixo::chargerConfig();
}
BENCHMARK(lireReglages)->UseRealTime();

// Un lancement avec une instance retenue : réglages lus, nom vérifié, retenu de nouveau.
void decisionDemarrage(benchmark::State& etat) {
  DossierBanc d;
  ResolveurBanc r(resolveurBanc());
  ixo::memoriser(nomBanc() ? nomBanc() : "banc");
  for (auto _ : etat) {
    ixo::chargerConfig();
    essai::BoucleEssai boucle;
    std::optional<ixo::Cible> cible;
    ixo::decisionDemarrage("", false, boucle.port(), [&](ixo::Cible c) { cible = std::move(c); });
    boucle.tournerJusqua([&] { return cible.has_value(); }, std::chrono::seconds(20));
    if (!cible || cible->nom.empty()) etat.SkipWithError("pas d'instance retenue");
  }
}
BENCHMARK(decisionDemarrage)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
