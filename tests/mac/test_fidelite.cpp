// La table de fidélité face à ce que la plateforme simulée inscrit vraiment, et les règles de
// ses pages : chaque méthode citée par la page de sa propre classe (ou d’un protocole qu’elle
// adopte), jamais par celle d’une superclasse, sauf une surcharge dite comme telle.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "main_darwin/chemins.h"
#include "main_darwin/objc.h"
#include "main_darwin/verification/verification.h"
#include "main_darwin/verification/fidelite.h"
#include "tests/mac/plateforme/banc.h"

namespace {

// Reads the table once and keeps it for the whole run. A reading error is reported in the test
// that calls first, and later tests then get an empty table without a word, which is why several
// of them check that it isn't empty before they loop over it.
const ixo::TableFidelite& table() {
  static const ixo::TableFidelite t = [] {
    auto lue = ixo::lireFidelite(ixo::texteFidelite());
    // ADD_FAILURE and not ASSERT: a fatal assertion returns without a value, which this lambda
    // can't do.
    if (!lue) ADD_FAILURE() << lue.erreur().message;
    return lue ? lue.valeur() : ixo::TableFidelite{};
  }();
  return t;
}

// Writes a method as Objective-C does: NSWindow, false and "center" give "-[NSWindow center]". The
// sign keeps a class method and an instance method of the same name apart in the sets below.
std::string texteMethode(const std::string& classe, bool deClasse, const std::string& selecteur) {
  return std::string(deClasse ? "+[" : "-[") + classe + " " + selecteur + "]";
}

// Tests that need the simulated platform. The runtime has to load before the platform is reset,
// and a failure there stops the test before its body runs.
class Fidelite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
  }
};

TEST_F(Fidelite, LaTableEstCeQueLaPlateformeInscrit) {
  ASSERT_GT(table().classes.size(), 50u);  // la table a bien été lue
  // The pointers aim into the static table, which is const and lives until the end of the program.
  // The reader refuses a class described twice, so no entry hides another.
  std::map<std::string, const ixo::ClasseFidele*> decrites;
  for (const auto& c : table().classes) decrites[c.nom] = &c;
  std::set<std::string> inscrites;
  for (const auto& c : sim::classesSimulees()) {
    // Noted before the lookup, so that the reverse check further down sees the class even if the
    // table lacks it.
    inscrites.insert(c.nom);
    const auto trouvee = decrites.find(c.nom);
    if (trouvee == decrites.end()) {
      // Reported without stopping, so one run lists all the missing classes. The continue also
      // keeps the end iterator from being dereferenced below.
      ADD_FAILURE() << "classe " << c.nom << " inscrite par la plateforme, absente de la table";
      continue;
    }
    const ixo::ClasseFidele& d = *trouvee->second;
    EXPECT_EQ(d.superclasse, c.superclasse) << "superclasse de " << c.nom;
    // Sets, because the order in which methods are registered has no meaning here.
    std::set<std::string> attendues, decritesIci;
    for (const auto& m : c.methodes) attendues.insert(texteMethode(c.nom, m.deClasse, m.selecteur));
    for (const auto& m : d.methodes) decritesIci.insert(texteMethode(c.nom, m.deClasse, m.selecteur));
    // Checked one by one in both directions rather than as whole sets, so that a failure names the
    // method and the side that lacks it.
    for (const auto& m : attendues)
      EXPECT_TRUE(decritesIci.count(m)) << m << " implémentée par la plateforme, absente de la table";
    for (const auto& m : decritesIci)
      EXPECT_TRUE(attendues.count(m)) << m << " dans la table, que la plateforme n’implémente pas";
  }
  // The other direction: a class described but not registered. The line number leads straight to
  // the entry to correct.
  for (const auto& [nom, c] : decrites)
    EXPECT_TRUE(inscrites.count(nom)) << "classe " << nom << " dans la table, absente de la plateforme (ligne "
                                      << c->ligne << ")";
  std::set<std::string> protocolesDecrits;
  // insert() returns false in second for a name already there, so a protocol described twice fails
  // here; the set comparison below would not see it.
  for (const auto& p : table().protocoles) EXPECT_TRUE(protocolesDecrits.insert(p.nom).second) << p.nom;
  const auto simules = sim::protocolesSimules();
  EXPECT_EQ(std::set<std::string>(simules.begin(), simules.end()), protocolesDecrits);
  // Les méthodes de chaque protocole, leurs types et ce qui est requis : les mêmes des deux côtés.
  for (const auto& p : table().protocoles) {
    // A protocol unknown to the platform has already failed the comparison above; comparing its
    // methods would just repeat that.
    if (!std::count(simules.begin(), simules.end(), p.nom)) continue;
    std::set<std::string> decrites, declarees;
    // Selector, types and obligation are joined in one text, such as "requise f: v@:@". A
    // difference in one of the three is enough to make the sets differ, and the failure prints
    // both forms.
    for (const auto& m : p.methodes) decrites.insert((m.requise ? "requise " : "facultative ") + m.selecteur + " " + m.types);
    for (const auto& m : sim::methodesProtocole(p.nom))
      declarees.insert((m.requise ? "requise " : "facultative ") + m.selecteur + " " + m.types);
    EXPECT_EQ(decrites, declarees) << "protocole " << p.nom;
  }
  // Les fonctions et constantes C : celles que la plateforme exporte, ni plus ni moins.
  std::set<std::string> symbolesDecrits;
  for (const auto& s : table().symboles) symbolesDecrits.insert(s.nom);
  const auto exportes = sim::fonctionsSimulees();
  // Equal sets: an export the table doesn't describe fails just like an entry that nothing
  // exports.
  EXPECT_EQ(std::set<std::string>(exportes.begin(), exportes.end()), symbolesDecrits);
}

// Un symbole est cité par sa propre page : le dernier segment est son nom en minuscules, suivi
// de ses arguments à la manière de Swift (« (_:_:) », « () ») ou de rien.
TEST_F(Fidelite, ChaqueSymboleParSaPage) {
  // Over an empty table the loop would check nothing and the test would pass.
  ASSERT_FALSE(table().symboles.empty());
  for (const auto& s : table().symboles) {
    std::string nom = s.nom;
    // The cast to unsigned char is needed because tolower is undefined for a negative char.
    for (char& c : nom) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // What follows the last slash. Without a slash, find_last_of gives npos, and adding 1 wraps to
    // 0: the whole text is then compared.
    const std::string dernier = s.page.substr(s.page.find_last_of('/') + 1);
    // For CFRelease, "cfrelease" and "cfrelease(_:)" pass. "cfreleaseall" doesn't, because an
    // opening parenthesis must follow the name directly.
    const bool sienne = dernier == nom || (dernier.starts_with(nom + "(") && dernier.ends_with(")"));
    EXPECT_TRUE(sienne) << s.nom << " (ligne " << s.ligne << ") : « " << s.page << " »";
  }
}

// « not a superclass » : la page qui déclare une méthode est celle de sa classe, d’un
// protocole qu’elle adopte, ou — pour une surcharge — celle de l’ancêtre qui la déclare.
TEST_F(Fidelite, ChaqueMethodeParLaPageDeSaClasse) {
  std::map<std::string, const ixo::ClasseFidele*> parNom;
  for (const auto& c : table().classes) parNom[c.nom] = &c;
  // The slash after the root matters: without it, a page under nswindowcontroller would pass as
  // one of nswindow. An empty root admits nothing, otherwise a class without a page could match by
  // accident.
  const auto sous = [](const std::string& page, const std::string& racine) {
    return !racine.empty() && page.starts_with(racine + "/");
  };
  for (const auto& c : table().classes) {
    // An internal class has no page to compare with, and the reader refuses methods under it.
    if (c.interne) continue;
    for (const auto& m : c.methodes) {
      bool admise = sous(m.page, c.page);
      // The page of an adopted protocol is as good as the class's own, since delegate methods are
      // documented there.
      for (const auto& a : c.adoptions) admise = admise || sous(m.page, a.page);
      if (m.surcharge) {
        // Checked before the ancestors are added: a method found on the class's own page, or on
        // that of an adopted protocol, must not be marked as an override.
        EXPECT_FALSE(admise) << texteMethode(c.nom, m.deClasse, m.selecteur)
                             << " : une surcharge cite la page de l’ancêtre qui la déclare";
        // Climbs from superclass to superclass and stops at the first name the table doesn't
        // describe. Pages of the ancestors are accepted, but not those of the protocols they
        // adopt.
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
  // Counted so that the test can't pass just because the table marks no class as internal.
  int internes = 0;
  for (const auto& c : table().classes) {
    if (!c.interne) continue;
    ++internes;
    for (const auto& inscrite : sim::classesSimulees()) {
      if (inscrite.nom == c.nom) {
        // An internal class that the platform doesn't register goes unnoticed here; the comparison
        // of the whole table reports it.
        EXPECT_TRUE(inscrite.methodes.empty()) << c.nom;
      }
    }
  }
  EXPECT_GT(internes, 0);
}

// Les fonctions et constantes C : la table dit exactement ce que la coquille prend par son nom
// dans SystemConfiguration et CFNetwork (CoreFoundation compris), et la plateforme exporte
// chacun d’eux là où la coquille le cherche.
TEST_F(Fidelite, LesSymbolesDesCadresSontCeuxDeLaCoquille) {
  std::set<std::string> decrits, pris;
  for (const auto& s : table().symboles) decrits.insert(s.nom);
  // NSLog is picked by name because its library isn't one of the three listed. The string_view
  // makes the comparison one of text, not of addresses.
  for (const auto& s : ixo::symbolesCoquille)
    if (s.ou == ixo::OuSymbole::systemConfiguration || s.ou == ixo::OuSymbole::cfNetwork ||
        s.ou == ixo::OuSymbole::coreFoundation || std::string_view(s.nom) == "NSLog")
      pris.insert(s.nom);
  ASSERT_GT(pris.size(), 20u);  // la liste de la coquille a bien été lue
  // Equality both ways: a symbol the shell starts to look up needs an entry in the table, and one
  // it no longer uses has to leave it.
  EXPECT_EQ(decrits, pris);
  void* systemConfiguration = dlopen(ixo::cheminSystemConfiguration, RTLD_LAZY | RTLD_GLOBAL);
  void* cfNetwork = dlopen(ixo::cheminCFNetwork, RTLD_LAZY | RTLD_GLOBAL);
  void* coreFoundation = dlopen(ixo::cheminCoreFoundation, RTLD_LAZY | RTLD_GLOBAL);
  void* cocoa = dlopen(ixo::cheminCocoa, RTLD_LAZY | RTLD_GLOBAL);
  // Four handles are needed before the lookups, since dlsym with a null handle would not search
  // the intended library.
  ASSERT_TRUE(systemConfiguration && cfNetwork && coreFoundation && cocoa);
  for (const auto& s : table().symboles) {
    // CoreFoundation est aussi atteint par les dépendances des deux cadres, et y est le même.
    if (s.bibliotheque == "CoreFoundation") {
      // dlsym on a handle also searches that library's dependencies. The same address must come
      // back through the three handles: two copies of CoreFoundation would mean two different
      // functions behind one name.
      void* ici = dlsym(coreFoundation, s.nom.c_str());
      EXPECT_TRUE(ici) << s.nom;
      EXPECT_EQ(dlsym(systemConfiguration, s.nom.c_str()), ici) << s.nom;
      EXPECT_EQ(dlsym(cfNetwork, s.nom.c_str()), ici) << s.nom;
    } else {
      // The reader accepts four library names and CoreFoundation is handled above, so the last
      // branch is SystemConfiguration. Foundation symbols such as NSLog are looked up through
      // Cocoa.
      void* b = s.bibliotheque == "CFNetwork" ? cfNetwork : s.bibliotheque == "Foundation" ? cocoa : systemConfiguration;
      EXPECT_TRUE(dlsym(b, s.nom.c_str())) << s.nom << " (ligne " << s.ligne << ")";
    }
  }
}

// One text to read and the result expected. The name becomes part of the test's name, so
// GoogleTest wants it unique and made of letters, digits and underscores.
struct CasLecture {
  const char* nom;
  const char* texte;
  const char* erreur;  // nullptr : la table se lit
};

// No SetUp: the reader works on text alone and needs neither the runtime nor the platform.
class LectureFidelite : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureFidelite, LignesBienOuMalFormees) {
  const auto& c = GetParam();
  const auto lue = ixo::lireFidelite(c.texte);
  if (!c.erreur) {
    // The message is asked for on failure only, because a table that was read has no error to
    // give.
    EXPECT_TRUE(lue) << (lue ? "" : lue.erreur().message);
  } else {
    // Fatal, since the next line reads the error, which exists only if the reading failed.
    ASSERT_FALSE(lue);
    // The whole message is compared, line number included, so rewording an error in the reader
    // means changing the cases below.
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
                   "fidélité, ligne 1 : « methode » : classe, adopte, +, -, protocole, requise, facultative ou symbole attendu"},
        CasLecture{"protocole_et_methodes",
                   "protocole P https://developer.apple.com/documentation/appkit/p\n"
                   "requise f: v@:@\nfacultative g:h: @@:@q@?\n",
                   nullptr},
        CasLecture{"methode_de_protocole_orpheline", "requise f: v@:@\n",
                   "fidélité, ligne 1 : méthode de protocole hors d’un protocole"},
        CasLecture{"methode_de_protocole_apres_une_classe",
                   "protocole P https://developer.apple.com/documentation/appkit/p\n"
                   "classe A - https://developer.apple.com/documentation/appkit/a\nfacultative f: v@:@\n",
                   "fidélité, ligne 3 : méthode de protocole hors d’un protocole"},
        CasLecture{"types_sans_receveur",
                   "protocole P https://developer.apple.com/documentation/appkit/p\nfacultative f: v@\n",
                   "fidélité, ligne 2 : « facultative SÉLECTEUR TYPES » attendu (types : résultat, puis « @: »)"},
        CasLecture{"methode_de_protocole_en_double",
                   "protocole P https://developer.apple.com/documentation/appkit/p\n"
                   "facultative f: v@:@\nrequise f: v@:@\n",
                   "fidélité, ligne 3 : f: déjà décrite ligne 2"},
        CasLecture{"symbole",
                   "symbole CFNetwork kCFProxyTypeKey https://developer.apple.com/documentation/cfnetwork/kcfproxytypekey\n",
                   nullptr},
        CasLecture{"symbole_de_foundation",
                   "symbole Foundation NSLog https://developer.apple.com/documentation/foundation/nslog\n", nullptr},
        CasLecture{"symbole_bibliotheque_inconnue",
                   "symbole AppKit NSBeep https://developer.apple.com/documentation/appkit/nsbeep\n",
                   "fidélité, ligne 1 : « AppKit » : SystemConfiguration, CFNetwork, CoreFoundation ou Foundation attendu"},
        CasLecture{"symbole_page_d_une_autre_bibliotheque",
                   "symbole CFNetwork CFRelease https://developer.apple.com/documentation/corefoundation/cfrelease\n",
                   "fidélité, ligne 1 : page de CFNetwork attendue pour CFRelease"},
        CasLecture{"symbole_sans_page", "symbole CFNetwork kCFProxyTypeKey\n",
                   "fidélité, ligne 1 : « symbole BIBLIOTHÈQUE NOM PAGE » attendu"},
        CasLecture{"symbole_en_double",
                   "symbole CoreFoundation CFRelease https://developer.apple.com/documentation/corefoundation/cfrelease\n"
                   "symbole CoreFoundation CFRelease https://developer.apple.com/documentation/corefoundation/cfrelease\n",
                   "fidélité, ligne 2 : CFRelease déjà décrit ligne 1"},
        CasLecture{"surcharge_mal_ecrite",
                   "classe A - https://developer.apple.com/documentation/appkit/a\n"
                   "- init https://developer.apple.com/documentation/appkit/a/init() propre\n",
                   "fidélité, ligne 2 : « +|- SÉLECTEUR PAGE [surcharge] » attendu"}),
    [](const ::testing::TestParamInfo<CasLecture>& i) { return std::string(i.param.nom); });

}  // namespace
