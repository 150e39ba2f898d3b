// Recherche dans la page et impression : textes de la barre, limite des boîtes d'impression.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "common/dispatch.h"
#include "common/impression.h"
#include "common/jeton.h"
#include "common/recherche.h"

namespace {

TEST(Recherche, TexteDesResultats) {
  struct Cas {
    bool vide;
    unsigned nombre;
    const char* attendu;
  };
  const Cas cas[] = {
      {true, 0, ""},
      {true, 4, ""},
      {false, 0, "Aucun résultat"},
      {false, 1, "1 résultat"},
      {false, 2, "2 résultats"},
      {false, 1000, "1000 résultats"},
      {false, 1001, "Plus de 1000 résultats"},
      {false, 4294967295u, "Plus de 1000 résultats"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::texteResultats(c.vide, c.nombre), c.attendu) << c.nombre;
}

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(Impression, UneBoiteALaFoisEtPasDeBoucleDepuisLaPage) {
  using H = ixo::LimiteImpression::Horloge;
  const H::time_point t0{};
  struct Etape {
    enum { demande, fin } quoi;
    milliseconds instant;
    bool parLaPage;
    bool attendu;  // pour une demande
  };
  const Etape etapes[] = {
      {Etape::demande, milliseconds(0), true, true},      // la première, même depuis la page
      {Etape::demande, milliseconds(10), false, false},   // déjà ouverte : ni le menu…
      {Etape::demande, milliseconds(20), true, false},    // …ni la page
      {Etape::fin, milliseconds(1000), false, false},
      {Etape::demande, milliseconds(1500), true, false},  // la page, trop tôt après la fermeture
      {Etape::demande, milliseconds(1600), false, true},  // le menu, toujours
      {Etape::fin, milliseconds(2000), false, false},
      {Etape::demande, milliseconds(4999), true, false},
      {Etape::demande, milliseconds(5000), true, true},   // trois secondes après la dernière fin
      {Etape::fin, milliseconds(6000), false, false},
      {Etape::fin, milliseconds(30000), false, false},    // une fin de trop ne repousse rien
      {Etape::demande, milliseconds(9000), true, true},
  };
  ixo::LimiteImpression l;
  int i = 0;
  for (const auto& e : etapes) {
    if (e.quoi == Etape::demande) {
      EXPECT_EQ(l.autoriser(t0 + e.instant, e.parLaPage), e.attendu) << "étape " << i;
    } else {
      l.finie(t0 + e.instant);
      EXPECT_FALSE(l.ouverte());
    }
    ++i;
  }
  EXPECT_TRUE(l.ouverte());
}

// « imprimer » : de tout document principal que WebKit nomme, vue principale comme surgissante ;
// la coquille reçoit la vue qui demande, et rien d'autre.
TEST(Impression, WindowPrintParLePont) {
  std::vector<uint64_t> sources;
  ixo::Coquille c;
  c.impression = ixo::Coquille::Impression{.imprimerPage = [&](uint64_t source) { sources.push_back(source); }};
  const ixo::EtatVue etat;
  ixo::Expediteur principale;
  principale.identifie = true;
  principale.source = 1;
  ixo::Expediteur surgie = principale;
  surgie.vuePrincipale = false;
  surgie.source = 2;
  surgie.origine = ixo::origineDe("https://ailleurs.example/");
  ixo::Expediteur cadre = principale;
  cadre.cadrePrincipal = false;
  const std::string avecPont = R"({"method":"imprimer","jeton":")" + ixo::jetonPont() + "\"}";
  ixo::recevoirMessage(c, etat, principale, R"({"method":"imprimer"})");
  ixo::recevoirMessage(c, etat, principale, avecPont);
  ixo::recevoirMessage(c, etat, surgie, R"({"id":3,"method":"imprimer","params":["x"]})");
  ixo::recevoirMessage(c, etat, surgie, R"({"method":"Imprimer"})");
  ixo::recevoirMessage(c, etat, surgie, R"({"method":"imprimer ")");
  ixo::recevoirMessage(c, etat, cadre, R"({"method":"imprimer"})");
  EXPECT_EQ(sources, (std::vector<uint64_t>{1, 1, 2}));
  // Une surgissante n'obtient rien d'autre pour autant.
  bool change = false;
  c.vue.afficherAccueil = [&] { change = true; };
  ixo::recevoirMessage(c, etat, surgie, avecPont.substr(0, avecPont.find("imprimer")) + "changer" +
                                            avecPont.substr(avecPont.find("imprimer") + 8));
  EXPECT_FALSE(change);
  // Une coquille dont le moteur imprime lui-même n'a rien à faire.
  ixo::recevoirMessage(ixo::Coquille{}, etat, principale, R"({"method":"imprimer"})");
}

}  // namespace
