/*
 * Feeds ixo::lireCible typed names and links, then compares the result with either the expected
 * name and address or the exact refusal message. One table runner serves both accepted and refused
 * inputs, and an empty expected name switches it from one to the other. The last test leaves the
 * tables and sweeps the 256 byte values through one position of the path, checking properties of
 * the address instead of its exact text. The rule behind all of them is that no suffix can move an
 * accepted link away from the host of the named instance.
 */
#include "common/cible.h"

#include <gtest/gtest.h>

#include <string>

#include "common/domaine.h"

namespace {

const std::string D(ixo::domaineService);
const std::string invalide = "Nom invalide : lettres, chiffres et tirets uniquement.";
const std::string vide = "Indiquez le nom de votre instance.";
const std::string exemple = "Indiquez le nom de votre instance, par exemple « acme ».";
const std::string controle = "Lien refusé : il contient des caractères de contrôle.";
const std::string long_ = "Lien refusé : l’adresse est trop longue.";
const std::string forme = "Lien invalide : une adresse ixo s’écrit ixo://nom/page.";
// The refusal quotes the instance name, so a match also shows that the name was parsed before the
// path was refused.
std::string hors(const std::string& nom) { return "Lien refusé : il mènerait hors de " + nom + "." + D + "."; }
// The closing slash matters to the prefix checks: without it, the same prefix would also match a
// longer host such as acme.<D>.evil.example.
std::string racine(const std::string& nom) { return "https://" + nom + "." + D + "/"; }

struct Cas {
  std::string texte;
  std::string nom;      // vide : refus attendu
  std::string adresse;  // ou le message du refus
};

// An ASSERT failure returns from this helper only, so the rest of that table is skipped, while an
// EXPECT failure lets the next case run.
void verifierTable(const std::vector<Cas>& cas) {
  for (const auto& c : cas) {
    const auto r = ixo::lireCible(c.texte);
    // Inputs reach 100000 characters and some hold control bytes or a NUL, so the trace is cut to
    // 120 characters and printed in escaped form.
    const std::string trace = ::testing::PrintToString(c.texte.substr(0, 120));
    if (c.nom.empty()) {
      ASSERT_FALSE(r) << trace << " → " << (r ? r.valeur().adresse : "");
      EXPECT_EQ(r.erreur().message, c.adresse) << trace;
    } else {
      // The streamed message is evaluated only when the assertion fails, so erreur() is read only
      // on a result that holds an error.
      ASSERT_TRUE(r) << trace << " → " << r.erreur().message;
      EXPECT_EQ(r.valeur().nom, c.nom) << trace;
      EXPECT_EQ(r.valeur().adresse, c.adresse) << trace;
      // Quelle que soit la suite, l'adresse commence par l'hôte exact de l'instance puis « / ».
      EXPECT_EQ(r.valeur().adresse.rfind(racine(c.nom), 0), 0u) << trace;
    }
  }
}

TEST(Cible, NomsEtAdressesAcceptes) {
  // The name is lowered to « acme » but the path keeps its case. In « %zz%4 » neither percent sign
  // starts two hex digits, so each becomes %25 and the text after it stays: « %25zz%254 ».
  verifierTable({
      {"acme", "acme", racine("acme")},
      {"  ACME\u00a0", "acme", racine("acme")},
      {"acme." + D + ".", "acme", racine("acme")},
      {"ixo://acme/page2", "acme", racine("acme") + "page2"},
      {"ixo://acme", "acme", racine("acme")},
      {"ixo://acme/", "acme", racine("acme")},
      {"IXO://Acme/Page?x=1&y=%C3%A9#Haut", "acme", racine("acme") + "Page?x=1&y=%C3%A9#Haut"},
      {"ixo://acme?vue=liste", "acme", racine("acme") + "?vue=liste"},
      {"ixo://acme#section", "acme", racine("acme") + "#section"},
      {"ixo://acme." + D + "/doc", "acme", racine("acme") + "doc"},
      {"ixo://acme/a/./b/", "acme", racine("acme") + "a/./b/"},
      {"  ixo://acme/x\n", "acme", racine("acme") + "x"},
      // Espaces, accents, « % » seul : échappés ; un échappement valide reste tel quel.
      {"ixo://acme/mes documents/été", "acme", racine("acme") + "mes%20documents/%C3%A9t%C3%A9"},
      {"ixo://acme/a%20b%2Fc", "acme", racine("acme") + "a%20b%2Fc"},
      {"ixo://acme/100%", "acme", racine("acme") + "100%25"},
      {"ixo://acme/%zz%4", "acme", racine("acme") + "%25zz%254"},
      {"ixo://acme/<script>\"'`{}|^", "acme", racine("acme") + "%3Cscript%3E%22'%60%7B%7D%7C%5E"},
      {"ixo://acme/a#b#c", "acme", racine("acme") + "a#b%23c"},
      {"ixo://acme/[::1]", "acme", racine("acme") + "%5B::1%5D"},
      // Deux barres au début du chemin : un chemin, l'hôte est déjà donné.
      {"ixo://acme//evil.example/x", "acme", racine("acme") + "/evil.example/x"},
      {"ixo://acme/@evil.example", "acme", racine("acme") + "@evil.example"},
      {"https://acme." + D + "/page?x=1#f", "acme", racine("acme") + "page?x=1#f"},
      {"HTTPS://ACME." + D + "./Page", "acme", racine("acme") + "Page"},
      {"http://acme." + D + "/x", "acme", racine("acme") + "x"},
      {"https://Acme." + D + "/", "acme", racine("acme")},
      // Un autre schéma : l'hôte seul, comme pour un nom tapé.
      {"ftp://acme." + D + "/fichier", "acme", racine("acme")},
      {"ixo://acme/" + std::string(8000, 'a'), "acme", racine("acme") + std::string(8000, 'a')},
  });
}

TEST(Cible, LiensHostilesRefuses) {
  // The messages also fix which rule wins: 100000 letters report the length, while 64 letters, one
  // more than a DNS label may hold, report an invalid name. The explicit length 14 keeps the NUL
  // and the « b » after it, where a plain C string would stop at 12 characters.
  verifierTable({
      // L'autorité suit la règle des noms tapés : identifiants, port, autre domaine refusés.
      {"ixo://evil.example@acme/", "", invalide},
      {"ixo://acme@evil.example/", "", invalide},
      {"ixo://acme.other.example/", "", invalide},
      {"ixo://acme." + D + ".evil.example/", "", invalide},
      {"ixo://acme:8443/", "", invalide},
      {"ixo://acme:/", "", invalide},
      {"ixo://ac%6De/", "", invalide},
      {"ixo://[::1]/", "", invalide},
      {"ixo:///page", "", vide},
      {"ixo://www/", "", exemple},
      {"ixo://" + D + "/", "", exemple},
      // Le chemin ne remonte pas, même échappé.
      {"ixo://acme/..%2F", "", hors("acme")},
      {"ixo://acme/..", "", hors("acme")},
      {"ixo://acme/../x", "", hors("acme")},
      {"ixo://acme/a/%2e%2E/b", "", hors("acme")},
      {"ixo://acme/.%2E/", "", hors("acme")},
      {"ixo://acme/a%2F..%5Cb", "", hors("acme")},
      // La barre inverse, lue comme « / » par un navigateur.
      {"ixo://acme\\evil.example/", "", hors("acme")},
      {"ixo://acme/a\\b", "", hors("acme")},
      {"ixo://acme\\@evil.example/", "", hors("acme")},
      // Contrôles, où qu'ils soient.
      {"ixo://acme/a\tb", "", controle},
      {"ixo://ac\nme/", "", controle},
      {"ixo://acme/\x01", "", controle},
      {"ixo://acme/\x7f", "", controle},
      {std::string("ixo://acme/a\0b", 14), "", controle},
      {"ixo:acme", "", forme},
      {"ixo:/acme/x", "", forme},
      // Une adresse du web n'est prise que sur l'hôte de l'instance.
      {"https://evil.example/", "", invalide},
      {"https://acme/", "", hors("acme")},
      {"https://acme." + D + ".evil.example/", "", invalide},
      {"https://acme." + D + "@evil.example/", "", invalide},
      {"https://evil.example@acme." + D + "/", "", invalide},
      {"https://evil.example\\@acme." + D + "/", "", invalide},
      {"https://acme." + D + ":8443/", "", invalide},
      {"ACME!", "", invalide},
      {"", "", vide},
      // Très longs : refusés avant toute analyse.
      {"ixo://acme/" + std::string(9000, 'a'), "", long_},
      {std::string(100000, 'a'), "", long_},
      {"ixo://" + std::string(64, 'a') + "/", "", invalide},
  });
}

// Chaque octet possible en fin de chemin : jamais un autre hôte, jamais un contrôle gardé.
TEST(Cible, ToutOctetDuCheminResteSurLHote) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int o = 0; o < 256; ++o) {
    // The byte sits between « a » and « b/c », so a percent sign gives « %b/ », which is not a
    // valid escape. The count-and-char constructor keeps byte 0 as an ordinary character.
    const std::string texte = "ixo://acme/a" + std::string(1, static_cast<char>(o)) + "b/c";
    const auto r = ixo::lireCible(texte);
    // A refusal passes only with one of these two messages; a length, name or form error for a
    // single path byte fails the test.
    if (!r) {
      EXPECT_TRUE(r.erreur().message == controle || r.erreur().message == hors("acme")) << o;
      continue;
    }
    EXPECT_EQ(r.valeur().adresse.rfind(racine("acme"), 0), 0u) << o;
    for (char c : r.valeur().adresse) {
      // Plain char may be signed, so bytes from 0x80 up would compare as negative without the
      // cast. The range 0x21 to 0x7e leaves out the space, DEL and non-ASCII bytes, which can
      // therefore appear only in escaped form.
      const auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(u > 0x20 && u < 0x7f) << o << " : " << r.valeur().adresse;
    }
  }
}

}  // namespace
