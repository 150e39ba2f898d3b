// ixo-verifier sur la plateforme simulée : sa liste des messages de la coquille, et ce
// qu’il conclut de chaque réponse possible du système (la page est jouée par le test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <tuple>
#include <sstream>

#include "main_darwin/verification/verification.h"
#include "tests/mac/plateforme/banc.h"

namespace {

using ixo::Resolution;

// Reads in binary so the bytes arrive unchanged. A file that can't be opened gives an empty string
// rather than an error, and so simply contributes no selector.
std::string lireFichier(const std::filesystem::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// Le sélecteur de chaque msg(…), vrai(…) et repond(…) des sources de la coquille : le
// deuxième argument de l’appel quand c’est un littéral.
std::set<std::string> selecteursDesSources() {
  // A set, because the same selector is sent from many places and the comparison only needs each
  // one once, in sorted order.
  std::set<std::string> selecteurs;
  // The optional group accepts msg( as well as msg<void>(, but not a template argument that itself
  // contains angle brackets. The match ends on the opening parenthesis, which is where the scan
  // below starts.
  const std::regex appel(R"(\b(msg(<[^<>]*>)?|vrai|repond)\()");
  // Applied to the whole argument: a variable, a conditional or two adjacent literals don't match,
  // and the call is then left out of the set.
  const std::regex litteral(R"re(\s*"([A-Za-z][A-Za-z0-9_:]*)"\s*)re");
  // The iteration isn't recursive: only .cpp files directly in main_darwin count, so messages sent
  // from its subfolders or from headers aren't collected.
  for (const auto& entree : std::filesystem::directory_iterator(std::filesystem::path(IXO_SOURCES) / "main_darwin")) {
    if (entree.path().extension() != ".cpp") continue;
    const std::string s = lireFichier(entree.path());
    // The search resumes just after each opening parenthesis, so a msg nested in the arguments of
    // another gets its own pass.
    for (auto it = std::sregex_iterator(s.begin(), s.end(), appel); it != std::sregex_iterator(); ++it) {
      // Depth starts at 1 because the match already consumed the call's parenthesis. For
      // msg<void>(v, "setX:", f(a, b)), the first comma sets virgules to 1, "setX:" is gathered,
      // the second comma ends the gathering, and the comma inside f is ignored at depth 2.
      int profondeur = 1, virgules = 0;
      std::string argument;
      for (std::size_t i = it->position() + it->length(); i < s.size() && profondeur > 0; ++i) {
        const char c = s[i];
        // A string literal is jumped over whole, so parentheses and commas inside it change
        // neither depth nor argument count. A backslash skips two characters, which keeps an
        // escaped quote from ending the literal.
        if (c == '"') {
          std::size_t j = i + 1;
          while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
          // The quotes are copied too, since the literal pattern expects them.
          if (profondeur == 1 && virgules == 1) argument += s.substr(i, j - i + 1);
          i = j;
          continue;
        }
        if (c == '(' || c == '{') ++profondeur;
        if (c == ')' || c == '}') --profondeur;
        if (c == ',' && profondeur == 1) {
          ++virgules;
          continue;
        }
        if (profondeur == 1 && virgules == 1) argument += c;
      }
      std::smatch m;
      if (std::regex_match(argument, m, litteral)) selecteurs.insert(m[1]);
    }
  }
  return selecteurs;
}

TEST(VerificationEnvois, LaListeEstCelleDesSources) {
  std::set<std::string> liste;
  // +[NSEvent modifierFlags] et -[NSEvent modifierFlags] sont deux messages.
  std::set<std::tuple<std::string, std::string, bool>> envois;
  // The selectors alone are compared with the sources; class and kind of method serve only to
  // detect duplicates, as the scan can't tell which class receives a message.
  for (const auto& e : ixo::envoisCoquille) {
    liste.insert(e.selecteur);
    EXPECT_TRUE(envois.emplace(e.classe, e.selecteur, e.deClasse).second)
        << "en double : " << e.classe << " " << e.selecteur;
  }
  const auto sources = selecteursDesSources();
  ASSERT_GT(sources.size(), 50u);  // le relevé a bien lu les sources
  std::vector<std::string> absents, enTrop;
  // Sans std::ranges : la libc++ 14 de la construction clang n'a pas encore set_difference.
  std::set_difference(sources.begin(), sources.end(), liste.begin(), liste.end(), std::back_inserter(absents));
  // Same call with the operands swapped, for the opposite difference. Both ranges come from
  // std::set, which provides the ordering set_difference relies on.
  std::set_difference(liste.begin(), liste.end(), sources.begin(), sources.end(), std::back_inserter(enTrop));
  EXPECT_EQ(absents, std::vector<std::string>{}) << "envoyés par la coquille, absents de la liste";
  EXPECT_EQ(enTrop, std::vector<std::string>{}) << "dans la liste, plus envoyés par la coquille";
}

class Verification : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runtime must load before the simulated platform is reset; a true result here means
    // failure and stops the test.
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
  }

  // Le bilan écrit, et le code rendu.
  std::pair<int, std::string> verifier(ixo::ReglagesVerification reglages) {
    std::FILE* f = std::tmpfile();
    const int code = ixo::verifierSysteme(reglages, f);
    std::rewind(f);
    std::string texte;
    // The variable is an int so that EOF stays distinct from every byte value, including those of
    // the accented UTF-8 text.
    for (int c; (c = std::fgetc(f)) != EOF;) texte += static_cast<char>(c);
    std::fclose(f);
    return {code, texte};
  }

  static ixo::ReglagesVerification sansPage(bool horsLigne, Resolution reponse) {
    ixo::ReglagesVerification r;
    r.horsLigne = horsLigne;
    r.sansPage = true;
    // The answer is captured by value because the resolver is called after this function has
    // returned. It also checks that the name looked up is the one reserved for the absent host.
    r.resolveur = [reponse](const std::string& hote) {
      EXPECT_EQ(hote, ixo::nomAbsent);
      return reponse;
    };
    return r;
  }
};

TEST_F(Verification, ToutEstReconnuSurLaPlateformeSimulee) {
  const auto [code, texte] = verifier(sansPage(false, Resolution::introuvable));
  EXPECT_EQ(code, EXIT_SUCCESS) << texte;
  const std::string total = std::to_string(ixo::envoisCoquille.size());
  EXPECT_NE(texte.find("ok    messages de la coquille reconnus : " + total + " sur " + total + "\n"), std::string::npos)
      << texte;
  // La plateforme simulée refuse l’espace, comme les systèmes plus anciens.
  EXPECT_NE(texte.find("ok    URLWithString: sur une adresse avec une espace : nil (refusée)\n"), std::string::npos)
      << texte;
  // Three checks without the page: messages, address with a space, resolver. The page test below
  // expects four.
  EXPECT_TRUE(texte.ends_with("3 vérifications, 0 échec\n")) << texte;
}

TEST_F(Verification, ResolveurSelonLeReseau) {
  struct Cas {
    bool horsLigne;
    Resolution reponse;
    const char* ligne;
  } cas[] = {
      {false, Resolution::introuvable, "ok    résolveur, ixo-verification.invalid, en ligne : introuvable\n"},
      {false, Resolution::echec, "ÉCHEC résolveur, ixo-verification.invalid, en ligne : échec, attendu introuvable\n"},
      {true, Resolution::echec, "ok    résolveur, ixo-verification.invalid, réseau coupé : échec\n"},
      // Hors ligne, « introuvable » ferait annoncer une instance inexistante.
      {true, Resolution::introuvable,
       "ÉCHEC résolveur, ixo-verification.invalid, réseau coupé : introuvable, attendu échec\n"},
      {true, Resolution::trouve, "ÉCHEC résolveur, ixo-verification.invalid, réseau coupé : trouvé, attendu échec\n"},
  };
  for (const auto& c : cas) {
    const auto [code, texte] = verifier(sansPage(c.horsLigne, c.reponse));
    EXPECT_NE(texte.find(c.ligne), std::string::npos) << texte;
    // The expected code follows from the line's first byte: 'o' for "ok", otherwise the line
    // starts with "ÉCHEC".
    EXPECT_EQ(code, c.ligne[0] == 'o' ? EXIT_SUCCESS : EXIT_FAILURE) << texte;
  }
}

// First run: what is missing is optional, so it is reported and the code stays a success. Second
// run: a required method and a required class are missing, each with its own wording, and the code
// becomes a failure.
TEST_F(Verification, MethodeAbsenteSaufFacultative) {
  sim::retirerMethode("WKPreferences", "setElementFullscreenEnabled:");
  sim::masquerClasse("WKDownload");
  auto [code, texte] = verifier(sansPage(false, Resolution::introuvable));
  EXPECT_EQ(code, EXIT_SUCCESS) << texte;
  EXPECT_NE(texte.find("      -[WKPreferences setElementFullscreenEnabled:] absent : facultatif"), std::string::npos)
      << texte;
  EXPECT_NE(texte.find("      -[WKDownload setDelegate:] absent : facultatif"), std::string::npos) << texte;

  // Restores the platform before the second run, so that its failures come only from the two
  // removals that follow.
  sim::reinitialiser();
  sim::retirerMethode("NSWindow", "setMinSize:");
  sim::masquerClasse("WKFrameInfo");
  std::tie(code, texte) = verifier(sansPage(false, Resolution::introuvable));
  EXPECT_EQ(code, EXIT_FAILURE);
  EXPECT_NE(texte.find("ÉCHEC -[NSWindow setMinSize:] : sans réponse à respondsToSelector:\n"), std::string::npos)
      << texte;
  EXPECT_NE(texte.find("ÉCHEC -[WKFrameInfo isMainFrame] : classe absente\n"), std::string::npos) << texte;
  // Only the plural is checked, not the number, which depends on how many listed messages target
  // the hidden class.
  EXPECT_TRUE(texte.ends_with(" échecs\n")) << texte;
}

// La page : le processus finit dans la boucle, le bilan sur la sortie d’erreur.
void verifierAvecPage(std::vector<std::function<void()>> etapes) {
  ixo::ReglagesVerification r;
  r.resolveur = [](const std::string&) { return Resolution::introuvable; };
  // The steps must be registered before the check starts, since they play out while its loop runs.
  sim::scenario(std::move(etapes));
  // Reached only if the check returns instead of ending the process itself; its code then becomes
  // the exit code, without running static destructors.
  std::_Exit(ixo::verifierSysteme(r, stderr));
}

// To be called from a scenario step, once the view exists. The body is "about:blank" every time
// and only the frame varies, so the failures in the table below come from the frame, not from the
// text of the message.
void poster(sim::id cadre) {
  sim::posterMessage(sim::objet(ixo::vueVerification), ixo::gestionnaireVerification,
                     sim::autoliberer(sim::chaine("about:blank")), cadre);
}

// Each check ends its process, hence EXPECT_EXIT: it runs in a child process whose exit code and
// error output are examined here.
TEST_F(Verification, PageSansAdresseDeBase) {
  EXPECT_EXIT(verifierAvecPage({[] {
                EXPECT_EQ(sim::adresseDocument(sim::objet(ixo::vueVerification)), "about:blank");
                poster(nullptr);
              }}),
              testing::ExitedWithCode(EXIT_SUCCESS),
              "ok    page sans adresse de base : request.URL du cadre : « about:blank »\n4 vérifications, 0 échec\n$");
  // One condition is broken at a time: the right address in an inner frame, then a main frame with
  // a real address, then one with an empty address.
  struct Cas {
    bool principal;
    const char* adresse;
    const char* ligne;
  } cas[] = {
      {false, "about:blank", "« about:blank », cadre intérieur"},
      {true, "https://a.ixo.example/", "« https://a.ixo.example/ »"},
      {true, "", "«  »"},
  };
  for (const auto& c : cas)
    EXPECT_EXIT(verifierAvecPage({[&c] { poster(sim::infoCadre(c.principal, nullptr, c.adresse)); }}),
                testing::ExitedWithCode(EXIT_FAILURE),
                std::string("ÉCHEC page sans adresse de base : request.URL du cadre : ") + c.ligne + "\n")
        << c.ligne;
  // La page ne dit rien et la boucle rend la main : un échec, pas un succès par défaut.
  EXPECT_EXIT(verifierAvecPage({}), testing::ExitedWithCode(EXIT_FAILURE),
              "ÉCHEC page sans adresse de base : la boucle a rendu la main sans message de la page\n");
}

}  // namespace
