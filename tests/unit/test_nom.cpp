#include "common/nom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <system_error>
#include <thread>
#include <tuple>

#include "common/domaine.h"
#include "tests/unit/boucle_essai.h"

namespace {

using namespace std::chrono_literals;

const std::string D(ixo::domaineService);
const std::string vide = "Indiquez le nom de votre instance.";
const std::string exemple = "Indiquez le nom de votre instance, par exemple « acme ».";
const std::string invalide = "Nom invalide : lettres, chiffres et tirets uniquement.";

std::string majuscules(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

struct CasNom {
  std::string entree;
  std::string nom;      // attendu quand le texte est accepté
  std::string message;  // attendu sinon
};

TEST(Normaliser, TableDesCas) {
  const std::string n63(63, 'a');
  const std::string n64(64, 'a');
  const CasNom cas[] = {
      {"  ACME\t\n", "acme", ""},
      {"\u00A0acme\u202F", "acme", ""},  // espaces insécables
      {"\u3000\u2028acme\u0085\u2003", "acme", ""},
      {"acme.", "acme", ""},
      {". acme", "acme", ""},
      {"acme .", "acme", ""},
      {"\u212Acme", "kcme", ""},  // le signe kelvin a pour minuscule « k »
      {"https://Acme." + D + ":8443/accueil?x=1", "acme", ""},
      {"HTTPS://ACME." + majuscules(D) + "/", "acme", ""},
      {"https://jean:secret@acme." + D + "/", "acme", ""},
      {"https://acme." + D + ":/", "acme", ""},
      {"acme." + D + "/", "acme", ""},
      {"acme." + D + ".", "acme", ""},
      {"acme." + D + "/chemin://x", "acme", ""},  // sans schéma, pas une URL
      {"acme." + D + "." + D, "", invalide},      // le suffixe ne part qu'une fois
      {"acme:8443", "", invalide},
      {"https://[::1]:8443/", "", invalide},
      {"https://acme." + D + ":port/", "", invalide},  // URL refusée : reste « https: »
      // Le reste de l'adresse n'a pas à plaire à l'analyseur : seul l'hôte compte.
      {"https://acme." + D + "/x y", "acme", ""},
      {"https://acme." + D + "/été", "acme", ""},
      {"HTTPS://ACME." + majuscules(D) + "/ÉTÉ?Q=À B#É", "acme", ""},
      {"https://acme." + D + "/{x}|^`<>", "acme", ""},
      {"https://acme." + D + "/100%", "acme", ""},
      {"https://acme." + D + "?q=%zz", "acme", ""},
      {"https://acme." + D + "#a b", "acme", ""},
      {"https://acme." + D + "\\chemin", "acme", ""},
      {"https://acme." + D + ":8443\\x y", "acme", ""},
      {"https://jean:mot de passe@acme." + D + ":8443/x y", "acme", ""},
      {"https://acme." + D + ":port/x y", "", invalide},
      {"https://ac me." + D + "/x y", "", invalide},
      {"https://[::1]:8443/x y", "", invalide},
      {"://acme." + D + "/x y", "", invalide},
      {"1https://acme." + D + "/x y", "", invalide},
      // Hostiles : l'hôte rendu est celui qu'un navigateur ouvrirait, jamais un autre.
      {"https://evil.example\\@acme." + D + "/", "", invalide},
      {"https://evil.example\\@acme." + D + "/x y", "", invalide},
      {"https://acme." + D + "@evil.example/", "", invalide},
      {"https://acme." + D + "@evil.example/x y", "", invalide},
      {"https://acme." + D + ":443@evil.example/é", "", invalide},
      {"https://evil.example/@acme." + D + " x", "", invalide},
      {"https://evil.example?@acme." + D + " x", "", invalide},
      {"https://evil.example#@acme." + D + " x", "", invalide},
      {"https://evil.example%5c@acme." + D + "/", "acme", ""},  // « \ » codé : identifiants
      {D, "", exemple},
      {"www", "", exemple},
      {"WWW", "", exemple},
      {"www." + D, "", exemple},
      {"https://www." + D + "/", "", exemple},
      {D + "." + D, "", exemple},
      {"/", "", invalide},
      {".", "", invalide},
      {"https://", "", invalide},
      {"://acme", "", invalide},
      {"mailto:acme", "", invalide},
      {"", "", vide},
      {" \t\u00A0\u2003\r\n", "", vide},
      {n63, n63, ""},
      {n64, "", invalide},
      {"a", "a", ""},
      {"0", "0", ""},
      {"-a", "", invalide},
      {"a-", "", invalide},
      {"a.b", "", invalide},
      {"a--b", "a--b", ""},
      {"àcme", "", invalide},
      {"acme\xFF", "", invalide},
      {std::string("ac\0me", 5), "", invalide},
  };
  for (const auto& c : cas) {
    const auto r = ixo::normaliser(c.entree);
    if (!c.nom.empty()) {
      ASSERT_TRUE(r.ok()) << c.entree << " → " << r.erreur().message;
      EXPECT_EQ(r.valeur(), c.nom) << c.entree;
    } else {
      ASSERT_FALSE(r.ok()) << c.entree << " → " << r.valeur();
      EXPECT_EQ(r.erreur().message, c.message) << c.entree;
    }
  }
}

// Le contrôle d'un nom, seul : chaque ligne dit à la main si le texte est une étiquette
// d'instance. Les hostiles visent ce qu'un contrôle maison oublierait : octets hors ASCII qui
// ressemblent à des lettres, octet nul, bords, longueurs, séparateurs d'hôte.
struct CasEtiquette {
  const char* nom;
  std::string texte;
  bool accepte;
};

class EstNomInstance : public ::testing::TestWithParam<CasEtiquette> {};

TEST_P(EstNomInstance, Table) {
  EXPECT_EQ(ixo::estNomInstance(GetParam().texte), GetParam().accepte) << ::testing::PrintToString(GetParam().texte);
}

INSTANTIATE_TEST_SUITE_P(
    Hostiles, EstNomInstance,
    ::testing::Values(
        CasEtiquette{"une_lettre", "a", true}, CasEtiquette{"un_chiffre", "0", true},
        CasEtiquette{"ordinaire", "acme", true}, CasEtiquette{"chiffres_seuls", "2024", true},
        CasEtiquette{"tiret_dedans", "ma-societe", true}, CasEtiquette{"tirets_doubles", "a--b", true},
        CasEtiquette{"punycode", "xn--bcher-kva", true}, CasEtiquette{"soixante_trois", std::string(63, 'z'), true},
        CasEtiquette{"soixante_trois_bords", "0" + std::string(61, '-') + "9", true},
        CasEtiquette{"vide", "", false}, CasEtiquette{"soixante_quatre", std::string(64, 'a'), false},
        CasEtiquette{"mille", std::string(1000, 'a'), false}, CasEtiquette{"tiret_seul", "-", false},
        CasEtiquette{"tirets_seuls", "--", false}, CasEtiquette{"tiret_devant", "-a", false},
        CasEtiquette{"tiret_derriere", "a-", false},
        CasEtiquette{"soixante_trois_tiret_final", std::string(62, 'a') + "-", false},
        CasEtiquette{"majuscule", "Acme", false}, CasEtiquette{"majuscules", "ACME", false},
        CasEtiquette{"point", "a.b", false}, CasEtiquette{"point_final", "acme.", false},
        CasEtiquette{"point_seul", ".", false}, CasEtiquette{"espace", "a b", false},
        CasEtiquette{"espace_final", "acme ", false}, CasEtiquette{"tabulation", "\tacme", false},
        CasEtiquette{"saut_de_ligne", "acme\n", false}, CasEtiquette{"souligne", "a_b", false},
        CasEtiquette{"octet_nul_dedans", std::string("ac\0me", 5), false},
        CasEtiquette{"octet_nul_final", std::string("acme\0", 5), false},
        CasEtiquette{"arobase", "evil@acme", false}, CasEtiquette{"deux_points", "acme:443", false},
        CasEtiquette{"barre", "acme/", false}, CasEtiquette{"barre_inverse", "acme\\x", false},
        CasEtiquette{"diese", "acme#", false}, CasEtiquette{"pourcent", "acme%2e", false},
        CasEtiquette{"etoile", "*", false}, CasEtiquette{"accent", "\xC3\xA0" "cme", false},  // « à »
        CasEtiquette{"a_cyrillique", "\xD0\xB0" "cme", false},                               // U+0430
        CasEtiquette{"a_pleine_chasse", "\xEF\xBD\x81" "cme", false},                        // U+FF41
        CasEtiquette{"espace_sans_chasse", "acme\xE2\x80\x8B", false},                       // U+200B
        CasEtiquette{"octet_ff", "acme\xFF", false}, CasEtiquette{"octet_80", "\x80" "a", false},
        CasEtiquette{"suppression", "acme\x7F", false},
        CasEtiquette{"soixante_trois_octets_non_ascii", std::string(61, 'a') + "\xC3\xA9", false}),
    [](const ::testing::TestParamInfo<CasEtiquette>& i) { return std::string(i.param.nom); });

// Contre le motif qui définit les noms, pris comme oracle : tous les textes de 0 à 3 octets
// sur un alphabet qui mêle le permis et ses voisins, puis des textes tirés au hasard autour
// des longueurs limites.
TEST(EstNomInstanceOracle, CommeLeMotif) {
  const std::regex motif("^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$");
  constexpr char lettres[] = "az09-.A_ \0\x80\xff/";
  const std::string alphabet(lettres, sizeof lettres - 1);  // le NUL du milieu compris
  std::vector<std::string> textes{""};
  for (size_t debut = 0, longueur = 1; longueur <= 3; ++longueur) {
    const size_t fin = textes.size();
    for (size_t i = debut; i < fin; ++i)
      for (const char c : alphabet) textes.push_back(textes[i] + c);
    debut = fin;
  }
  std::mt19937 hasard(29);
  const std::string permis = "abcdefghijklmnopqrstuvwxyz0123456789-";
  for (int n = 0; n < 4000; ++n) {
    std::string t(61 + hasard() % 5, 'a');
    for (auto& c : t) c = hasard() % 50 == 0 ? alphabet[hasard() % alphabet.size()] : permis[hasard() % permis.size()];
    textes.push_back(t);
  }
  ASSERT_GT(textes.size(), 3000u);
  size_t acceptes = 0;
  for (const auto& t : textes) {
    const bool attendu = std::regex_match(t, motif);
    acceptes += attendu;
    EXPECT_EQ(ixo::estNomInstance(t), attendu) << ::testing::PrintToString(t);
  }
  EXPECT_GT(acceptes, 100u);  // l'oracle accepte assez pour que la comparaison dise quelque chose
}

TEST(EstHoteIxo, TableDesCas) {
  const std::pair<std::string, bool> cas[] = {
      {D, true},
      {majuscules(D), true},
      {"x." + D, true},
      {"X.Y." + majuscules(D), true},
      {"", false},
      {"x" + D, false},
      {D + ".", false},
      {"x." + D + ":443", false},
      {"x." + D + ".autre", false},
  };
  for (const auto& [hote, attendu] : cas) EXPECT_EQ(ixo::estHoteIxo(hote), attendu) << hote;
}

// Remplace le résolveur (et le lanceur du fil) le temps d'un test.
class Verifier : public ::testing::Test {
 protected:
  void TearDown() override {
    ixo::remplacerResolveur(ancien_);
    ixo::remplacerLanceur(nullptr);
  }
  void remplacer(ixo::Resolveur r) { ancien_ = ixo::remplacerResolveur(std::move(r)); }

  // Ce que la suite a reçu, et d'où.
  struct Issues {
    std::vector<std::optional<ixo::Erreur>> recues;
    std::vector<std::thread::id> fils;
  };
  ixo::SuiteVerification noter(Issues& i) {
    return [&i](std::optional<ixo::Erreur> e) {
      i.recues.push_back(std::move(e));
      i.fils.push_back(std::this_thread::get_id());
    };
  }

 private:
  ixo::Resolveur ancien_;
};

std::string message(const std::optional<ixo::Erreur>& e) { return e ? e->message : ""; }

TEST_F(Verifier, ReponsesDuResolveur) {
  const std::string hote = "acme." + D;
  const std::string introuvable = "Instance « " + hote + " » introuvable. Vérifiez l'orthographe.";
  const std::string injoignable = "Impossible de joindre " + hote + ". Vérifiez votre connexion Internet.";
  const std::tuple<ixo::Resolution, std::string, bool> cas[] = {
      {ixo::Resolution::trouve, "", false},
      {ixo::Resolution::introuvable, introuvable, false},
      {ixo::Resolution::echec, injoignable, true},
  };
  for (const auto& [reponse, attendu, connexion] : cas) {
    std::string demande;
    remplacer([&, reponse = reponse](const std::string& h) {
      demande = h;
      return reponse;
    });
    const auto issue = essai::verifierEnAttendant("acme");
    ASSERT_TRUE(issue) << attendu;
    EXPECT_EQ(demande, hote);
    EXPECT_EQ(message(*issue), attendu);
    if (*issue) {
      EXPECT_EQ((*issue)->connexion, connexion) << attendu;
    }
  }
  remplacer([](const std::string&) -> ixo::Resolution { throw std::runtime_error("panne"); });
  const auto issue = essai::verifierEnAttendant("acme");
  ASSERT_TRUE(issue && *issue);
  EXPECT_EQ(message(*issue), injoignable);
}

// La réponse arrive par la boucle, une fois, sur le fil principal ; jamais depuis verifier.
// L'échéance est un minuteur de six secondes, annulé quand la réponse vient avant lui.
TEST_F(Verifier, UneIssueParLaBoucleEtLEcheanceAnnulee) {
  std::atomic<int> appels{0};
  std::thread::id filDuResolveur;
  remplacer([&](const std::string&) {
    ++appels;
    filDuResolveur = std::this_thread::get_id();
    return ixo::Resolution::trouve;
  });
  essai::BoucleEssai boucle;
  Issues issues;
  ixo::verifier("acme", boucle.port(), noter(issues));
  EXPECT_TRUE(issues.recues.empty());
  EXPECT_EQ(boucle.delais(), std::vector<std::chrono::milliseconds>{6000ms});  // les six secondes promises
  ASSERT_TRUE(boucle.executerProchaine());
  ASSERT_EQ(issues.recues.size(), 1u);
  EXPECT_FALSE(issues.recues[0]);
  EXPECT_EQ(issues.fils[0], std::this_thread::get_id());
  EXPECT_NE(filDuResolveur, std::this_thread::get_id());
  EXPECT_EQ(appels, 1);
  EXPECT_TRUE(boucle.delais().empty()) << "l'échéance devait être annulée";
  EXPECT_EQ(boucle.echoir(), 0u);
  EXPECT_EQ(issues.recues.size(), 1u);
}

// Un résolveur muet : l'échéance répond, une fois ; la réponse tardive arrive par la boucle
// dans un état encore vivant (ASan le verrait sinon) et ne change plus rien.
TEST_F(Verifier, EcheanceEtReponseTardive) {
  struct Barriere {
    std::mutex m;
    std::condition_variable cv;
    bool libre = false;
  };
  auto barriere = std::make_shared<Barriere>();
  std::weak_ptr<Barriere> temoin = barriere;
  remplacer([barriere](const std::string&) {
    std::unique_lock v(barriere->m);
    barriere->cv.wait(v, [&] { return barriere->libre; });
    return ixo::Resolution::trouve;
  });

  essai::BoucleEssai boucle;
  Issues issues;
  ixo::verifier("muet", boucle.port(), noter(issues), 300ms);
  EXPECT_EQ(boucle.delais(), std::vector<std::chrono::milliseconds>{300ms});
  EXPECT_EQ(boucle.echoir(), 1u);
  ASSERT_EQ(issues.recues.size(), 1u);
  ASSERT_TRUE(issues.recues[0]);
  EXPECT_EQ(issues.recues[0]->message, "Impossible de joindre muet." + D + ". Vérifiez votre connexion Internet.");
  EXPECT_TRUE(issues.recues[0]->connexion);

  ixo::remplacerResolveur(nullptr);
  {
    std::lock_guard v(barriere->m);
    barriere->libre = true;
  }
  barriere->cv.notify_all();
  barriere.reset();
  ASSERT_TRUE(boucle.executerProchaine()) << "la réponse tardive devait être déposée";
  EXPECT_EQ(issues.recues.size(), 1u) << "la réponse tardive devait être jetée";
  // Le fil a fini quand sa copie du résolveur a disparu.
  for (int i = 0; i < 500 && !temoin.expired(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(temoin.expired());
}

// En temps réel : une réponse lente mais dans l'échéance fait foi, une échéance courte passe
// avant un résolveur qui ne répond pas à temps, et la boucle rend la main dans les bornes.
TEST_F(Verifier, EnTempsReel) {
  remplacer([](const std::string& hote) {
    std::this_thread::sleep_for(hote.starts_with("lente.") ? 150ms : 3s);
    return ixo::Resolution::introuvable;
  });
  const auto lente = essai::verifierEnAttendant("lente", 5s);
  ASSERT_TRUE(lente && *lente);
  EXPECT_EQ((*lente)->message, "Instance « lente." + D + " » introuvable. Vérifiez l'orthographe.");

  const auto debut = std::chrono::steady_clock::now();
  const auto muette = essai::verifierEnAttendant("muette", 400ms);
  const auto duree = std::chrono::steady_clock::now() - debut;
  ASSERT_TRUE(muette && *muette);
  EXPECT_EQ((*muette)->message, "Impossible de joindre muette." + D + ". Vérifiez votre connexion Internet.");
  EXPECT_GE(duree, 400ms);
  EXPECT_LT(duree, 2s);
}

// Un fil par vérification, et sans fil possible un refus en français par la boucle plutôt
// qu'une attente jusqu'à l'échéance.
TEST_F(Verifier, UnFilParVerificationEtLancementImpossible) {
  int lances = 0;
  ixo::remplacerLanceur([&](std::function<void()> tache) {
    ++lances;
    tache();  // sur ce fil : le dépôt arrive quand même par la boucle
  });
  remplacer([](const std::string&) { return ixo::Resolution::trouve; });
  essai::BoucleEssai boucle;
  Issues issues;
  ixo::verifier("acme", boucle.port(), noter(issues));
  EXPECT_EQ(lances, 1);
  EXPECT_TRUE(issues.recues.empty()) << "jamais depuis verifier, même quand le fil a déjà répondu";
  ASSERT_TRUE(boucle.executerProchaine());
  ASSERT_EQ(issues.recues.size(), 1u);
  EXPECT_FALSE(issues.recues[0]);

  ixo::remplacerLanceur([](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  ixo::verifier("acme", boucle.port(), noter(issues));
  EXPECT_EQ(issues.recues.size(), 1u);
  ASSERT_TRUE(boucle.executerProchaine());
  ASSERT_EQ(issues.recues.size(), 2u);
  ASSERT_TRUE(issues.recues[1]);
  EXPECT_EQ(issues.recues[1]->message, "Impossible de vérifier l'instance pour le moment. Réessayez.");
  EXPECT_TRUE(boucle.delais().empty());
}

TEST(ResoudreSysteme, OctetNulNeChercheRienDAutre) {
  // Sans garde, getaddrinfo chercherait « localhost ».
  std::string hote = "localhost";
  hote += '\0';
  hote += "." + D;
  EXPECT_EQ(ixo::resoudreSysteme(hote), ixo::Resolution::introuvable);
}

}  // namespace
