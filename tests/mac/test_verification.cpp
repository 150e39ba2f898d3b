// ixo-verifier sur la plateforme simulée : sa liste des messages de la coquille, et ce
// qu’il conclut de chaque réponse possible du système (la page est jouée par le test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <functional>
#include <set>
#include <tuple>
#include <sstream>

#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/fidelite.h"
#include "main_darwin/verification/verification.h"
#include "tests/mac/plateforme/banc.h"
#include "tests/mac/plateforme/cfnetwork/cfnetwork.h"

namespace {

using ixo::Resolution;

// Opened in binary so the bytes arrive unchanged. A path that cannot be opened raises no error:
// the result is an empty string, and a caller scanning it simply finds nothing.
std::string lireFichier(const std::filesystem::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// Le sélecteur de chaque msg(…), vrai(…) et repond(…) des sources de la coquille : le
// deuxième argument de l’appel quand c’est un littéral.
std::set<std::string> selecteursDesSources() {
  // The scan is textual, not a parse: a regex finds where each call opens, then a small loop
  // counts brackets and commas to cut out the second argument. The set merges a selector sent from
  // several places.
  std::set<std::string> selecteurs;
  // The match ends just after the opening parenthesis, which is where the argument scan starts.
  // Template arguments are accepted only without nested angle brackets, so msg<bool>( is seen and
  // a call like msg<A<B>>( is not.
  const std::regex appel(R"(\b(msg(<[^<>]*>)?|vrai|repond)\()");
  // Matched against the whole argument, so a variable, a conditional or two adjacent literals
  // yield no selector. The raw string needs its own delimiter because the pattern itself contains
  // a parenthesis followed by a quote.
  const std::regex litteral(R"re(\s*"([A-Za-z][A-Za-z0-9_:]*)"\s*)re");
  // The iteration does not descend into subfolders: main_darwin/verification is not read, so what
  // the verifier itself sends does not count as sent by the shell.
  for (const auto& entree : std::filesystem::directory_iterator(std::filesystem::path(IXO_SOURCES) / "main_darwin")) {
    if (entree.path().extension() != ".cpp") continue;
    const std::string s = lireFichier(entree.path());
    for (auto it = std::sregex_iterator(s.begin(), s.end(), appel); it != std::sregex_iterator(); ++it) {
      // Depth starts at 1 because the regex has already consumed the opening parenthesis, and the
      // loop stops when the matching one brings it back to 0. For msg(f(a, b), "close") the comma
      // inside f is at depth 2 and is ignored, the next one sets virgules to 1, and the argument
      // collected is the literal with its leading space.
      int profondeur = 1, virgules = 0;
      std::string argument;
      for (std::size_t i = it->position() + it->length(); i < s.size() && profondeur > 0; ++i) {
        const char c = s[i];
        // A string literal is crossed in one go, so that a comma or parenthesis inside it changes
        // neither count. A backslash advances by two, which keeps an escaped quote from ending the
        // literal early.
        if (c == '"') {
          std::size_t j = i + 1;
          while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
          // The quotes are kept, since the final regex uses them to tell a literal from an
          // identifier.
          if (profondeur == 1 && virgules == 1) argument += s.substr(i, j - i + 1);
          // Leaves i on the closing quote; the loop's own increment then steps past it.
          i = j;
          continue;
        }
        // Braces count like parentheses, so the commas of an initializer list do not separate
        // arguments. The depth is updated before the copy further down, so nested content is
        // dropped while the bracket that returns to depth 1 is kept: g("x") collects as g) and is
        // then rejected by the literal regex.
        if (c == '(' || c == '{') ++profondeur;
        if (c == ')' || c == '}') --profondeur;
        if (c == ',' && profondeur == 1) {
          ++virgules;
          continue;
        }
        if (profondeur == 1 && virgules == 1) argument += c;
      }
      std::smatch m;
      // A call with fewer than two arguments leaves the argument empty, which cannot match, so it
      // is passed over silently.
      if (std::regex_match(argument, m, litteral)) selecteurs.insert(m[1]);
    }
  }
  return selecteurs;
}

// Chaque nom que main_darwin passe à dlsym : directement, par prendre(bibliothèque, "nom", …)
// ou par constanteFoundation("nom") et constanteAppKit("nom").
std::set<std::string> symbolesDesSources() {
  std::set<std::string> noms;
  // The outer groups do not capture, so the name is group 1 in all three forms. In
  // dlsym(RTLD_DEFAULT, "objc_msgSend") the first argument is taken up to the comma, then the
  // quoted name is captured. The comma is optional because the constante… forms open directly on
  // the name. A first argument holding a parenthesis or a comma does not match.
  const std::regex recherche(R"re(\b(?:dlsym\s*\(\s*[^,()]+|prendre\s*\(\s*\w+|constante(?:Foundation|AppKit)\s*\()\s*,?\s*"([^"]+)")re");
  for (const auto& entree : std::filesystem::directory_iterator(std::filesystem::path(IXO_SOURCES) / "main_darwin")) {
    if (entree.path().extension() != ".cpp") continue;
    const std::string s = lireFichier(entree.path());
    for (auto it = std::sregex_iterator(s.begin(), s.end(), recherche); it != std::sregex_iterator(); ++it)
      noms.insert((*it)[1]);
  }
  return noms;
}

TEST(VerificationSymboles, LaListeEstCelleDesSources) {
  std::set<std::string> liste;
  // Un même nom pris dans deux bibliothèques (CFRelease) compte deux fois, une par endroit.
  std::set<std::pair<std::string, ixo::OuSymbole>> endroits;
  for (const auto& s : ixo::symbolesCoquille) {
    // Only the name goes in here, because the scan of the sources does not report which library a
    // symbol is looked up in. The pair kept in endroits is what detects duplicates.
    liste.insert(s.nom);
    EXPECT_TRUE(endroits.emplace(s.nom, s.ou).second) << "en double : " << s.nom;
  }
  const auto sources = symbolesDesSources();
  // Écrits ici, indépendamment de la liste : ceux que l’issue nomme doivent en être.
  for (const char* nom : {"_NSConcreteGlobalBlock", "NSProgressKindFile", "NSProgressFileOperationKindDownloading",
                          "kCFRunLoopCommonModes", "CFRunLoopGetMain", "SCNetworkReachabilityCreateWithAddress",
                          "SCNetworkReachabilityGetFlags", "SCNetworkReachabilitySetCallback",
                          "SCNetworkReachabilityScheduleWithRunLoop", "CFRelease", "objc_msgSend",
                          "NSAccessibilityPostNotificationWithUserInfo", "NSAccessibilityAnnouncementKey"})
    EXPECT_TRUE(sources.count(nom)) << nom << " : le relevé des sources ne le trouve plus";
  // Equality works both ways: a symbol added to the sources without a list entry fails, and so
  // does an entry whose lookup has gone from the sources.
  EXPECT_EQ(sources, liste);
}

TEST(VerificationEnvois, LaListeEstCelleDesSources) {
  std::set<std::string> liste;
  // +[NSEvent modifierFlags] et -[NSEvent modifierFlags] sont deux messages.
  std::set<std::tuple<std::string, std::string, bool>> envois;
  for (const auto& e : ixo::envoisCoquille) {
    // Several entries may share a selector on different classes. They collapse to one here, since
    // the source scan sees the selector and not the receiver's class; the tuple checks that each
    // full entry is unique.
    liste.insert(e.selecteur);
    EXPECT_TRUE(envois.emplace(e.classe, e.selecteur, e.deClasse).second)
        << "en double : " << e.classe << " " << e.selecteur;
  }
  const auto sources = selecteursDesSources();
  ASSERT_GT(sources.size(), 50u);  // le relevé a bien lu les sources
  // Two separate differences rather than one comparison, so a failure shows which side to correct.
  // set_difference needs both ranges sorted, which std::set guarantees.
  std::vector<std::string> absents, enTrop;
  // Sans std::ranges : la libc++ 14 de la construction clang n'a pas encore set_difference.
  std::set_difference(sources.begin(), sources.end(), liste.begin(), liste.end(), std::back_inserter(absents));
  std::set_difference(liste.begin(), liste.end(), sources.begin(), sources.end(), std::back_inserter(enTrop));
  EXPECT_EQ(absents, std::vector<std::string>{}) << "envoyés par la coquille, absents de la liste";
  EXPECT_EQ(enTrop, std::vector<std::string>{}) << "dans la liste, plus envoyés par la coquille";
}

// Shared base of the tests that run the checks against the simulated platform. Tests change that
// platform by hiding classes, removing methods or setting proxies, so each one starts from a reset
// state with its own autorelease pool, keyed by the fixture's address.
class Verification : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ixo::chargerRuntime());
    // Without this reset, a class hidden or a method removed by one test would still be missing in
    // the next one run in the same process.
    sim::reinitialiser();
    sim::ouvrirReserve(this);  // pour les vérifications appelées une à une
  }
  void TearDown() override { sim::viderReserve(this); }

  // Le bilan écrit, et le code rendu.
  std::pair<int, std::string> verifier(ixo::ReglagesVerification reglages) {
    // The verifier writes to a FILE*, so the report goes through a temporary file that disappears
    // when closed. The rewind is required between writing and reading the same stream; it also
    // makes the buffered output readable.
    std::FILE* f = std::tmpfile();
    const int code = ixo::verifierSysteme(reglages, f);
    std::rewind(f);
    std::string texte;
    // c is an int because fgetc returns EOF outside the range of byte values; a char could confuse
    // the two.
    for (int c; (c = std::fgetc(f)) != EOF;) texte += static_cast<char>(c);
    std::fclose(f);
    return {code, texte};
  }

  // Settings for a run without the page, where verifierSysteme returns its code instead of ending
  // the process in the loop. The resolver is replaced by a fixed answer, so no result depends on
  // the network of the machine running the tests.
  static ixo::ReglagesVerification sansPage(bool horsLigne, Resolution reponse) {
    ixo::ReglagesVerification r;
    r.horsLigne = horsLigne;
    r.sansPage = true;
    r.actionsDeLaPage = false;
    // The answer is captured by value because the lambda is returned inside the settings and
    // outlives this call. It also checks that the only host asked for is nomAbsent.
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
  // Taken from the list itself, so adding a message does not require editing this test. The total
  // of nine checks at the end is written out, and does have to follow any check added or removed.
  const std::string total = std::to_string(ixo::envoisCoquille.size());
  EXPECT_NE(texte.find("ok    messages de la coquille reconnus : " + total + " sur " + total + "\n"), std::string::npos)
      << texte;
  // La plateforme simulée refuse l’espace, comme les systèmes plus anciens.
  EXPECT_NE(texte.find("ok    URLWithString: sur une adresse avec une espace : nil (refusée)\n"), std::string::npos)
      << texte;
  // Sans proxy, CFNetwork dit « aucun » : le résolveur du poste.
  EXPECT_NE(texte.find("ok    proxys du système pour https://ixo-verification.invalid/ : direct://\n"),
            std::string::npos)
      << texte;
  // Les envois, la table de fidélité, les symboles C, les deux symboles SF, les actions des
  // menus, l’adresse avec une espace, le résolveur et les proxys.
  EXPECT_TRUE(texte.ends_with("9 vérifications, 0 échec\n")) << texte;
}

// Les proxys d’une entreprise : écrits tels que la vérification d’une instance les lira,
// script d’autoconfiguration nommé ; sans réglages du tout, un échec.
TEST_F(Verification, ProxysDuSysteme) {
  sim::reglagesProxys().pourAdresse = {{"kCFProxyTypeHTTPS", "proxy.entreprise.test", 3128, ""},
                                       {"kCFProxyTypeAutoConfigurationURL", "", 0, "http://wpad.entreprise.test/wpad.dat"},
                                       {"kCFProxyTypeSOCKS", "fd00::1", 1080, ""},
                                       {"kCFProxyTypeNone", "", 0, ""}};
  auto [code, texte] = verifier(sansPage(false, Resolution::introuvable));
  EXPECT_EQ(code, EXIT_SUCCESS) << texte;
  EXPECT_NE(texte.find("ok    proxys du système pour https://ixo-verification.invalid/ : "
                       "http://proxy.entreprise.test:3128, script:http://wpad.entreprise.test/wpad.dat, "
                       "socks://[fd00::1]:1080, direct://\n"),
            std::string::npos)
      << texte;
  // Comparing the whole vector also proves that the system was asked exactly once, for the full
  // address with its final slash.
  EXPECT_EQ(sim::adressesDemandees(), std::vector<std::string>{"https://ixo-verification.invalid/"});

  // Clears the four proxies set above, so the second half tests only the absence of settings.
  sim::reinitialiser();
  sim::reglagesProxys().reglages = false;
  // The bindings above are not const, which lets std::tie assign both values for the second run.
  std::tie(code, texte) = verifier(sansPage(false, Resolution::introuvable));
  EXPECT_EQ(code, EXIT_FAILURE);
  EXPECT_NE(texte.find("ÉCHEC proxys du système pour https://ixo-verification.invalid/ : CFNetwork ne dit rien\n"),
            std::string::npos)
      << texte;
}

TEST_F(Verification, ResolveurSelonLeReseau) {
  // The right answer depends on the network: online, an unknown name must be reported as not
  // found; offline, the same lookup must be reported as a failure. The table crosses the two
  // settings with the possible answers.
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
    // The expected exit code is read from the expected line: one starting with o is an ok line,
    // while the others start with the first byte of É.
    EXPECT_EQ(code, c.ligne[0] == 'o' ? EXIT_SUCCESS : EXIT_FAILURE) << texte;
  }
}

TEST_F(Verification, MethodeAbsenteSaufFacultative) {
  // These two are optional: the report mentions their absence on an indented line, neither ok nor
  // ÉCHEC, and the exit code stays a success.
  sim::retirerMethode("WKPreferences", "setElementFullscreenEnabled:");
  sim::masquerClasse("WKDownload");
  auto [code, texte] = verifier(sansPage(false, Resolution::introuvable));
  EXPECT_EQ(code, EXIT_SUCCESS) << texte;
  EXPECT_NE(texte.find("      -[WKPreferences setElementFullscreenEnabled:] absent : facultatif"), std::string::npos)
      << texte;
  EXPECT_NE(texte.find("      -[WKDownload setDelegate:] absent : facultatif"), std::string::npos) << texte;

  // Restores the optional items, so the failure below comes only from the two required ones
  // removed next.
  sim::reinitialiser();
  sim::retirerMethode("NSWindow", "setMinSize:");
  sim::masquerClasse("WKFrameInfo");
  std::tie(code, texte) = verifier(sansPage(false, Resolution::introuvable));
  EXPECT_EQ(code, EXIT_FAILURE);
  // The two failures are worded differently: here the class exists but does not respond to the
  // selector, below the class itself is missing.
  EXPECT_NE(texte.find("ÉCHEC -[NSWindow setMinSize:] : sans réponse à respondsToSelector:\n"), std::string::npos)
      << texte;
  EXPECT_NE(texte.find("ÉCHEC -[WKFrameInfo isMainFrame] : classe absente\n"), std::string::npos) << texte;
  // The number is left open, since hiding one class can fail several entries of the list; only the
  // plural is checked.
  EXPECT_TRUE(texte.ends_with(" échecs\n")) << texte;
}

// La page : le processus finit dans la boucle, le bilan sur la sortie d’erreur.
void verifierAvecPage(std::vector<std::function<void()>> etapes) {
  // Runs in the child process of an EXPECT_EXIT, never in the test process, because it does not
  // return. The steps must be registered before verifierSysteme, which enters the loop that plays
  // them; with no step left, the loop hands control back.
  ixo::ReglagesVerification r;
  r.resolveur = [](const std::string&) { return Resolution::introuvable; };
  r.actionsDeLaPage = false;  // le test joue la page, pas WebKit
  sim::scenario(std::move(etapes));
  // If the loop does return, the verifier's code becomes the exit code. _Exit skips static
  // destructors and exit handlers, so the child does not unwind state inherited from the test
  // program.
  std::_Exit(ixo::verifierSysteme(r, stderr));
}

// Posts the message the page would send. The body is about:blank every time and only the frame
// changes, so the failing cases further down show that the verdict rests on the frame's request
// address and not on what the body claims.
void poster(sim::id cadre) {
  sim::posterMessage(sim::objet(ixo::vueVerification), ixo::gestionnaireVerification,
                     sim::autoliberer(sim::chaine("about:blank")), cadre);
}

TEST_F(Verification, PageSansAdresseDeBase) {
  // EXPECT_EXIT compares the regex with the child's standard error. The final $ requires the
  // summary to be the last thing written, and ten is the nine checks of a run without the page
  // plus this one.
  EXPECT_EXIT(verifierAvecPage({[] {
                EXPECT_EQ(sim::adresseDocument(sim::objet(ixo::vueVerification)), "about:blank");
                poster(nullptr);
              }}),
              testing::ExitedWithCode(EXIT_SUCCESS),
              "ok    page sans adresse de base : request.URL du cadre : « about:blank »\n10 vérifications, 0 échec\n$");
  // Each row breaks one condition: the right address but in an inner frame, the main frame but at
  // another address, and the main frame with an empty address.
  struct Cas {
    bool principal;
    const char* adresse;
    const char* ligne;
  } cas[] = {
      {false, "about:blank", "« about:blank », cadre intérieur"},
      {true, "https://a.ixo.example/", "« https://a.ixo.example/ »"},
      {true, "", "«  »"},
  };
  // Capturing c by reference is sound because the child process has ended before the loop moves to
  // the next row.
  for (const auto& c : cas)
    EXPECT_EXIT(verifierAvecPage({[&c] { poster(sim::infoCadre(c.principal, nullptr, c.adresse)); }}),
                testing::ExitedWithCode(EXIT_FAILURE),
                std::string("ÉCHEC page sans adresse de base : request.URL du cadre : ") + c.ligne + "\n")
        << c.ligne;
  // La page ne dit rien et la boucle rend la main : un échec, pas un succès par défaut.
  EXPECT_EXIT(verifierAvecPage({}), testing::ExitedWithCode(EXIT_FAILURE),
              "ÉCHEC page sans adresse de base : la boucle a rendu la main sans message de la page\n");
}

// Une vérification seule, son bilan en texte.
std::string bilanDe(const std::function<void()>& verification) {
  // commencerBilan must come first, as it directs the report lines to f, and conclure must come
  // before the rewind, as it writes the summary line. The check takes no stream argument, so the
  // current report is shared state and two of these calls must not be nested.
  std::FILE* f = std::tmpfile();
  ixo::commencerBilan(f);
  verification();
  ixo::conclure();
  std::rewind(f);
  std::string texte;
  for (int c; (c = std::fgetc(f)) != EOF;) texte += static_cast<char>(c);
  std::fclose(f);
  return texte;
}

// Page addresses for the small tables written in the cases below; a method row extends its class
// page, for example with /font.
const std::string pageNSControl = "https://developer.apple.com/documentation/appkit/nscontrol";
const std::string pageNSTextField = "https://developer.apple.com/documentation/appkit/nstextfield";
const std::string pageWKUIDelegate = "https://developer.apple.com/documentation/webkit/wkuidelegate";

struct CasFidelite {
  // Becomes the suffix of the test name, so it must be unique and use only letters, digits and
  // underscores.
  const char* nom;
  std::function<void()> preparer;  // ce que le système a ou n’a pas
  std::string table;               // vide : la vraie table
  std::vector<std::string> lignes; // attendues dans le bilan
  // True means no ÉCHEC anywhere in the report, false means at least one.
  bool reussi;
};

// Deriving from Verification gives every case its own SetUp, so what one case hides from the
// runtime does not carry over to the next.
class FideliteSurLeRuntime : public Verification, public ::testing::WithParamInterface<CasFidelite> {};

TEST_P(FideliteSurLeRuntime, EcartsNommes) {
  const auto& c = GetParam();
  // Several cases leave this null, and calling an empty std::function would throw.
  if (c.preparer) c.preparer();
  const std::string texte = bilanDe([&] { ixo::verifierFidelite(c.table.empty() ? ixo::texteFidelite() : c.table); });
  for (const auto& l : c.lignes) EXPECT_NE(texte.find(l), std::string::npos) << l << "\n" << texte;
  // Checked in both directions: a case meant to pass fails on any extra ÉCHEC, even if all its
  // expected lines are present.
  EXPECT_EQ(texte.find("ÉCHEC") == std::string::npos, c.reussi) << texte;
}

// Most rows either disturb the runtime and use the real table, or leave the runtime alone and
// supply a tiny table. The pair on setFont: shows the inheritance rule: NSTextField gets it from
// NSControl, so the row fails as written and passes once marked surcharge. In the type strings,
// v@:@ reads void, receiver, selector, one object; v@:@@ has one object too many for
// webViewDidClose:, hence the mismatch.
INSTANTIATE_TEST_SUITE_P(
    Table, FideliteSurLeRuntime,
    ::testing::Values(
        CasFidelite{"tout_a_sa_classe", nullptr, "", {"ok    table de fidélité de la plateforme simulée : "}, true},
        CasFidelite{"methode_absente", [] { sim::retirerMethode("NSControl", "setFont:"); }, "",
                    {"ÉCHEC -[NSControl setFont:] : absente\n"}, false},
        // Un système plus ancien : la coquille demande avant d’envoyer.
        CasFidelite{"methode_facultative_absente",
                    [] { sim::retirerMethode("WKPreferences", "setElementFullscreenEnabled:"); }, "",
                    {"      -[WKPreferences setElementFullscreenEnabled:] absente : facultative"}, true},
        CasFidelite{"classe_facultative_absente", [] { sim::masquerClasse("WKDownload"); }, "",
                    {"      classe WKDownload absente : facultative"}, true},
        CasFidelite{"classe_absente", [] { sim::masquerClasse("NSStackView"); }, "",
                    {"ÉCHEC classe NSStackView : absente du runtime\n"}, false},
        CasFidelite{"protocole_absent", [] { sim::masquerProtocole("NSTextFinderBarContainer"); }, "",
                    {"ÉCHEC protocole NSTextFinderBarContainer : inconnu du runtime\n"}, false},
        // Ce que la recherche avait laissé passer : une méthode que la classe n’a qu’héritée.
        CasFidelite{"methode_heritee",
                    nullptr,
                    "classe NSTextField NSControl " + pageNSTextField + "\n- setFont: " + pageNSTextField + "/font\n",
                    {"ÉCHEC -[NSTextField setFont:] : héritée de NSControl, la documentation la déclare pour NSTextField\n"},
                    false},
        CasFidelite{"surcharge_qui_repond",
                    nullptr,
                    "classe NSTextField NSControl " + pageNSTextField + "\n- setFont: " + pageNSControl +
                        "/font surcharge\n",
                    {"ok    table de fidélité de la plateforme simulée : 1 méthodes sur 1 à leur classe, 1 classes"},
                    true},
        CasFidelite{"superclasse_fausse",
                    nullptr,
                    "classe NSTextField NSView " + pageNSTextField + "\n",
                    {"ÉCHEC classe NSTextField : superclasse « NSControl », la documentation dit « NSView »\n"},
                    false},
        // Les méthodes de protocole de la table, face à ce que le runtime en déclare.
        CasFidelite{"protocole_et_ses_methodes",
                    nullptr,
                    "protocole WKUIDelegate " + pageWKUIDelegate +
                        "\nfacultative webViewDidClose: v@:@\nfacultative webView:createWebViewWithConfiguration:"
                        "forNavigationAction:windowFeatures: @@:@@@@\n",
                    {"ok    table de fidélité de la plateforme simulée : 0 méthodes sur 0 à leur classe, 0 classes, "
                     "1 protocoles sur 1, 2 méthodes de protocole sur 2, 0 symboles sur 0\n"},
                    true},
        CasFidelite{"types_de_protocole_faux",
                    nullptr,
                    "protocole WKUIDelegate " + pageWKUIDelegate + "\nfacultative webViewDidClose: v@:@@\n",
                    {"ÉCHEC protocole WKUIDelegate, webViewDidClose: : types « v@:@ », la table dit « v@:@@ »\n"},
                    false},
        CasFidelite{"requise_pour_la_table_facultative_pour_le_runtime",
                    nullptr,
                    "protocole WKUIDelegate " + pageWKUIDelegate + "\nrequise webViewDidClose: v@:@\n",
                    {"ÉCHEC protocole WKUIDelegate, webViewDidClose: : facultative pour le runtime\n"},
                    false},
        CasFidelite{"methode_de_protocole_inconnue",
                    nullptr,
                    "protocole WKUIDelegate " + pageWKUIDelegate + "\nfacultative webViewDidOpen: v@:@\n",
                    {"ÉCHEC protocole WKUIDelegate, webViewDidOpen: : inconnue du runtime\n"},
                    false},
        CasFidelite{"table_illisible", nullptr, "classe NSTextField\n",
                    {"ÉCHEC table de fidélité : fidélité, ligne 1 : « classe NOM SUPERCLASSE PAGE » attendu\n"},
                    false}),
    [](const ::testing::TestParamInfo<CasFidelite>& i) { return std::string(i.param.nom); });

TEST_F(Verification, SymbolesParLeurNom) {
  std::string texte = bilanDe([] { ixo::verifierSymboles(); });
  EXPECT_NE(texte.find("ok    symboles cherchés par leur nom : " + std::to_string(ixo::symbolesCoquille.size()) + " sur"),
            std::string::npos)
      << texte;
  // Les constantes de Foundation passent leur valeur au système : elle se lit au bilan.
  EXPECT_NE(texte.find("      NSRunLoopCommonModes = « kCFRunLoopCommonModes »\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find("      NSProgressKindFile = « NSProgressKindFile »\n"), std::string::npos) << texte;
  // One symbol that exists, two that do not, and one that exists but is looked up in the wrong
  // place.
  texte = bilanDe([] {
    ixo::verifierSymboles({{"objc_msgSend", ixo::OuSymbole::runtime},
                           {"SCNetworkReachabilityInexistante", ixo::OuSymbole::systemConfiguration},
                           {"NSConstanteInexistante", ixo::OuSymbole::global, true},
                           {"SCNetworkReachabilityGetFlags", ixo::OuSymbole::runtime}});
  });
  EXPECT_NE(texte.find("ÉCHEC symbole SCNetworkReachabilityInexistante : introuvable (SystemConfiguration)\n"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("ÉCHEC symbole NSConstanteInexistante : introuvable (cadres chargés)\n"), std::string::npos)
      << texte;
  // Cherché là où la coquille le cherche : une fonction de SystemConfiguration n’est pas au runtime.
  EXPECT_NE(texte.find("ÉCHEC symbole SCNetworkReachabilityGetFlags : introuvable (runtime)\n"), std::string::npos)
      << texte;
  // The summary line appears only when every symbol is found. That is why the total below is three
  // checks and not four: objc_msgSend is found but adds no line of its own.
  EXPECT_EQ(texte.find("symboles cherchés par leur nom"), std::string::npos) << texte;
  EXPECT_TRUE(texte.ends_with("3 vérifications, 3 échecs\n")) << texte;
}

TEST_F(Verification, SymbolesSFDuBandeau) {
  std::string texte = bilanDe([] { ixo::verifierSymbolesSF(); });
  // The whole report is compared, so an extra line or a changed order also fails. The default
  // argument covers the two padlocks.
  EXPECT_EQ(texte, "ok    symbole SF « lock.fill » : une image\nok    symbole SF « lock.open.fill » : une image\n"
                   "2 vérifications, 0 échec\n");
  texte = bilanDe([] { ixo::verifierSymbolesSF({"cadenas.inexistant"}); });
  EXPECT_NE(texte.find("ÉCHEC symbole SF « cadenas.inexistant » : nil : le bandeau n’aurait pas de cadenas\n"),
            std::string::npos)
      << texte;
}

TEST_F(Verification, ActionsDesMenusEtLeurRepondeur) {
  // False means there is no page engine: the 24 actions with a responder outside the page are
  // checked, and the 12 handled by the page are listed without counting as failures.
  std::string texte = bilanDe([] { ixo::verifierActionsMenus(false); });
  EXPECT_NE(texte.find("ok    actions des menus : 24 sur 24 trouvent leur répondeur, 12 de la page non vérifiées\n"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("      copy: : à WebKit dans la page, non vérifiée sans moteur de page\n"), std::string::npos)
      << texte;
  // Avec un moteur de page, la plateforme simulée n’a personne pour les actions d’édition :
  // c’est ce qu’un Mac doit dire autrement.
  texte = bilanDe([] { ixo::verifierActionsMenus(true); });
  // A sample of the twelve page actions; the summary line below pins the full count. Once an
  // action fails, the others no longer produce their ok line, so checks and failures are both 12.
  for (const char* l : {"ÉCHEC action undo: (« Annuler ») : personne dans la chaîne des répondeurs n’y répond",
                        "ÉCHEC action paste: (« Coller ») : personne", "ÉCHEC action selectAll: (« Tout sélectionner »)",
                        "ÉCHEC action toggleContinuousSpellChecking: (« Vérifier l’orthographe lors de la frappe ») : personne"})
    EXPECT_NE(texte.find(l), std::string::npos) << l << "\n" << texte;
  EXPECT_TRUE(texte.ends_with("12 vérifications, 12 échecs\n")) << texte;
  // reload: has a fixed target, WKWebView, so the failure names that target instead of reporting
  // that nobody in the responder chain answers.
  sim::retirerMethode("WKWebView", "reload:");
  texte = bilanDe([] { ixo::verifierActionsMenus(false); });
  EXPECT_NE(texte.find("ÉCHEC action reload: (« Recharger la page ») : sa cible, WKWebView, n’y répond pas\n"),
            std::string::npos)
      << texte;
}

// Une classe de la chaîne qui répondrait à performTextFinderAction: prendrait la recherche
// au délégué : c’était la faute que la plateforme cachait. Ajoutée pour de bon, la méthode
// se teste dans un processus à part.
TEST_F(Verification, RechercheInterceptee) {
  // The report is written to stderr because that is the only output EXPECT_EXIT matches, and the
  // parentheses in the pattern are escaped because it is a regex. The child exits with 0 whatever
  // the report says, so the text alone decides the test. The plus sign turns the lambda into a
  // plain function pointer, which the cast to IMP needs.
  EXPECT_EXIT(
      {
        sim::Class fenetre = sim::objc_getClass("NSWindow");
        sim::class_addMethod(fenetre, sim::sel_registerName("performTextFinderAction:"),
                             reinterpret_cast<sim::IMP>(+[](sim::id, sim::SEL, sim::id) {}), "v@:@");
        std::fputs(bilanDe([] { ixo::verifierActionsMenus(false); }).c_str(), stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      "ÉCHEC action performTextFinderAction: \\(« Rechercher… »\\) : prise par NSWindow avant le délégué");
}

}  // namespace
