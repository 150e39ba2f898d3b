// Le script des notifications dans un vrai WebKit, derrière le pont ; le test joue le natif.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/jeton.h"
#include "common/notification.h"
#include "common/pont.h"
#include "tests/page/banc.h"

namespace {

const std::string pageSimple = "<!doctype html><html><body><p>page</p></body></html>";

class NotificationPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banc::initialiser(); }
  void charger(bool avecNotification) {
    vue.ajouterScriptDebut(ixo::scriptNotifications(avecNotification));
    ASSERT_TRUE(vue.charger(pageSimple));
  }
  void repondre(int64_t id, const std::string& valeur) {
    ixo::repondreJS([&](const std::string& s) { vue.evalJS(s); }, id, true, valeur);
  }
  // Les messages de la page hors ceux du titre, qui suivent document.title à part.
  std::vector<std::string> messages() const {
    std::vector<std::string> m;
    for (const auto& x : vue.messages)
      if (x.find(R"("method":"titre")") == std::string::npos) m.push_back(x);
    return m;
  }
  std::vector<std::string> titres() const {
    std::vector<std::string> t;
    for (const auto& x : vue.messages)
      if (x.find(R"("method":"titre")") != std::string::npos) t.push_back(x);
    return t;
  }
  bool messagesRecus(size_t n) { return banc::tourner([&] { return messages().size() >= n; }); }

  banc::Vue vue;
};

TEST_F(NotificationPage, PermissionDemandeeAuNatif) {
  charger(true);
  // Dès le début du document, la page demande où elle en est.
  ASSERT_TRUE(messagesRecus(1));
  EXPECT_EQ(messages()[0], R"({"id":1,"method":"notifEtat","params":[]})");
  EXPECT_EQ(vue.executer("return Notification.permission;"), "default");
  repondre(1, "denied");
  ASSERT_TRUE(vue.attendre("Notification.permission === 'denied'"));
  // Refusée : une notification n'est pas postée, la page reçoit « error ».
  EXPECT_EQ(vue.executer(R"(
    return await new Promise(function (r) {
      var n = new Notification('T');
      n.onerror = function () { r('erreur'); };
      n.onshow = function () { r('montree'); };
    });)"),
            "erreur");
  EXPECT_EQ(messages().size(), 1u);
  // requestPermission : promesse et rappel reçoivent la réponse du natif.
  vue.executer("window.vu = []; Notification.requestPermission(function (p) { vu.push('rappel ' + p); })"
               ".then(function (p) { vu.push('promesse ' + p); });");
  ASSERT_TRUE(messagesRecus(2));
  EXPECT_EQ(messages()[1], R"({"id":2,"method":"notifDemander","params":[]})");
  repondre(2, "granted");
  ASSERT_TRUE(vue.attendre("vu.length === 2"));
  EXPECT_EQ(vue.executer("return vu;"), nlohmann::json::parse(R"(["rappel granted","promesse granted"])"));
  EXPECT_EQ(vue.executer("return Notification.permission;"), "granted");
  // Chaque message porte le secret du pont, comme les autres méthodes.
  for (const auto& j : vue.jetons) EXPECT_EQ(j.pont, ixo::jetonPont());
}

// L'utilisateur change d'avis dans le menu ixo : le natif le dit à la page, qui le voit sans
// rechargement ; rien d'autre que ces deux valeurs n'y entre.
TEST_F(NotificationPage, AvisChangeSansRechargement) {
  charger(true);
  ASSERT_TRUE(messagesRecus(1));
  repondre(1, "denied");
  ASSERT_TRUE(vue.attendre("Notification.permission === 'denied'"));
  vue.evaluer(ixo::scriptEtatNotifications(true));
  ASSERT_TRUE(vue.attendre("Notification.permission === 'granted'"));
  vue.executer("window.__ixoNotifEtat('default'); window.__ixoNotifEtat({});");
  EXPECT_EQ(vue.executer("return Notification.permission;"), "granted");
  vue.evaluer(ixo::scriptEtatNotifications(false));
  ASSERT_TRUE(vue.attendre("Notification.permission === 'denied'"));
  // Une page ne peut ni remplacer ni effacer ce point d'entrée.
  vue.executer("try { window.__ixoNotifEtat = function () {}; } catch (e) {} delete window.__ixoNotifEtat;");
  vue.evaluer(ixo::scriptEtatNotifications(true));
  ASSERT_TRUE(vue.attendre("Notification.permission === 'granted'"));
}

TEST_F(NotificationPage, MontreeCliqueeFermee) {
  charger(true);
  ASSERT_TRUE(messagesRecus(1));
  repondre(1, "granted");
  ASSERT_TRUE(vue.attendre("Notification.permission === 'granted'"));
  vue.executer(R"(
    window.vu = [];
    window.n = new Notification('Nouveau message', {body: 'Léa', tag: 'fil', silent: true,
                                                    icon: 'https://acme.ixo.example/i.png'});
    n.onshow = function () { vu.push('show'); };
    n.onclick = function (e) { vu.push('onclick ' + e.type); };
    n.addEventListener('click', function () { vu.push('click'); });
    n.onclose = function () { vu.push('close'); };)");
  ASSERT_TRUE(messagesRecus(2));
  EXPECT_EQ(messages()[1],
            R"({"id":0,"method":"notifMontrer","params":[1,"Nouveau message","Léa","fil","https://acme.ixo.example/i.png",true]})");
  ASSERT_TRUE(vue.attendre("vu.indexOf('show') >= 0"));
  // Le clic vient du natif par son numéro ; un numéro inconnu ne fait rien.
  vue.evaluer(ixo::scriptClicNotification(7));
  vue.evaluer(ixo::scriptClicNotification(1));
  ASSERT_TRUE(vue.attendre("vu.length >= 3"));
  EXPECT_EQ(vue.executer("return vu;"), nlohmann::json::parse(R"(["show","onclick click","click"])"));
  // close() : retirée une fois, « close » une fois.
  vue.executer("n.close(); n.close();");
  ASSERT_TRUE(messagesRecus(3));
  EXPECT_EQ(messages()[2], R"({"id":0,"method":"notifFermer","params":[1]})");
  EXPECT_EQ(vue.executer("return vu.filter(function (x) { return x === 'close'; }).length;"), 1);
  EXPECT_EQ(messages().size(), 3u);
}

TEST_F(NotificationPage, TitreSuivi) {
  charger(true);
  ASSERT_TRUE(banc::tourner([&] { return !titres().empty(); }));
  vue.executer("document.title = '(4) Boîte'; await null; document.title = '(4) Boîte';");
  vue.executer("document.title = '(5) Boîte';");
  ASSERT_TRUE(banc::tourner([&] { return titres().size() >= 3; }));
  // Une fois par changement : le titre vide du chargement, puis chaque nouveau titre.
  EXPECT_EQ(titres(), (std::vector<std::string>{R"({"id":0,"method":"titre","params":[""]})",
                                                R"({"id":0,"method":"titre","params":["(4) Boîte"]})",
                                                R"({"id":0,"method":"titre","params":["(5) Boîte"]})"}));
}

TEST_F(NotificationPage, CompteSurLIcone) {
  charger(false);
  vue.executer(R"(
    await navigator.setAppBadge(3);
    await navigator.setAppBadge();
    await navigator.setAppBadge(2.7);
    await navigator.clearAppBadge();
    window.refus = [];
    for (const v of [-1, NaN, Infinity, 2 ** 53]) {
      try { await navigator.setAppBadge(v); } catch (e) { refus.push(e instanceof TypeError); }
    })");
  ASSERT_TRUE(messagesRecus(4));
  const std::vector<std::string> attendus = {
      R"({"id":0,"method":"badge","params":[3]})",
      R"({"id":0,"method":"badge","params":[]})",
      R"({"id":0,"method":"badge","params":[2]})",
      R"({"id":0,"method":"badge","params":[0]})",
  };
  EXPECT_EQ(vue.messages, attendus);  // ni notifEtat (WebKitGTK a Notification), ni valeur refusée
  EXPECT_EQ(vue.executer("return refus;"), nlohmann::json::parse("[true,true,true,true]"));
  // Sous WebKitGTK, Notification reste celui du moteur.
  EXPECT_EQ(vue.executer("return typeof window.__ixoNotifClic;"), "function");
  EXPECT_EQ(vue.executer("return Object.getOwnPropertyDescriptor(window, 'Notification').value.toString()"
                         ".indexOf('[native code]') >= 0;"),
            true);
}

}  // namespace
