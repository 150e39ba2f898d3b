// Recherche dans la page et impression : textes de la barre, limite des boîtes d'impression.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "common/repartiteur.h"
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

using Demandeur = ixo::LimiteImpression::Demandeur;

// Une suite de demandes et de fermetures, à des instants donnés : ce qui ouvre la boîte.
struct Etape {
  enum { demande, fin, nouveauDocument } quoi;
  milliseconds instant;
  Demandeur qui = Demandeur::utilisateur;
  std::uint64_t document = 1;
  bool geste = false;
  bool attendu = false;  // pour une demande : la boîte s'ouvre ; pour une fin : imprimée
};

void derouler(const char* nom, const std::vector<Etape>& etapes) {
  using H = ixo::LimiteImpression::Horloge;
  const H::time_point t0{};
  ixo::LimiteImpression l;
  int i = 0;
  for (const auto& e : etapes) {
    if (e.quoi == Etape::demande) {
      EXPECT_EQ(l.autoriser(t0 + e.instant, e.qui, e.document, e.geste), e.attendu) << nom << ", étape " << i;
    } else if (e.quoi == Etape::fin) {
      l.finie(t0 + e.instant, e.attendu);
      EXPECT_FALSE(l.ouverte()) << nom << ", étape " << i;
    } else {
      l.oublierDocument(e.document);
    }
    ++i;
  }
}

TEST(Impression, UneBoiteALaFoisEtPasDeBoucleDepuisLaPage) {
  const Demandeur menu = Demandeur::utilisateur, page = Demandeur::page;
  derouler("une boîte à la fois",
           {
               {Etape::demande, milliseconds(0), page, 1, false, true},  // la première, même depuis la page
               {Etape::demande, milliseconds(10), menu, 1, false, false},  // déjà ouverte : ni le menu…
               {Etape::demande, milliseconds(20), page, 1, false, false},  // …ni la page
               {Etape::fin, milliseconds(1000), menu, 1, false, true},
               {Etape::demande, milliseconds(1500), page, 1, false, false},  // la page, trop tôt après
               {Etape::demande, milliseconds(1600), menu, 1, false, true},   // le menu, toujours
               {Etape::fin, milliseconds(2000), menu, 1, false, true},
               {Etape::demande, milliseconds(4999), page, 1, false, false},
               {Etape::demande, milliseconds(5000), page, 1, false, true},  // trois secondes après la fin
               {Etape::fin, milliseconds(6000), menu, 1, false, true},
               {Etape::fin, milliseconds(30000), menu, 1, false, true},  // une fin de trop ne repousse rien
               {Etape::demande, milliseconds(9000), page, 1, false, true},
           });
}

// Un cadre d'une autre origine qui appelle print() toutes les 500 ms, et une page qui le
// rappelle dès qu'on referme : plus de boîte rouverte toutes les 3,5 s.
TEST(Impression, NiCadreEtrangerSansGesteNiBoucleApresDeuxRefus) {
  const Demandeur menu = Demandeur::utilisateur, page = Demandeur::page, cadre = Demandeur::autreCadre;
  std::vector<Etape> cadreEnBoucle;
  for (int t = 0; t < 20000; t += 500) cadreEnBoucle.push_back({Etape::demande, milliseconds(t), cadre, 1, false, false});
  derouler("un cadre d'une autre origine sans geste, toutes les 500 ms", cadreEnBoucle);
  derouler("un cadre d'une autre origine, juste après un geste",
           {
               {Etape::demande, milliseconds(0), cadre, 1, true, true},
               {Etape::fin, milliseconds(800), menu, 1, false, true},
               {Etape::demande, milliseconds(5000), cadre, 1, false, false},
           });
  derouler("la page en boucle : deux refus, puis plus rien de ce document",
           {
               {Etape::demande, milliseconds(0), page, 1, false, true},
               {Etape::fin, milliseconds(500), menu, 1, false, false},  // refermée sans imprimer
               {Etape::demande, milliseconds(3500), page, 1, false, true},
               {Etape::fin, milliseconds(4000), menu, 1, false, false},
               {Etape::demande, milliseconds(7000), page, 1, false, false},
               {Etape::demande, milliseconds(60000), page, 1, true, false},  // même après un geste
               {Etape::demande, milliseconds(60100), cadre, 1, true, false},
               {Etape::demande, milliseconds(60200), menu, 1, false, true},  // le menu, toujours
               {Etape::fin, milliseconds(60500), menu, 1, false, false},     // le menu ne compte pas
               {Etape::demande, milliseconds(64000), page, 2, false, true},  // un autre document
               {Etape::fin, milliseconds(64500), menu, 2, false, true},
               {Etape::nouveauDocument, milliseconds(65000), menu, 1},       // la page rechargée
               {Etape::demande, milliseconds(68000), page, 1, false, true},
           });
  derouler("imprimer ne compte pas comme un refus",
           {
               {Etape::demande, milliseconds(0), page, 1, false, true},
               {Etape::fin, milliseconds(500), menu, 1, false, true},
               {Etape::demande, milliseconds(3500), page, 1, false, true},
               {Etape::fin, milliseconds(4000), menu, 1, false, true},
               {Etape::demande, milliseconds(7000), page, 1, false, true},
           });
}

TEST(Impression, ScriptDeSignatureDuCadrePrincipal) {
  const std::string s = ixo::scriptSignatureImpression("0123abcd");
  EXPECT_NE(s.find("window.webkit.messageHandlers.ixoImpression"), std::string::npos);
  EXPECT_NE(s.find("var secret = '0123abcd';"), std::string::npos);
  // Le secret n'est jamais posé sur la page.
  EXPECT_EQ(s.find("window.secret"), std::string::npos);
  EXPECT_EQ(s.find("window.__"), std::string::npos);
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
