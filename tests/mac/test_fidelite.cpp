// La table de fidélité face à ce que la plateforme simulée inscrit vraiment, et les règles de
// ses pages : chaque méthode citée par la page de sa propre classe (ou d’un protocole qu’elle
// adopte), jamais par celle d’une superclasse, sauf une surcharge dite comme telle.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "main_darwin/objc.h"
#include "main_darwin/verification/fidelite.h"
#include "tests/mac/plateforme/banc.h"

namespace {

const ixo::TableFidelite& table() {
  static const ixo::TableFidelite t = [] {
    auto lue = ixo::lireFidelite(ixo::texteFidelite());
    if (!lue) ADD_FAILURE() << lue.erreur().message;
    return lue ? lue.valeur() : ixo::TableFidelite{};
  }();
  return t;
}

std::string texteMethode(const std::string& classe, bool deClasse, const std::string& selecteur) {
  return std::string(deClasse ? "+[" : "-[") + classe + " " + selecteur + "]";
}

class Fidelite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
  }
};

TEST_F(Fidelite, LaTableEstCeQueLaPlateformeInscrit) {
  ASSERT_GT(table().classes.size(), 50u);  // la table a bien été lue
  std::map<std::string, const ixo::ClasseFidele*> decrites;
  for (const auto& c : table().classes) decrites[c.nom] = &c;
  std::set<std::string> inscrites;
  for (const auto& c : sim::classesSimulees()) {
    inscrites.insert(c.nom);
    const auto trouvee = decrites.find(c.nom);
    if (trouvee == decrites.end()) {
      ADD_FAILURE() << "classe " << c.nom << " inscrite par la plateforme, absente de la table";
      continue;
    }
    const ixo::ClasseFidele& d = *trouvee->second;
    EXPECT_EQ(d.superclasse, c.superclasse) << "superclasse de " << c.nom;
    std::set<std::string> attendues, decritesIci;
    for (const auto& m : c.methodes) attendues.insert(texteMethode(c.nom, m.deClasse, m.selecteur));
    for (const auto& m : d.methodes) decritesIci.insert(texteMethode(c.nom, m.deClasse, m.selecteur));
    for (const auto& m : attendues)
      EXPECT_TRUE(decritesIci.count(m)) << m << " implémentée par la plateforme, absente de la table";
    for (const auto& m : decritesIci)
      EXPECT_TRUE(attendues.count(m)) << m << " dans la table, que la plateforme n’implémente pas";
  }
  for (const auto& [nom, c] : decrites)
    EXPECT_TRUE(inscrites.count(nom)) << "classe " << nom << " dans la table, absente de la plateforme (ligne "
                                      << c->ligne << ")";
  std::set<std::string> protocolesDecrits;
  for (const auto& p : table().protocoles) EXPECT_TRUE(protocolesDecrits.insert(p.nom).second) << p.nom;
  const auto simules = sim::protocolesSimules();
  EXPECT_EQ(std::set<std::string>(simules.begin(), simules.end()), protocolesDecrits);
  std::set<std::string> fonctionsDecrites;
  for (const auto& f : table().fonctions) fonctionsDecrites.insert(f.nom);
  const auto exportees = sim::fonctionsSimulees();
  EXPECT_EQ(std::set<std::string>(exportees.begin(), exportees.end()), fonctionsDecrites);
}

// Une fonction est citée par sa propre page : le dernier segment est son nom en minuscules,
// suivi de ses arguments à la manière de Swift (« (_:_:) », « () ») ou de rien.
TEST_F(Fidelite, ChaqueFonctionParSaPage) {
  ASSERT_FALSE(table().fonctions.empty());
  const std::set<std::string> cadres{"foundation", "corefoundation", "systemconfiguration"};
  for (const auto& f : table().fonctions) {
    std::string nom = f.nom;
    for (char& c : nom) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string dernier = f.page.substr(f.page.find_last_of('/') + 1);
    const bool sienne = dernier == nom || (dernier.starts_with(nom + "(") && dernier.ends_with(")"));
    EXPECT_TRUE(sienne) << f.nom << " (ligne " << f.ligne << ") : « " << f.page << " »";
    EXPECT_TRUE(cadres.count(ixo::cadreDeLaPage(f.page))) << f.nom << " : cadre « " << ixo::cadreDeLaPage(f.page) << " »";
  }
}

// « not a superclass » : la page qui déclare une méthode est celle de sa classe, d’un
// protocole qu’elle adopte, ou — pour une surcharge — celle de l’ancêtre qui la déclare.
TEST_F(Fidelite, ChaqueMethodeParLaPageDeSaClasse) {
  std::map<std::string, const ixo::ClasseFidele*> parNom;
  for (const auto& c : table().classes) parNom[c.nom] = &c;
  const auto sous = [](const std::string& page, const std::string& racine) {
    return !racine.empty() && page.starts_with(racine + "/");
  };
  for (const auto& c : table().classes) {
    if (c.interne) continue;
    for (const auto& m : c.methodes) {
      bool admise = sous(m.page, c.page);
      for (const auto& a : c.adoptions) admise = admise || sous(m.page, a.page);
      if (m.surcharge) {
        EXPECT_FALSE(admise) << texteMethode(c.nom, m.deClasse, m.selecteur)
                             << " : une surcharge cite la page de l’ancêtre qui la déclare";
        for (auto it = parNom.find(c.superclasse); it != parNom.end(); it = parNom.find(it->second->superclasse))
          admise = admise || sous(m.page, it->second->page);
      }
      EXPECT_TRUE(admise) << texteMethode(c.nom, m.deClasse, m.selecteur) << " (ligne " << m.ligne << ") : « "
                          << m.page << " » n’est pas une page de " << c.nom;
    }
  }
}

// Ce que la coquille envoie à une classe interne n’aurait aucune page pour le garantir.
TEST_F(Fidelite, LesClassesInternesNeRepondentARien) {
  int internes = 0;
  for (const auto& c : table().classes) {
    if (!c.interne) continue;
    ++internes;
    for (const auto& inscrite : sim::classesSimulees()) {
      if (inscrite.nom == c.nom) {
        EXPECT_TRUE(inscrite.methodes.empty()) << c.nom;
      }
    }
  }
  EXPECT_GT(internes, 0);
}

struct CasLecture {
  const char* nom;
  const char* texte;
  const char* erreur;  // nullptr : la table se lit
};

class LectureFidelite : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureFidelite, LignesBienOuMalFormees) {
  const auto& c = GetParam();
  const auto lue = ixo::lireFidelite(c.texte);
  if (!c.erreur) {
    EXPECT_TRUE(lue) << (lue ? "" : lue.erreur().message);
  } else {
    ASSERT_FALSE(lue);
    EXPECT_EQ(lue.erreur().message, c.erreur);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LectureFidelite,
    ::testing::Values(
        CasLecture{"vide", "", nullptr},
        CasLecture{"commentaires", "# rien\n\n   # encore\n", nullptr},
        CasLecture{"classe_et_methode",
                   "classe NSWindow NSResponder https://developer.apple.com/documentation/appkit/nswindow\n"
                   "- center https://developer.apple.com/documentation/appkit/nswindow/center()  # fin\n",
                   nullptr},
        CasLecture{"methode_orpheline", "- center https://developer.apple.com/documentation/appkit/nswindow/center()\n",
                   "fidélité, ligne 1 : méthode hors d’une classe"},
        CasLecture{"page_etrangere",
                   "classe NSWindow NSResponder https://developer.apple.com/documentation/appkit/nswindow\n"
                   "- center https://exemple.invalid/center\n",
                   "fidélité, ligne 2 : page d’Apple attendue pour center"},
        CasLecture{"classe_sans_page", "classe NSWindow NSResponder\n",
                   "fidélité, ligne 1 : « classe NOM SUPERCLASSE PAGE » attendu"},
        CasLecture{"methode_en_double",
                   "classe A - https://developer.apple.com/documentation/appkit/a\n"
                   "- f https://developer.apple.com/documentation/appkit/a/f\n"
                   "- f https://developer.apple.com/documentation/appkit/a/f\n",
                   "fidélité, ligne 3 : -f déjà décrite ligne 2"},
        CasLecture{"meme_nom_classe_et_instance",
                   "classe A - https://developer.apple.com/documentation/appkit/a\n"
                   "- f https://developer.apple.com/documentation/appkit/a/f\n"
                   "+ f https://developer.apple.com/documentation/appkit/a/f\n",
                   nullptr},
        CasLecture{"classe_en_double",
                   "classe A - https://developer.apple.com/documentation/appkit/a\n"
                   "classe A - https://developer.apple.com/documentation/appkit/a\n",
                   "fidélité, ligne 2 : A déjà décrite ligne 1"},
        CasLecture{"interne_avec_methode",
                   "classe B A interne\n- f https://developer.apple.com/documentation/appkit/a/f\n",
                   "fidélité, ligne 2 : B est interne : aucune méthode"},
        CasLecture{"mot_inconnu", "methode f\n",
                   "fidélité, ligne 1 : « methode » : classe, adopte, +, -, protocole ou fonction attendu"},
        CasLecture{"fonction", "fonction NSLog https://developer.apple.com/documentation/foundation/nslog\n", nullptr},
        CasLecture{"fonction_sans_page", "fonction NSLog\n", "fidélité, ligne 1 : « fonction NOM PAGE » attendu"},
        CasLecture{"fonction_page_etrangere", "fonction NSLog https://exemple.invalid/nslog\n",
                   "fidélité, ligne 1 : « fonction NOM PAGE » attendu"},
        CasLecture{"fonction_en_double",
                   "fonction NSLog https://developer.apple.com/documentation/foundation/nslog\n"
                   "fonction NSLog https://developer.apple.com/documentation/foundation/nslog\n",
                   "fidélité, ligne 2 : NSLog déjà décrite ligne 1"},
        CasLecture{"surcharge_mal_ecrite",
                   "classe A - https://developer.apple.com/documentation/appkit/a\n"
                   "- init https://developer.apple.com/documentation/appkit/a/init() propre\n",
                   "fidélité, ligne 2 : « +|- SÉLECTEUR PAGE [surcharge] » attendu"}),
    [](const ::testing::TestParamInfo<CasLecture>& i) { return std::string(i.param.nom); });

}  // namespace
