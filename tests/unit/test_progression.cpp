// Téléchargement en cours : textes de la notice, son script, et « annulerDL » du pont.
#include "common/progression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/repartiteur.h"
#include "common/domaine.h"
#include "common/jeton.h"
#include "common/liste_telechargements.h"

namespace {

TEST(Progression, TaillesEnFrancais) {
  struct Cas {
    std::int64_t octets;
    const char* attendu;
  };
  // Units step by 1024 and keep one truncated decimal: 1536 / 1024 gives 1,5 Ko. Negative counts
  // read as zero, the plural starts at 2, and To is the last unit, so 2048 To stays as it is.
  const Cas cas[] = {
      {-5, "0 octet"},
      {0, "0 octet"},
      {1, "1 octet"},
      {850, "850 octets"},
      {1023, "1023 octets"},
      {1024, "1,0 Ko"},
      {1536, "1,5 Ko"},
      {1048575, "1023,9 Ko"},  // tronqué, jamais « 1024,0 Ko »
      {1048576, "1,0 Mo"},
      {5 * 1048576 + 524288, "5,5 Mo"},
      {3221225472, "3,0 Go"},
      {1099511627776 * 2048, "2048,0 To"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::texteTaille(c.octets), c.attendu) << c.octets;
}

TEST(Progression, PourcentQuandLaTailleEstConnue) {
  struct Cas {
    std::int64_t recus, total;
    const char* attendu;
  };
  // 425 of 1000 is 42.5 and shows 42. With 2^62 bytes received, multiplying by 100 first would
  // overflow 64 bits, so the expected 50 also checks the order of the arithmetic. A total of zero
  // or less switches to the received size.
  const Cas cas[] = {
      {0, 1000, "0\u00a0%"},
      {425, 1000, "42\u00a0%"},      // tronqué
      {999, 1000, "99\u00a0%"},
      {1000, 1000, "99\u00a0%"},     // 100 % seulement par la notice de fin
      {5000, 1000, "99\u00a0%"},     // plus que promis : jamais au-delà
      {-1, 1000, "0\u00a0%"},
      {4611686018427387904, 9223372036854775807, "50\u00a0%"},  // sans débordement
      {2048, 0, "2,0 Ko"},           // taille inconnue : les octets reçus
      {2048, -1, "2,0 Ko"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::texteProgression(c.recus, c.total), c.attendu) << c.recus << "/" << c.total;
}

TEST(Progression, ScriptsDeLaNotice) {
  EXPECT_EQ(ixo::scriptNoticeProgression(7, "a\"</script>.pdf", "42\u00a0%"),
            "window.__ixoProgres&&window.__ixoProgres(\"7\",\"Téléchargement en cours\","
            "\"a\\\"\\u003c/script\\u003e.pdf\",\"42\u00a0%\",\"Annuler\")");
  // The same page function called with the number alone takes the notice away; the && guard makes
  // the script do nothing where that function is not defined.
  EXPECT_EQ(ixo::scriptRetirerProgression(7), "window.__ixoProgres&&window.__ixoProgres(\"7\")");
}

TEST(Progression, NumerosLus) {
  struct Cas {
    const char* texte;
    std::optional<std::uint64_t> attendu;
  };
  // Each number has a single accepted spelling: digits only, no sign, space or leading zero. The
  // range runs from 1 to 2^64 - 1, and one more must be refused rather than wrap round to 0.
  const Cas cas[] = {
      {"1", 1},
      {"42", 42},
      {"18446744073709551615", 18446744073709551615u},
      {"18446744073709551616", std::nullopt},  // hors de portée
      {"0", std::nullopt},
      {"007", std::nullopt},
      {"", std::nullopt},
      {"-3", std::nullopt},
      {"+3", std::nullopt},
      {"3 ", std::nullopt},
      {"3a", std::nullopt},
      {"/home/moi/.ssh/id_ed25519", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::lireNumeroTelechargement(c.texte), c.attendu) << c.texte;
}

// « annulerDL » : seulement du document de l'instance avec le secret du pont, un numéro en
// chaîne ; la coquille reçoit le numéro et rien d'autre (c'est elle qui sait ce qui est en
// cours et annoncé).
TEST(Progression, AnnulerParLePont) {
  std::vector<std::uint64_t> annules;
  ixo::Coquille c;
  c.telechargements = ixo::Coquille::Telechargements{
      .revelerFichier = nullptr, .oublierDernierFichier = nullptr,
      .annuler = [&](std::uint64_t n) { annules.push_back(n); }};
  const std::string pont = ixo::jetonPont();
  struct Cas {
    std::string texte;
    std::vector<std::uint64_t> attendu;
  };
  const Cas cas[] = {
      {R"({"id":0,"method":"annulerDL","params":["3"],"jeton":")" + pont + "\"}", {3}},
      {R"({"id":0,"method":"annulerDL","params":["3"]})", {}},  // cadre intérieur, autre vue
      {R"({"id":0,"method":"annulerDL","params":["3"],"jeton":")" + ixo::nouveauJeton() + "\"}", {}},
      {R"({"id":0,"method":"annulerDL","params":[3],"jeton":")" + pont + "\"}", {}},
      {R"({"id":0,"method":"annulerDL","params":[],"jeton":")" + pont + "\"}", {}},
      {R"({"id":0,"method":"annulerDL","params":["../../x"],"jeton":")" + pont + "\"}", {}},
      {R"({"id":0,"method":"annulerDL","params":["0"],"jeton":")" + pont + "\"}", {}},
  };
  ixo::EtatVue instance;
  instance.instance = "acme";
  ixo::Expediteur document;
  document.origine = ixo::origineDe("https://acme." + std::string(ixo::domaineService) + "/");
  for (const auto& k : cas) {
    annules.clear();
    ixo::recevoirMessage(c, instance, document, k.texte);
    EXPECT_EQ(annules, k.attendu) << k.texte;
  }
  // Le secret seul ne suffit pas : le document d'un autre site ne l'a jamais, et s'il l'avait
  // volé, son origine le trahirait.
  annules.clear();
  ixo::Expediteur ailleurs;
  ailleurs.origine = ixo::origineDe("https://autre.test/");
  ixo::recevoirMessage(c, instance, ailleurs, cas[0].texte);
  EXPECT_TRUE(annules.empty());
  // Une coquille sans téléchargements ne plante pas.
  ixo::recevoirMessage(ixo::Coquille{}, instance, document, cas[0].texte);
}

}  // namespace

namespace {

using ixo::EtatTelechargement;

// Order follows commencer, not finir: download 1 ends first yet stays last in the list. Titles
// keep only the last element of the path, followed by the state.
TEST(ListeTelechargements, PlusRecentDAbordEtatsEtFichierAReveler) {
  ixo::ListeTelechargements l;
  EXPECT_TRUE(l.entrees().empty());
  l.commencer(1, "/t/rapport.pdf");
  l.commencer(2, "/t/lent.bin");
  l.commencer(3, "/t/casse.zip");
  l.finir(1, EtatTelechargement::termine);
  l.finir(2, EtatTelechargement::annule);
  l.finir(3, EtatTelechargement::echoue);
  l.finir(1, EtatTelechargement::echoue);  // une fin ne se change plus
  l.finir(9, EtatTelechargement::termine);  // inconnu : rien
  std::vector<std::string> titres;
  for (const auto& e : l.entrees()) titres.push_back(ixo::titreEntree(e));
  EXPECT_EQ(titres, (std::vector<std::string>{"casse.zip — échoué", "lent.bin — annulé", "rapport.pdf — terminé"}));
  // Seul un téléchargement terminé se montre ; jamais un numéro inconnu.
  EXPECT_EQ(l.aReveler(1), "/t/rapport.pdf");
  EXPECT_EQ(l.aReveler(2), std::nullopt);
  EXPECT_EQ(l.aReveler(3), std::nullopt);
  EXPECT_EQ(l.aReveler(0), std::nullopt);
  EXPECT_EQ(l.aReveler(42), std::nullopt);
  // A new entry goes to the front and has no file to reveal until finir marks it as finished.
  l.commencer(4, "/t/encore.bin");
  EXPECT_EQ(ixo::titreEntree(l.entrees().front()), "encore.bin — en cours");
  EXPECT_EQ(l.aReveler(4), std::nullopt);
}

TEST(ListeTelechargements, BorneeAuxPlusRecents) {
  ixo::ListeTelechargements l;
  // Five more than the limit are started, so numbers 1 to 5 drop out and 6 becomes the oldest one
  // kept.
  for (std::uint64_t n = 1; n <= ixo::telechargementsListesMax + 5; ++n) {
    l.commencer(n, "/t/f" + std::to_string(n));
    l.finir(n, EtatTelechargement::termine);
  }
  // ASSERT rather than EXPECT: front() and back() below are undefined on an empty list.
  ASSERT_EQ(l.entrees().size(), ixo::telechargementsListesMax);
  EXPECT_EQ(l.entrees().front().numero, ixo::telechargementsListesMax + 5);
  EXPECT_EQ(l.entrees().back().numero, 6u);
  EXPECT_EQ(l.aReveler(5), std::nullopt);  // sorti de la liste : plus rien à montrer
  EXPECT_EQ(l.aReveler(6), "/t/f6");
}

}  // namespace

namespace {

TEST(Progression, BadgeDuDock) {
  struct Cas {
    std::vector<ixo::Avancement> enCours;
    const char* attendu;
  };
  // A percentage appears only for a single download of known size: 30 of 120 gives 25. With
  // several, or with an unknown size, the badge is the number of downloads, whatever their
  // progress.
  const Cas cas[] = {
      {{}, ""},
      {{{30, 120}}, "25\u00a0%"},
      {{{30, 0}}, "1"},          // taille inconnue : le nombre
      {{{30, 120}, {1, 2}}, "2"},
      {{{0, -1}, {0, -1}, {5, 10}}, "3"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::texteBadgeDock(c.enCours), c.attendu) << c.enCours.size();
}

TEST(Progression, UneSeuleEtiquetteSurLIcone) {
  EXPECT_EQ(ixo::etiquetteDock("", ""), "");
  EXPECT_EQ(ixo::etiquetteDock("", "7"), "7");
  // When both texts are present the first one wins; the second shows only if the first is empty.
  EXPECT_EQ(ixo::etiquetteDock("25\u00a0%", "7"), "25\u00a0%");
  EXPECT_EQ(ixo::etiquetteDock("2", ""), "2");
}

}  // namespace
