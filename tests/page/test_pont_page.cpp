// Le pont, la notice et l'astuce du Dock dans un vrai WebKit ; le test joue le natif.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/accueil.h"
#include "common/impression.h"
#include "common/jeton.h"
#include "common/pont.h"
#include "common/progression.h"
#include "tests/page/banc.h"

namespace {

using nlohmann::json;

const std::string pageSimple = "<!doctype html><html><body><p>page</p></body></html>";

class Pont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banc::initialiser(); }
  void SetUp() override { ASSERT_TRUE(vue.charger(pageSimple)); }

  void repondre(int64_t id, bool ok, const ixo::ValeurReponse& valeur) {
    ixo::repondreJS([&](const std::string& s) { vue.evalJS(s); }, id, ok, valeur);
  }
  bool messagesRecus(size_t n) { return banc::tourner([&] { return vue.messages.size() >= n; }); }

  banc::Vue vue;
};

TEST_F(Pont, IdsDepuisUnDansChaqueDocument) {
  vue.executer("ixoConfig(); ixoOuvrir('acme'); ixoOublier('b\"<'); ixoChanger(); ixoOuvrir();");
  ASSERT_TRUE(messagesRecus(5));
  const std::vector<std::string> attendus = {
      R"({"id":1,"method":"config","params":[]})",
      R"({"id":2,"method":"ouvrir","params":["acme"]})",
      R"({"id":3,"method":"oublier","params":["b\"<"]})",
      R"({"id":4,"method":"changer","params":[]})",
      R"({"id":5,"method":"ouvrir","params":[null]})",
  };
  EXPECT_EQ(vue.messages, attendus);
  // Chaque message porte le secret du pont ; aucun jeton d'accueil n'est donné ici.
  const std::vector<banc::Vue::Jetons> jetons(5, {ixo::jetonPont(), ""});
  EXPECT_EQ(vue.jetons, jetons);
  // Ce que la page poste, le natif le décode : un argument absent donne le nom vide.
  const auto m = ixo::decoderMessage(vue.messages[4]);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->id, 5);
  EXPECT_EQ(ixo::param(*m, 0), "");
  EXPECT_EQ(ixo::param(*ixo::decoderMessage(vue.messages[2]), 0), "b\"<");

  // Un nouveau document repart de 1.
  ASSERT_TRUE(vue.charger(pageSimple));
  vue.executer("ixoConfig();");
  ASSERT_TRUE(messagesRecus(6));
  EXPECT_EQ(vue.messages[5], R"({"id":1,"method":"config","params":[]})");
}

TEST_F(Pont, ReponsesRapprocheesParId) {
  vue.executer(R"(
    window.r = {};
    ['a', 'b', 'c', 'd'].forEach(function (k) {
      ixoConfig().then(function (v) { r[k] = { ok: true, v: v }; },
                       function (e) { r[k] = { ok: false, v: e.message, erreur: e instanceof Error }; });
    });)");
  ASSERT_TRUE(messagesRecus(4));
  repondre(2, true, std::string("deux"));
  repondre(1, false, ixo::Erreur{"un"});
  repondre(3, true, ixo::config{"acme", std::vector<std::string>{"acme", "beta"}, ""});
  repondre(2, false, ixo::Erreur{"trop tard"});  // déjà réglée
  // Un id inconnu ne fait rien, et surtout ne lève rien.
  EXPECT_EQ(vue.executer(ixo::scriptReponse(99, true, "\"x\"") + "; return 'sans effet';"), "sans effet");
  ASSERT_TRUE(vue.attendre("r.a && r.b && r.c"));
  EXPECT_EQ(vue.executer("await null; return r;"),
            json::parse(R"({"a":{"ok":false,"v":"un","erreur":true},"b":{"ok":true,"v":"deux"},
                            "c":{"ok":true,"v":{"last":"acme","recents":["acme","beta"]}}})"));
  // La quatrième attend toujours sa réponse.
  repondre(4, true, ixo::config{"", std::nullopt, "Instance « x.ixo.example » introuvable. Vérifiez l'orthographe."});
  ASSERT_TRUE(vue.attendre("r.d"));
  EXPECT_EQ(vue.executer("return r.d;"),
            json::parse(R"({"ok":true,"v":{"last":"","recents":null,
                            "erreur":"Instance « x.ixo.example » introuvable. Vérifiez l'orthographe."}})"));
}

TEST_F(Pont, EchecsRejetesAvecLeTexteExact) {
  const std::vector<std::string> textes = {
      "Instance « acme.ixo.example » introuvable. Vérifiez l'orthographe.",
      "guillemets \" et ' et \\ barre \\\" fin",
      "ligne 1\nligne 2\r\n\ttabulée",
      "</script><script>window.pirate = 1</script>",
      "a & b <c> &amp; -->",
      "séparateurs \xE2\x80\xA8 et \xE2\x80\xA9 fin",
      std::string("nul \0 😀", 10),
      "",
  };
  vue.executer("window.r = []; for (let i = 0; i < " + std::to_string(textes.size()) +
               "; i++) ixoOuvrir('x').catch(function (e) { r[i] = e.message; });");
  ASSERT_TRUE(messagesRecus(textes.size()));
  for (size_t i = 0; i < textes.size(); ++i) repondre(static_cast<int64_t>(i + 1), false, ixo::Erreur{textes[i]});
  ASSERT_TRUE(vue.attendre("Object.keys(r).length === " + std::to_string(textes.size())));
  EXPECT_EQ(vue.executer("return r;"), json(textes));
  EXPECT_EQ(vue.executer("return window.pirate === undefined;"), true);
}

TEST_F(Pont, SecondeInjectionSansEffet) {
  vue.executer("window.avant = window.__ixo; window.p = ixoConfig().then(function (v) { window.v = v; });");
  ASSERT_TRUE(messagesRecus(1));
  vue.executer(std::string(ixo::scriptPont()) + "\nreturn null;");
  EXPECT_EQ(vue.executer("return window.__ixo === window.avant;"), true);
  vue.executer("ixoConfig();");
  ASSERT_TRUE(messagesRecus(2));
  EXPECT_EQ(vue.messages[1], R"({"id":2,"method":"config","params":[]})");
  repondre(1, true, std::string("toujours là"));
  ASSERT_TRUE(vue.attendre("window.v"));
  EXPECT_EQ(vue.executer("return v;"), "toujours là");
}

// Ce qu'une notice montre : titre, texte et boutons, par leur texte.
const std::string lireNotice = R"(
  const t = document.querySelectorAll('#__ixo_toast');
  if (t.length !== 1) return { nombre: t.length };
  const n = t[0], lignes = n.querySelectorAll('div');
  const s = getComputedStyle(n);
  return { nombre: 1, titre: lignes[0].textContent, texte: lignes[1].textContent,
           boutons: Array.from(n.querySelectorAll('button'), b => b.textContent),
           balises: n.querySelectorAll('b, i, img, script').length,
           position: s.position, z: s.zIndex, fond: s.backgroundColor, coupure: getComputedStyle(lignes[1]).wordBreak };)";

TEST_F(Pont, NoticeRemplaceeEtSonMinuteurNeToucheQuELle) {
  vue.evalJS(ixo::scriptNoticeSucces("Fichier enregistré dans Téléchargements", "rapport (2).pdf",
                                     "Afficher dans le Finder"));
  ASSERT_TRUE(vue.attendre("document.getElementById('__ixo_toast')"));
  EXPECT_EQ(vue.executer(lireNotice), json::parse(R"j({"nombre":1,"titre":"Fichier enregistré dans Téléchargements",
      "texte":"rapport (2).pdf","boutons":["Afficher dans le Finder","×"],"balises":0,
      "position":"fixed","z":"2147483647","fond":"rgb(13, 22, 51)","coupure":"break-all"})j"));
  EXPECT_TRUE(vue.capturer("captures/notice.png"));

  vue.executer("__horloge.avancer(6000);");
  vue.evalJS(ixo::scriptNoticeEchec("Téléchargement <i>interrompu</i>", "<img src=x onerror=\"window.pirate=1\">"));
  ASSERT_TRUE(vue.attendre("document.getElementById('__ixo_toast').textContent.includes('interrompu')"));
  EXPECT_EQ(vue.executer(lireNotice), json::parse(R"j({"nombre":1,"titre":"Téléchargement <i>interrompu</i>",
      "texte":"<img src=x onerror=\"window.pirate=1\">","boutons":["×"],"balises":0,
      "position":"fixed","z":"2147483647","fond":"rgb(13, 22, 51)","coupure":"break-all"})j"));

  // 12 s après la première : son minuteur passe sans toucher la seconde.
  EXPECT_EQ(vue.executer("__horloge.avancer(6000); return !!document.getElementById('__ixo_toast');"), true);
  EXPECT_EQ(vue.executer("__horloge.avancer(5999); return !!document.getElementById('__ixo_toast');"), true);
  EXPECT_EQ(vue.executer("__horloge.avancer(1); return !!document.getElementById('__ixo_toast');"), false);
  EXPECT_EQ(vue.executer("return window.pirate === undefined;"), true);
}

TEST_F(Pont, NoticeActionEtFermeture) {
  // Sans action, ou avec une action vide : seul le bouton de fermeture.
  for (const char* appel : {"__ixoToast('T', 't')", "__ixoToast('T', 't', '')", "__ixoToast('T', 't', null)"}) {
    vue.executer(std::string(appel) + ";");
    EXPECT_EQ(vue.executer(lireNotice)["boutons"], json::parse(R"(["×"])")) << appel;
  }
  vue.executer("document.querySelector('#__ixo_toast button').click();");
  EXPECT_EQ(vue.executer("return document.getElementById('__ixo_toast');"), nullptr);

  // L'action poste « afficherDL » sans attendre de réponse, puis retire la notice.
  vue.executer("__ixoToast('Fichier enregistré dans Téléchargements', 'a.pdf', 'Afficher dans le Finder');"
               "document.querySelector('#__ixo_toast button').click();");
  ASSERT_TRUE(messagesRecus(1));
  EXPECT_EQ(vue.messages, std::vector<std::string>{R"({"id":0,"method":"afficherDL","params":[]})"});
  EXPECT_EQ(vue.executer("return document.getElementById('__ixo_toast');"), nullptr);
  // Une page qui n'a plus de corps n'affiche rien, mais l'ancienne notice est partie.
  vue.executer("__ixoToast('A', 'a'); document.body.remove(); __ixoToast('B', 'b');");
  EXPECT_EQ(vue.executer("return document.querySelectorAll('#__ixo_toast').length;"), 0);
}

// Un téléchargement en cours : la même notice mise à jour sur place, son « Annuler » poste
// son numéro, et seul ce numéro la retire.
TEST_F(Pont, NoticeDeProgression) {
  vue.executer(ixo::scriptNoticeProgression(4, "lent.bin", "12\u00a0%") + ";");
  vue.executer("document.getElementById('__ixo_toast').setAttribute('data-marque', 'premiere');");
  vue.executer(ixo::scriptNoticeProgression(4, "lent.bin", "37\u00a0%") + ";");
  const std::string lire = R"(
    const b = document.querySelectorAll('#__ixo_toast');
    if (b.length !== 1) return { nombre: b.length };
    return { nombre: 1, marque: b[0].getAttribute('data-marque'), titre: b[0].childNodes[0].textContent,
             texte: b[0].childNodes[1].textContent,
             boutons: Array.from(b[0].querySelectorAll('button'), e => e.textContent) };)";
  EXPECT_EQ(vue.executer(lire), json::parse("{\"nombre\":1,\"marque\":\"premiere\",\"titre\":\"Téléchargement en cours\","
                                            "\"texte\":\"lent.bin — 37\u00a0%\",\"boutons\":[\"Annuler\"]}"));
  // Pas de minuteur : elle reste tant que dure le téléchargement.
  vue.executer("__horloge.avancer(60000);");
  EXPECT_EQ(vue.executer(lire)["nombre"], 1);
  // Le retrait d'un autre numéro ne la touche pas.
  vue.executer(ixo::scriptRetirerProgression(5) + ";");
  EXPECT_EQ(vue.executer(lire)["nombre"], 1);
  vue.executer("document.querySelector('#__ixo_toast button').click();");
  ASSERT_TRUE(messagesRecus(1));
  EXPECT_EQ(vue.messages, std::vector<std::string>{R"({"id":0,"method":"annulerDL","params":["4"]})"});
  vue.executer(ixo::scriptRetirerProgression(4) + ";");
  EXPECT_EQ(vue.executer(lire)["nombre"], 0);
  // Un autre téléchargement fait une notice neuve ; la notice de fin la remplace.
  vue.executer(ixo::scriptNoticeProgression(6, "a.bin", "2,0 Ko") + ";");
  vue.executer(ixo::scriptNoticeProgression(7, "b.bin", "1\u00a0%") + ";");
  EXPECT_EQ(vue.executer(lire)["texte"], "b.bin — 1\u00a0%");
  vue.executer(ixo::scriptNoticeSucces("Fichier enregistré dans Téléchargements", "b.bin", "Afficher") + ";");
  EXPECT_EQ(vue.executer(lire)["boutons"], json::parse(R"(["Afficher","×"])"));
}

// window.print(), que le WebKit de macOS garde pour lui : chaque appel poste « imprimer »,
// même quand la page a remplacé postMessage ensuite ; c'est le natif qui borne les boîtes.
TEST_F(Pont, WindowPrintDevientUnMessage) {
  vue.ajouterScriptDebut(ixo::scriptImpression());
  ASSERT_TRUE(vue.charger(pageSimple));
  vue.executer("window.webkit.messageHandlers.ixo.postMessage = function () {}; window.print(); window.print();");
  ASSERT_TRUE(messagesRecus(2));
  EXPECT_EQ(vue.messages, (std::vector<std::string>{R"({"method":"imprimer"})", R"({"method":"imprimer"})"}));
}

class Bulle : public Pont {
 protected:
  void SetUp() override {
    // Injectée dans tous les cadres : c'est le script lui-même qui doit se retenir ailleurs.
    vue.ajouterScriptFin(ixo::scriptBulle("<i>Gardez</i> ixo dans le Dock",
                                          "Faites un clic droit sur l’icône ixo dans le Dock, puis "
                                          "<b>Options → Garder dans le Dock</b>."),
                         true);
    ASSERT_TRUE(vue.charger(pageCadre));
    ASSERT_TRUE(vue.attendre("document.querySelector('iframe').contentDocument.readyState === 'complete'"));
  }
  const std::string pageCadre =
      "<!doctype html><html><body><p>page</p><iframe srcdoc='<p>cadre</p>'></iframe></body></html>";
  const std::string lireBulle = R"(
    const b = document.querySelectorAll('#__ixo_bulle');
    const cadre = document.querySelector('iframe').contentWindow;
    if (b.length !== 1) return { nombre: b.length };
    return { nombre: 1, titre: b[0].firstChild.textContent, italiques: b[0].querySelectorAll('i').length,
             gras: Array.from(b[0].children[1].querySelectorAll('b'), e => e.textContent),
             texte: b[0].children[1].textContent, fermer: b[0].querySelector('button').textContent,
             dansLeCadre: cadre.document.querySelectorAll('#__ixo_bulle').length + (cadre.__ixoBulle ? 10 : 0),
             pontDansLeCadre: typeof cadre.ixoConfig, position: getComputedStyle(b[0]).position };)";
};

TEST_F(Bulle, UneFoisParPagePrincipaleJamaisDansUnCadre) {
  const json attendu = json::parse(R"({"nombre":1,"titre":"<i>Gardez</i> ixo dans le Dock","italiques":0,
      "gras":["Options → Garder dans le Dock"],
      "texte":"Faites un clic droit sur l’icône ixo dans le Dock, puis Options → Garder dans le Dock.",
      "fermer":"×","dansLeCadre":0,"pontDansLeCadre":"undefined","position":"fixed"})");
  EXPECT_EQ(vue.executer(lireBulle), attendu);
  EXPECT_TRUE(vue.capturer("captures/astuce.png"));
  // Le même script relancé dans la page ne double pas l'astuce.
  vue.executer(ixo::scriptBulle("Encore", "encore") + "; return null;");
  EXPECT_EQ(vue.executer(lireBulle), attendu);
  // 30 s, pas une de moins.
  EXPECT_EQ(vue.executer("__horloge.avancer(29999); return document.querySelectorAll('#__ixo_bulle').length;"), 1);
  EXPECT_EQ(vue.executer("__horloge.avancer(1); return document.querySelectorAll('#__ixo_bulle').length;"), 0);
  // La même page rechargée dans la même session la montre de nouveau.
  ASSERT_TRUE(vue.charger(pageCadre));
  ASSERT_TRUE(vue.attendre("document.getElementById('__ixo_bulle')"));
}

TEST_F(Bulle, FermeeParLaCroix) {
  vue.executer("document.querySelector('#__ixo_bulle button').click();");
  EXPECT_EQ(vue.executer("return document.getElementById('__ixo_bulle');"), nullptr);
  // Son minuteur passe ensuite sans rien casser.
  EXPECT_EQ(vue.executer("__horloge.avancer(30000); return __horloge.enAttente();"), 0);
}

}  // namespace
