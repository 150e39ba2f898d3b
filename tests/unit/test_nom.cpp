#include "common/nom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "common/domaine.h"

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

// Remplace le résolveur le temps d'un test.
class Verifier : public ::testing::Test {
 protected:
  void TearDown() override { ixo::remplacerResolveur(ancien_); }
  void remplacer(ixo::Resolveur r) { ancien_ = ixo::remplacerResolveur(std::move(r)); }

 private:
  ixo::Resolveur ancien_;
};

TEST_F(Verifier, ReponsesDuResolveur) {
  const std::string hote = "acme." + D;
  const std::string introuvable = "Instance « " + hote + " » introuvable. Vérifiez l'orthographe.";
  const std::string injoignable = "Impossible de joindre " + hote + ". Vérifiez votre connexion Internet.";
  const std::pair<ixo::Resolution, std::string> cas[] = {
      {ixo::Resolution::trouve, ""},
      {ixo::Resolution::introuvable, introuvable},
      {ixo::Resolution::echec, injoignable},
  };
  for (const auto& [reponse, message] : cas) {
    std::string demande;
    remplacer([&, reponse = reponse](const std::string& h) {
      demande = h;
      return reponse;
    });
    const auto erreur = ixo::verifier("acme");
    EXPECT_EQ(demande, hote);
    EXPECT_EQ(erreur ? erreur->message : "", message);
  }
  remplacer([](const std::string&) -> ixo::Resolution { throw std::runtime_error("panne"); });
  const auto erreur = ixo::verifier("acme");
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->message, injoignable);
}

// Un résolveur muet : l'échéance rend la main, et la réponse tardive arrive dans un état
// encore vivant (ASan le verrait sinon). Une échéance courte : les six vraies secondes sont
// attendues une fois, contre un vrai serveur muet (tests/dns).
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

  const auto echeance = 300ms;
  const auto debut = std::chrono::steady_clock::now();
  const auto erreur = ixo::verifier("muet", echeance);
  const auto duree = std::chrono::steady_clock::now() - debut;
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->message, "Impossible de joindre muet." + D + ". Vérifiez votre connexion Internet.");
  EXPECT_GE(duree, echeance);
  EXPECT_LT(duree, echeance + 2s);

  ixo::remplacerResolveur(nullptr);
  {
    std::lock_guard v(barriere->m);
    barriere->libre = true;
  }
  barriere->cv.notify_all();
  barriere.reset();
  // Le fil a fini quand sa copie du résolveur a disparu.
  for (int i = 0; i < 500 && !temoin.expired(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(temoin.expired());
}

// Une réponse lente mais dans l'échéance fait foi : l'échéance ne coupe que ce qui la dépasse.
TEST_F(Verifier, ReponseLenteDansLEcheance) {
  remplacer([](const std::string&) {
    std::this_thread::sleep_for(150ms);
    return ixo::Resolution::introuvable;
  });
  const auto erreur = ixo::verifier("lente", 5s);
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->message, "Instance « lente." + D + " » introuvable. Vérifiez l'orthographe.");
}

TEST(ResoudreSysteme, OctetNulNeChercheRienDAutre) {
  // Sans garde, getaddrinfo chercherait « localhost ».
  std::string hote = "localhost";
  hote += '\0';
  hote += "." + D;
  EXPECT_EQ(ixo::resoudreSysteme(hote), ixo::Resolution::introuvable);
}

}  // namespace
