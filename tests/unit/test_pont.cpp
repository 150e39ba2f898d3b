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
  std::optional<messageJS> attendu;
};

messageJS msg(int64_t id, std::string methode, std::vector<std::string> params) {
  return messageJS{id, std::move(methode), std::move(params)};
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
    EXPECT_EQ(m->ID, c.attendu->ID) << c.texte;
    EXPECT_EQ(m->Method, c.attendu->Method) << c.texte;
    EXPECT_EQ(m->Params, c.attendu->Params) << c.texte;
  }
}

TEST(DecoderMessage, ImbricationProfondeSansDebordement) {
  // Une page peut poster des centaines de milliers de crochets : ni plantage ni perte.
  const size_t profondeur = 300000;
  const std::string valeur = std::string(profondeur, '[') + std::string(profondeur, ']');
  const auto m = decoderMessage(R"({"id":2,"method":"ouvrir","params":[)" + valeur + "]}");
  ASSERT_TRUE(m.has_value());
  ASSERT_EQ(m->Params.size(), 1u);
  EXPECT_TRUE(m->Params[0] == valeur);
  EXPECT_EQ(ixo::param(*m, 0), "");
}

TEST(Param, ChaqueTypeJson) {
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
    EXPECT_EQ(ixo::param(*m, 1), "") << brut;
  }
  EXPECT_EQ(ixo::param(msg(1, "ouvrir", {}), 0), "");
  // ixoOuvrir() sans argument poste [null].
  EXPECT_EQ(ixo::param(*decoderMessage(R"({"id":1,"method":"ouvrir","params":[null]})"), 0), "");
  EXPECT_EQ(ixo::param(msg(1, "x", {R"("a")", R"("b")"}), 1), "b");
}

// Ce que repondreJS a remis à la fonction d'évaluation.
std::vector<std::string> reponses(int64_t id, bool ok, const ixo::ValeurReponse& valeur) {
  std::vector<std::string> scripts;
  ixo::repondreJS([&](const std::string& s) { scripts.push_back(s); }, id, ok, valeur);
  return scripts;
}

TEST(RepondreJS, ScriptsExacts) {
  const std::string piege = "l'« a » \"b\" \\c\nd</script><!--&\xE2\x80\xA8x";
  const std::string piegeJson = R"("l'« a » \"b\" \\c\nd\u003c/script\u003e\u003c!--\u0026\u2028x")";
  const config reglages{"acme", std::vector<std::string>{"acme", "b<c"}, ""};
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
    ASSERT_EQ(scripts.size(), 1u) << c.attendu;
    EXPECT_EQ(scripts[0], c.attendu);
  }
  // Le texte JSON relu redonne exactement le message.
  const std::string s = reponses(2, false, ixo::Erreur{piege})[0];
  const std::string json = s.substr(s.find(",false,") + 7, s.size() - s.find(",false,") - 8);
  EXPECT_EQ(nlohmann::json::parse(json).get<std::string>(), piege);
}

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
  };
  for (const auto& [c, attendu] : cas) {
    EXPECT_EQ(ixo::jsonConfigPage(c), attendu);
    EXPECT_TRUE(nlohmann::json::accept(ixo::jsonConfigPage(c)));
  }
}

TEST(Notices, ScriptsExacts) {
  EXPECT_EQ(ixo::scriptNoticeSucces("Fichier enregistré dans Téléchargements", "rapport (2).pdf", "Afficher dans le Finder"),
            R"(window.__ixoToast&&window.__ixoToast("Fichier enregistré dans Téléchargements","rapport (2).pdf","Afficher dans le Finder"))");
  EXPECT_EQ(ixo::scriptNoticeSucces("t", "<img src=x onerror=alert(1)>\"'.txt", ""),
            R"(window.__ixoToast&&window.__ixoToast("t","\u003cimg src=x onerror=alert(1)\u003e\"'.txt",""))");
  EXPECT_EQ(ixo::scriptNoticeEchec("Téléchargement interrompu", "Connexion\nperdue \\ \xE2\x80\xA9"),
            R"(window.__ixoToast&&window.__ixoToast("Téléchargement interrompu","Connexion\nperdue \\ \u2029"))");
  EXPECT_EQ(ixo::scriptNoticeEchec("", ""), R"(window.__ixoToast&&window.__ixoToast("",""))");
}

}  // namespace
