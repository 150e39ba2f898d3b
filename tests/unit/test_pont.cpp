#include "common/pont.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using ixo::config;
using ixo::decoderMessage;
using ixo::messageJS;

struct CasMessage {
  std::string texte;
  // nullopt means the whole message is rejected, as opposed to a message decoded with default
  // values.
  std::optional<messageJS> attendu;
};

// The last two fields are left empty, and the loops below compare only the id, method and
// parameters.
messageJS msg(int64_t id, std::string methode, std::vector<std::string> params) {
  return messageJS{id, std::move(methode), std::move(params), {}, {}};
}

TEST(DecoderMessage, ReglesDeType) {
  const CasMessage cas[] = {
      {R"({"id":1,"method":"config","params":[]})", msg(1, "config", {})},
      {R"({"params":["acme"],"method":"ouvrir","id":7,"autre":{"x":1}})", msg(7, "ouvrir", {R"("acme")"})},
      {"{}", msg(0, "", {})},
      {R"({"id":null,"method":null,"params":null})", msg(0, "", {})},
      {R"({"id":-3,"method":"x","params":[null,1,-2.5,true,"a\u00e9\"",[],{"k":[1,{}]}]})",
       msg(-3, "x", {"null", "1", "-2.5", "true", R"("aé\"")", "[]", R"({"k":[1,{}]})"})},
      {R"({"id":9223372036854775807})", msg(INT64_MAX, "", {})},
      {R"({"id":-9223372036854775808})", msg(INT64_MIN, "", {})},
      {" \n{\"method\":\"Config\"}\t", msg(0, "Config", {})},
      // Un type qui ne va pas à son champ rend tout le message indécodable.
      {R"({"id":9223372036854775808})", std::nullopt},
      {R"({"id":1.5,"method":"config"})", std::nullopt},
      {R"({"id":1e3,"method":"config"})", std::nullopt},
      {R"({"id":"1","method":"config"})", std::nullopt},
      {R"({"id":true})", std::nullopt},
      {R"({"id":1,"method":3})", std::nullopt},
      {R"({"id":1,"method":["config"]})", std::nullopt},
      {R"({"id":1,"method":"ouvrir","params":"acme"})", std::nullopt},
      {R"({"id":1,"method":"ouvrir","params":{"0":"acme"}})", std::nullopt},
      // Ce qui n'est pas un objet JSON.
      {"", std::nullopt},
      {"null", std::nullopt},
      {"42", std::nullopt},
      {R"("config")", std::nullopt},
      {R"([{"id":1,"method":"config"}])", std::nullopt},
      {R"({"id":1,"method":"config")", std::nullopt},
      {R"({"id":1,"method":"config"} x)", std::nullopt},
  };
  for (const auto& c : cas) {
    const auto m = decoderMessage(c.texte);
    ASSERT_EQ(m.has_value(), c.attendu.has_value()) << c.texte;
    if (!m) continue;
    EXPECT_EQ(m->id, c.attendu->id) << c.texte;
    EXPECT_EQ(m->methode, c.attendu->methode) << c.texte;
    EXPECT_EQ(m->parametres, c.attendu->parametres) << c.texte;
  }
}

// Bornes d'un message : 64 Kio et 64 niveaux d'imbrication, écrits ici en clair.
TEST(DecoderMessage, TailleEtProfondeurBornees) {
  const auto avecParam = [](const std::string& valeur) {
    return R"({"id":2,"method":"ouvrir","params":[)" + valeur + "]}";
  };
  const auto imbrique = [](size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  // L'objet du message et la liste des paramètres comptent pour deux niveaux.
  const auto juste = decoderMessage(avecParam(imbrique(62)));
  ASSERT_TRUE(juste.has_value());
  EXPECT_EQ(juste->parametres, std::vector<std::string>{imbrique(62)});
  EXPECT_FALSE(decoderMessage(avecParam(imbrique(63))).has_value());
  EXPECT_FALSE(decoderMessage(avecParam("{\"a\":" + imbrique(62) + "}")).has_value());
  EXPECT_FALSE(decoderMessage(avecParam(imbrique(300000))).has_value());
  EXPECT_FALSE(decoderMessage(std::string(10000000, '[')).has_value());
  // Des crochets dans une chaîne ne sont pas de l'imbrication.
  EXPECT_EQ(ixo::param(*decoderMessage(avecParam('"' + std::string(1000, '[') + '"')), 0), std::string(1000, '['));

  const std::string debut = R"({"id":3,"method":"ouvrir","params":[")", fin = R"("]})";
  const std::string pile = debut + std::string(65536 - debut.size() - fin.size(), 'a') + fin;
  ASSERT_EQ(pile.size(), 65536u);
  ASSERT_TRUE(decoderMessage(pile).has_value());
  EXPECT_EQ(ixo::param(*decoderMessage(pile), 0).size(), 65536 - debut.size() - fin.size());
  const std::string deTrop = debut + std::string(65537 - debut.size() - fin.size(), 'a') + fin;
  EXPECT_FALSE(decoderMessage(deTrop).has_value());
  EXPECT_FALSE(decoderMessage(debut + std::string(20000000, 'a') + fin).has_value());
}

// Un nombre hors de portée d'un double ne rend pas le message indécodable : il compte comme
// une valeur du mauvais type là où il se trouve.
TEST(DecoderMessage, NombresHorsDePortee) {
  const std::string grand(400, '9');
  const std::string decimal = "0." + std::string(50, '0') + "1e-400";  // sous-dépassement : 0
  const std::pair<std::string, std::optional<messageJS>> cas[] = {
      {R"({"id":4,"method":"ouvrir","params":[1e400,"acme"]})", msg(4, "ouvrir", {"1.7976931348623157e+308", R"("acme")"})},
      {R"({"id":4,"method":"ouvrir","params":[-1e400,{"x":[1E999999]}]})",
       msg(4, "ouvrir", {"-1.7976931348623157e+308", R"({"x":[1.7976931348623157e+308]})"})},
      {R"({"id":4,"params":[)" + grand + "]}", msg(4, "", {"1.7976931348623157e+308"})},
      {R"({"id":4,"params":[)" + decimal + "]}", msg(4, "", {"0.0"})},
      {R"({"id":4,"autre":1e400,"params":["1e400"]})", msg(4, "", {R"("1e400")"})},
      {R"({"id":4,"params":["\"",1e400]})", msg(4, "", {R"("\"")", "1.7976931348623157e+308"})},
      {R"({"id":1e400,"method":"config"})", std::nullopt},  // pas d'id, pas de réponse
      {R"({"id":-1e400,"method":"config"})", std::nullopt},
      {R"({"id":)" + grand + R"(,"method":"config"})", std::nullopt},
      {R"({"id":1,"method":1e400})", std::nullopt},
      {R"({"id":1,"params":1e400})", std::nullopt},
      {R"({"id":1,"params":[1e400})", std::nullopt},  // tronqué : toujours indécodable
  };
  for (const auto& [texte, attendu] : cas) {
    const auto m = decoderMessage(texte);
    ASSERT_EQ(m.has_value(), attendu.has_value()) << texte;
    if (!m) continue;
    EXPECT_EQ(m->id, attendu->id) << texte;
    EXPECT_EQ(m->methode, attendu->methode) << texte;
    EXPECT_EQ(m->parametres, attendu->parametres) << texte;
  }
  const auto m = decoderMessage(R"({"id":5,"method":"ouvrir","params":[1e400,"acme"]})");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(ixo::param(*m, 0), "");
  EXPECT_EQ(ixo::param(*m, 1), "acme");
}

TEST(Param, ChaqueTypeJson) {
  // Only a JSON string gives a value, with its escapes decoded; every other type gives an empty
  // string. A caller therefore can't tell an empty argument from a missing or mistyped one.
  const std::pair<std::string, std::string> cas[] = {
      {R"("acme")", "acme"},
      {R"("")", ""},
      {R"("a\"b\\c\n\u2028\u00e9 😀")", "a\"b\\c\n\xE2\x80\xA8\xC3\xA9 😀"},
      {"null", ""},
      {"0", ""},
      {"-1.5e3", ""},
      {"true", ""},
      {"false", ""},
      {R"(["acme"])", ""},
      {R"({"nom":"acme"})", ""},
  };
  for (const auto& [brut, attendu] : cas) {
    const auto m = decoderMessage(R"({"id":1,"method":"ouvrir","params":[)" + brut + "]}");
    ASSERT_TRUE(m.has_value()) << brut;
    EXPECT_EQ(ixo::param(*m, 0), attendu) << brut;
    // Index 1 is past the end of a list of one, and reading it gives an empty string instead of
    // failing.
    EXPECT_EQ(ixo::param(*m, 1), "") << brut;
  }
  EXPECT_EQ(ixo::param(msg(1, "ouvrir", {}), 0), "");
  // ixoOuvrir() sans argument poste [null].
  EXPECT_EQ(ixo::param(*decoderMessage(R"({"id":1,"method":"ouvrir","params":[null]})"), 0), "");
  EXPECT_EQ(ixo::param(msg(1, "x", {R"("a")", R"("b")"}), 1), "b");
}

// Ce que repondreJS a remis à la fonction d'évaluation.
std::vector<std::string> reponses(int64_t id, bool ok, const ixo::ValeurReponse& valeur) {
  // A list and not a single string, so that the tests can notice a reply sent twice or not at all.
  std::vector<std::string> scripts;
  ixo::repondreJS([&](const std::string& s) { scripts.push_back(s); }, id, ok, valeur);
  return scripts;
}

TEST(RepondreJS, ScriptsExacts) {
  // Gathers the characters that could end the string or the script early: quotes, a backslash, a
  // line break, a closing script tag, a comment opening and U+2028, which older JavaScript treats
  // as a line end.
  const std::string piege = "l'« a » \"b\" \\c\nd</script><!--&\xE2\x80\xA8x";
  const std::string piegeJson = R"("l'« a » \"b\" \\c\nd\u003c/script\u003e\u003c!--\u0026\u2028x")";
  const config reglages{"acme", std::vector<std::string>{"acme", "b<c"}, ""};
  // An absent list is written as null, and the third field appears as "erreur" only when it is not
  // empty.
  const config sansListe{"", std::nullopt, "Instance « x » introuvable."};
  const struct {
    int64_t id;
    bool ok;
    ixo::ValeurReponse valeur;
    std::string attendu;
  } cas[] = {
      {1, true, std::string("acme.ixo.example"), R"(window.__ixo&&window.__ixo.res(1,true,"acme.ixo.example"))"},
      {2, false, ixo::Erreur{piege}, "window.__ixo&&window.__ixo.res(2,false," + piegeJson + ")"},
      {3, false, std::string(piege), "window.__ixo&&window.__ixo.res(3,false," + piegeJson + ")"},
      {-4, true, reglages, R"(window.__ixo&&window.__ixo.res(-4,true,{"last":"acme","recents":["acme","b\u003cc"]}))"},
      {5, true, sansListe,
       R"(window.__ixo&&window.__ixo.res(5,true,{"last":"","recents":null,"erreur":"Instance « x » introuvable."}))"},
      {INT64_MAX, true, config{}, "window.__ixo&&window.__ixo.res(9223372036854775807,true,{\"last\":\"\",\"recents\":null})"},
      {6, true, std::string("\xFF"), "window.__ixo&&window.__ixo.res(6,true,\"\xEF\xBF\xBD\")"},
  };
  for (const auto& c : cas) {
    const auto scripts = reponses(c.id, c.ok, c.valeur);
    // Exactly one script for each reply; the check also protects the indexing on the next line.
    ASSERT_EQ(scripts.size(), 1u) << c.attendu;
    EXPECT_EQ(scripts[0], c.attendu);
  }
  // Le texte JSON relu redonne exactement le message.
  const std::string s = reponses(2, false, ixo::Erreur{piege})[0];
  // Cuts out the third argument: 7 is the length of ",false,", and the 8 subtracted from the
  // length covers those 7 characters plus the closing parenthesis.
  const std::string json = s.substr(s.find(",false,") + 7, s.size() - s.find(",false,") - 8);
  EXPECT_EQ(nlohmann::json::parse(json).get<std::string>(), piege);
}

// An id of 0 means that the page expects no reply, whatever the outcome or the type of value.
TEST(RepondreJS, RienPourIdZeroOuSansEvaluation) {
  EXPECT_TRUE(reponses(0, true, std::string("acme.ixo.example")).empty());
  EXPECT_TRUE(reponses(0, false, ixo::Erreur{"Indiquez le nom de votre instance."}).empty());
  EXPECT_TRUE(reponses(0, true, config{}).empty());
  ixo::repondreJS(ixo::EvalJS{}, 1, true, std::string("x"));  // sans coquille : rien, pas de plantage
}

TEST(JsonConfigPage, ListeVideAbsenteEtErreur) {
  const std::pair<config, std::string> cas[] = {
      {config{}, R"({"last":"","recents":null})"},
      {config{"a", std::vector<std::string>{}, ""}, R"({"last":"a","recents":[]})"},
      {config{"a", std::vector<std::string>{"a", "b"}, "E & « x »"},
       R"({"last":"a","recents":["a","b"],"erreur":"E \u0026 « x »"})"},
      // Le nom dont parle l'erreur, et l'attente du réseau : avec l'erreur seulement.
      {config{"beta", std::nullopt, "Impossible de joindre acme.", "acme", true},
       R"({"last":"beta","recents":null,"erreur":"Impossible de joindre acme.","erreurNom":"acme","erreurReseau":true})"},
      {config{"beta", std::nullopt, "Instance introuvable.", "a<b", false},
       R"({"last":"beta","recents":null,"erreur":"Instance introuvable.","erreurNom":"a\u003cb"})"},
      {config{"beta", std::nullopt, "", "acme", true}, R"({"last":"beta","recents":null})"},
  };
  for (const auto& [c, attendu] : cas) {
    EXPECT_EQ(ixo::jsonConfigPage(c), attendu);
    EXPECT_TRUE(nlohmann::json::accept(ixo::jsonConfigPage(c)));
  }
}

TEST(Notices, ScriptsExacts) {
  // The arguments are passed in order: title, detail, then the label of the action.
  EXPECT_EQ(ixo::scriptNoticeSucces("Fichier enregistré dans Téléchargements", "rapport (2).pdf", "Afficher dans le Finder"),
            R"(window.__ixoToast&&window.__ixoToast("Fichier enregistré dans Téléchargements","rapport (2).pdf","Afficher dans le Finder"))");
  // A file name containing markup must arrive as plain text. The empty label is still passed, so a
  // success notice keeps three arguments where a failure has two.
  EXPECT_EQ(ixo::scriptNoticeSucces("t", "<img src=x onerror=alert(1)>\"'.txt", ""),
            R"(window.__ixoToast&&window.__ixoToast("t","\u003cimg src=x onerror=alert(1)\u003e\"'.txt",""))");
  EXPECT_EQ(ixo::scriptNoticeEchec("Téléchargement interrompu", "Connexion\nperdue \\ \xE2\x80\xA9"),
            R"(window.__ixoToast&&window.__ixoToast("Téléchargement interrompu","Connexion\nperdue \\ \u2029"))");
  // Empty texts still produce a complete call with two empty strings.
  EXPECT_EQ(ixo::scriptNoticeEchec("", ""), R"(window.__ixoToast&&window.__ixoToast("",""))");
}

}  // namespace
