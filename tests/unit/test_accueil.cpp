/*
 * Checks the text that the home page, bridge and Dock tip builders produce, as plain strings with
 * no browser. Expected values come from the embedded resources, from literals and from a small
 * base64 decoder written here, so the encoder is not checked against itself. The home page is
 * built in two steps, and the tests follow that order: the page is assembled once with its font,
 * logo and shortcut, then a token is set into the finished page. Most checks count occurrences, so
 * a text that appears twice fails just like a missing one.
 */
#include "common/accueil.h"
#include "common/jeton.h"
#include "common/pont.h"

#include <gtest/gtest.h>

#include <string>

#include "common/domaine.h"
#include "common/json_texte.h"
#include "ressources/ixo_ressources.h"

namespace {

using ixo::pageAccueil;

// Counts non-overlapping matches, because the search resumes after the whole match. The pattern
// must not be empty: the position would then never advance and the loop would not end.
size_t occurrences(std::string_view texte, std::string_view motif) {
  size_t n = 0;
  for (size_t i = texte.find(motif); i != std::string_view::npos; i = texte.find(motif, i + motif.size())) ++n;
  return n;
}

// Each character adds 6 bits, and a byte is output as soon as 8 are waiting. For "Zg==", Z is 25
// and g is 32, giving 1632 on 12 bits; shifted right by 4 that is 102, the letter f. The 4 bits
// left over are padding and are dropped at the first '='.
std::string debase64(std::string_view s) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string sortie;
  uint32_t tampon = 0;
  int bits = 0;
  for (char c : s) {
    if (c == '=') break;
    const size_t v = alphabet.find(c);
    // ADD_FAILURE marks the test as failed but does not leave the loop, so decoding goes on with a
    // wrong value.
    if (v == std::string::npos) ADD_FAILURE() << "caractère hors alphabet : " << c;
    // Old bits pushed off the top of the 32-bit buffer are bytes already output, so the overflow
    // is harmless.
    tampon = tampon << 6 | static_cast<uint32_t>(v & 63);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      sortie += static_cast<char>((tampon >> bits) & 0xFF);
    }
  }
  return sortie;
}

// Le texte entre un début et une fin donnés, après le début.
std::string_view entre(std::string_view texte, std::string_view debut, char fin) {
  // The result is a view into texte, which must outlive it. A missing start gives an empty view,
  // which callers have to check.
  const size_t i = texte.find(debut);
  if (i == std::string_view::npos) return {};
  // If the end character is missing, j is npos and the length becomes huge; substr then stops at
  // the end of the text.
  const size_t j = texte.find(fin, i + debut.size());
  return texte.substr(i + debut.size(), j - i - debut.size());
}

// The inputs cover all three padding lengths. In the last one, FB FF 00 splits into 62, 63, 60 and
// 0, hence "+/8A"; its explicit length keeps the final zero byte.
TEST(Base64, VecteursDeReference) {
  const std::pair<std::string, std::string> cas[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\x00", 3), "+/8A"},  // les deux derniers signes de l'alphabet
  };
  for (const auto& [entree, attendu] : cas) EXPECT_EQ(ixo::base64(entree), attendu) << entree;
}

TEST(PageAccueil, PoliceEtLogoRedonnentLesOctetsEmbarques) {
  const std::string page = pageAccueil(ixo::raccourciMac);
  for (const char* e : {"{{FONT}}", "{{LOGO}}", "{{RACCOURCI}}"}) EXPECT_EQ(page.find(e), std::string::npos) << e;
  const auto police = entre(page, "url(data:font/woff2;base64,", ')');
  const auto logo = entre(page, "src=\"data:image/png;base64,", '"');
  ASSERT_FALSE(police.empty());
  ASSERT_FALSE(logo.empty());
  EXPECT_EQ(police.find('\n'), std::string_view::npos);
  // Comparing inside EXPECT_TRUE keeps the binary content out of the failure message.
  EXPECT_TRUE(debase64(police) == ixo::ressources::police);
  EXPECT_TRUE(debase64(logo) == ixo::ressources::logo);
  EXPECT_EQ(occurrences(page, ixo::raccourciMac), 1u);
}

TEST(PageAccueil, UnePasseSeulement) {
  // Un raccourci qui ressemble à un emplacement est inséré tel quel, jamais relu.
  const std::string page = pageAccueil("<kbd>{{LOGO}}</kbd>{{FONT}}");
  EXPECT_EQ(occurrences(page, "<kbd>{{LOGO}}</kbd>{{FONT}}"), 1u);
  // Le jeton reste à poser, à chaque affichage.
  EXPECT_EQ(occurrences(page, "{{"), 3u);
  // The three "{{" counted above are the two brought in by the shortcut and this one.
  EXPECT_EQ(occurrences(page, "{{JETON}}"), 1u);
}

TEST(PageAccueil, JetonPoseAChaqueAffichage) {
  const std::string page = pageAccueil(ixo::raccourciMac);
  const std::string jeton = ixo::nouveauJeton();
  EXPECT_EQ(jeton.size(), 32u);
  EXPECT_EQ(jeton.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(ixo::nouveauJeton(), jeton);
  const std::string affichee = ixo::poserJeton(page, jeton);
  EXPECT_EQ(occurrences(affichee, "var JETON = '" + jeton + "';"), 1u);
  EXPECT_EQ(occurrences(affichee, "{{"), 0u);
  // The 9 characters of "{{JETON}}" give way to 32 hexadecimal digits, and nothing else changes
  // length.
  EXPECT_EQ(affichee.size(), page.size() - 9 + 32);
}

TEST(Pont, JetonDuPontDansLeScript) {
  const std::string_view script = ixo::scriptPont();
  EXPECT_EQ(occurrences(std::string(script), "var JETON = '" + ixo::jetonPont() + "';"), 1u);
  EXPECT_EQ(script.find("{{"), std::string_view::npos);
  EXPECT_TRUE(ixo::memeJeton(ixo::jetonPont(), ixo::jetonPont()));
  EXPECT_FALSE(ixo::memeJeton("", ""));  // un jeton vide ne vaut jamais
  EXPECT_FALSE(ixo::memeJeton(ixo::jetonPont(), ixo::jetonPont().substr(1)));
  // Sans jeton écrit, la coquille le donne ensuite par un script qu'elle seule évalue.
  EXPECT_EQ(occurrences(std::string(ixo::scriptPontSansJeton()), "var JETON = '';"), 1u);
  // Both scripts differ in length by exactly the 32 characters of the token.
  EXPECT_EQ(ixo::scriptPontSansJeton().size() + 32, script.size());
  // Avec l'origine attendue : le pont ne le prend que d'un document de cette origine.
  EXPECT_EQ(ixo::scriptJetonPont("https://acme.exemple"),
            "window.__ixoJeton&&window.__ixoJeton(\"" + ixo::jetonPont() + "\",\"https://acme.exemple\")");
}

TEST(PageAccueil, DocumentAutonomeEnFrancais) {
  const std::string page = pageAccueil(ixo::raccourciMac);
  const std::string domaine{ixo::domaineService};
  const std::string textes[] = {
      "<html lang=\"fr\">", "<meta charset=\"utf-8\">", "<title>ixo</title>",
      ">Application de bureau<", "<h1>Ouvrez votre instance</h1>",
      ">Saisissez le nom de l'espace de votre entreprise. ixo s'en souviendra pour les prochaines fois.<",
      ">Adresse de l'instance<", "placeholder=\"votre-entreprise\"", "spellcheck=\"false\"",
      "<form id=\"f\" autocomplete=\"off\"", "id=\"fld\" class=\"field\"", ">https://<",
      ">." + domaine + "<", "id=\"m\" class=\"msg\"", "id=\"b\" class=\"go\" type=\"submit\"",
      "<span id=\"bt\">Ouvrir ixo</span>", "id=\"rec\" class=\"recents\" hidden", ">Instances récentes<",
      "id=\"chips\"", "class=\"foot\"", "Changer d'instance : <kbd>", "'Connexion…'",
      "alt=\"ixo – ", "'" + domaine + "'",
      // Le domaine entier, insécable, après la déclaration d'hébergement réglée à la construction.
      "<span>Hébergé en Europe · <span class=\"dom\">" + domaine + "</span></span>", ".where .dom { white-space: nowrap; }",
  };
  for (const auto& t : textes) EXPECT_EQ(occurrences(page, t), 1u) << t;
  EXPECT_EQ(occurrences(page, "<style"), 1u);
  EXPECT_EQ(occurrences(page, "<script"), 1u);
  // Rien à aller chercher ailleurs : ni adresse réseau, ni fichier lié.
  for (const char* t : {"http://", "https://\"", "src=\"http", "href=", "@import", "’"})
    EXPECT_EQ(page.find(t), std::string::npos) << t;
}

TEST(Actifs, FormatsAttendus) {
  const std::string_view logo = ixo::ressources::logo;
  // 33 bytes hold the 8-byte PNG signature and the whole IHDR chunk (4 + 4 + 13 + 4), so the fixed
  // offsets read below stay in range.
  ASSERT_GT(logo.size(), 33u);
  EXPECT_EQ(logo.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
  const auto entier = [&](size_t i) {
    uint32_t n = 0;
    // PNG integers are big-endian. The cast matters where char is signed: the byte D7 of 215 would
    // otherwise extend to FFFFFFD7.
    for (size_t k = 0; k < 4; ++k) n = n << 8 | static_cast<unsigned char>(logo[i + k]);
    return n;
  };
  EXPECT_EQ(logo.substr(12, 4), "IHDR");
  EXPECT_EQ(entier(16), 215u);
  EXPECT_EQ(entier(20), 104u);
  EXPECT_EQ(logo[24], 8);  // 8 bits par canal
  EXPECT_EQ(logo[25], 6);  // RGBA
  EXPECT_EQ(ixo::ressources::police.substr(0, 4), "wOF2");
}

TEST(ScriptBulle, LitterauxJsonEntreLesMorceaux) {
  const std::string titre = "Gardez ixo dans le Dock";
  const std::string texte =
      "Faites un clic droit sur l’icône ixo dans le Dock, puis <b>Options → Garder dans le Dock</b>.";
  const std::string script = ixo::scriptBulle(titre, texte);
  EXPECT_EQ(script, std::string(ixo::ressources::bulleDebut) + "\"Gardez ixo dans le Dock\"" +
                        std::string(ixo::ressources::bulleMilieu) +
                        "\"Faites un clic droit sur l’icône ixo dans le Dock, puis "
                        "\\u003cb\\u003eOptions → Garder dans le Dock\\u003c/b\\u003e.\"" +
                        std::string(ixo::ressources::bulleFin));
  // Un titre qui tente de fermer la chaîne reste une chaîne.
  const std::string piege = ixo::scriptBulle("\"+alert(1)+\"</script>", "");
  EXPECT_NE(piege.find(ixo::jsonChaine("\"+alert(1)+\"</script>")), std::string::npos);
  // With '<' escaped, the closing tag cannot appear literally, even though the title contains it.
  EXPECT_EQ(piege.find("</script>"), std::string::npos);
}

}  // namespace
