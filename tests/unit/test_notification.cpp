#include "common/notification.h"

#include <gtest/gtest.h>

#include "common/config.h"
#include "common/repartiteur.h"
#include "common/jeton.h"
#include "common/domaine.h"
#include "test_config_outils.h"

namespace ixo {
void PrintTo(const ElementNotifications& e, std::ostream* o) {
  *o << "{\"" << e.titre << "\", actif=" << e.actif << ", coché=" << e.coche << "}";
}
}  // namespace ixo

namespace {

using ixo::Badge;
using ixo::DecisionNotifications;
using ixo::RegistreNotifications;
using namespace std::chrono_literals;

// Built as a std::string so that "acme." + d below is a string concatenation. Note the two
// spellings in the tables: "acme." + d is a host of the service, while "acme" + d, without the
// dot, is a different domain that merely ends with the same letters.
const std::string d(ixo::domaineService);

TEST(Notifications, QuiPeutDemander) {
  struct Cas {
    std::string adresse;
    std::optional<bool> retenue;
    bool service;
    DecisionNotifications attendu;
  };
  const Cas cas[] = {
      {"https://acme." + d + "/", std::nullopt, true, DecisionNotifications::demander},
      {"HTTPS://ACME." + d + "/", std::nullopt, true, DecisionNotifications::demander},
      {"https://acme." + d + "/", true, true, DecisionNotifications::accorder},
      {"https://acme." + d + "/", false, true, DecisionNotifications::refuser},
      // Hors de l'instance : refus sans question, même avec une réponse retenue par erreur.
      {"https://evil." + d + "/", std::nullopt, true, DecisionNotifications::refuser},
      {"https://evil." + d + "/", true, true, DecisionNotifications::refuser},
      {"https://" + d + "/", std::nullopt, true, DecisionNotifications::refuser},
      {"http://acme." + d + "/", std::nullopt, true, DecisionNotifications::refuser},
      {"https://ailleurs.example/", true, true, DecisionNotifications::refuser},
      {"https://acme" + d + "/", std::nullopt, true, DecisionNotifications::refuser},
      {"about:blank", std::nullopt, true, DecisionNotifications::refuser},
      // Pas de service de notifications : « denied », ni question ni attente.
      {"https://acme." + d + "/", std::nullopt, false, DecisionNotifications::refuser},
      {"https://acme." + d + "/", true, false, DecisionNotifications::refuser},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ixo::deciderNotifications(ixo::origineDe(c.adresse), "acme", c.retenue, c.service), c.attendu)
        << c.adresse << " retenue=" << (c.retenue ? int(*c.retenue) : -1) << " service=" << c.service;
}

TEST(Notifications, FichierDesReponses) {
  // Exact : l'ordre des hôtes, l'indentation et le saut final.
  EXPECT_EQ(ixo::encoderReponses({}), "{}\n");
  // Any change of key order, indentation or wording fails here, because the text is compared byte
  // for byte.
  EXPECT_EQ(ixo::encoderReponses({{"acme." + d, true}, {"beta." + d, false}}),
            "{\n  \"acme." + d + "\": \"autorisees\",\n  \"beta." + d + "\": \"refusees\"\n}\n");

  // Decoding never reports an error: text that can't be used gives an empty set of answers, which
  // has the same effect as having no answers.
  struct Cas {
    std::string texte;
    ixo::ReponsesNotifications attendu;
  };
  // Hosts come back in lower case, as the "ACME." entry shows. A bad entry costs just itself, so
  // "c." survives beside three rejected neighbours, whereas broken JSON loses everything: the last
  // case holds a complete pair but lacks its closing brace and yields nothing.
  const Cas cas[] = {
      {"{\"acme." + d + "\": \"autorisees\"}", {{"acme." + d, true}}},
      {"{\"ACME." + d + "\": \"refusees\"}", {{"acme." + d, false}}},
      // Valeurs inconnues, hôtes étrangers, types faux : ignorés un à un.
      {"{\"acme." + d + "\": true, \"x.example\": \"autorisees\", \"beta." + d + "\": \"oui\", \"c." + d +
           "\": \"refusees\"}",
       {{"c." + d, false}}},
      {"[1,2]", {}},
      {"pas du json", {}},
      {"", {}},
      {"{\"acme." + d + "\": \"autorisees\"", {}},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::decoderReponses(c.texte), c.attendu) << c.texte;
}

TEST(Notifications, ReponsesRetenuesAcoteDeConfig) {
  // Needed before the first path is requested. The file count at the end also relies on the
  // application folder holding nothing but what this test puts there.
  essai::Environnement env;
  const std::string dossier = ixo::dossierAppli();
  // The uneven spacing is deliberate: parsing this text and writing it out again would normalise
  // it, so the byte comparison further down would notice a rewrite as well as a changed value.
  const std::string configAvant = "{\n  \"last\": \"acme\",\n  \"recents\": [\"acme\"] , \"autre\": 1}";
  essai::ecrire(ixo::joindreChemin(dossier, "config.json"), configAvant);

  // No answer is nullopt and not false; mixing them up would turn a question that was never asked
  // into a refusal.
  EXPECT_EQ(ixo::reponseRetenue("acme." + d), std::nullopt);
  EXPECT_TRUE(ixo::retenirReponse("acme." + d, true));
  EXPECT_TRUE(ixo::retenirReponse("Beta." + d, false));
  // The false return tells the caller that nothing was written, and the lookup below confirms it.
  EXPECT_FALSE(ixo::retenirReponse("ailleurs.example", true));  // jamais retenu
  // Stored under "acme." and found under "ACME."; the next line does the reverse, with "Beta." on
  // writing and "beta." on reading.
  EXPECT_EQ(ixo::reponseRetenue("ACME." + d), std::optional<bool>(true));
  EXPECT_EQ(ixo::reponseRetenue("beta." + d), std::optional<bool>(false));
  EXPECT_EQ(ixo::reponseRetenue("ailleurs.example"), std::nullopt);
  // Changer d'avis remplace l'ancienne réponse.
  EXPECT_TRUE(ixo::retenirReponse("acme." + d, false));
  EXPECT_EQ(ixo::reponseRetenue("acme." + d), std::optional<bool>(false));

  // One entry per host remains after four successful or attempted writes and one change of mind:
  // acme has gone from yes to no, beta is in lower case, and the foreign host is absent.
  EXPECT_EQ(essai::lire(ixo::fichierNotifications()),
            "{\n  \"acme." + d + "\": \"refusees\",\n  \"beta." + d + "\": \"refusees\"\n}\n");
  EXPECT_EQ(ixo::fichierNotifications(), ixo::joindreChemin(dossier, "notifications.json"));
  // config.json n'est jamais touché.
  EXPECT_EQ(essai::lire(ixo::joindreChemin(dossier, "config.json")), configAvant);
  // Pas de fichier temporaire laissé à côté.
  size_t fichiers = 0;
  // Counts entries without using them, hence the attribute. The two expected are config.json and
  // notifications.json.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dossier)) ++fichiers;
  EXPECT_EQ(fichiers, 2u);
}

TEST(Notifications, FichierAbimeReposeLaQuestion) {
  essai::Environnement env;
  // The text stops in the middle of the value, as after an interrupted write. The unreadable file
  // must neither yield an answer nor prevent the next one from being saved.
  essai::ecrire(ixo::fichierNotifications(), "{\"acme." + d + "\": \"autor");
  EXPECT_EQ(ixo::reponseRetenue("acme." + d), std::nullopt);
  // Saving starts again from an empty set, since nothing could be decoded from the damaged file.
  EXPECT_TRUE(ixo::retenirReponse("beta." + d, true));
  EXPECT_EQ(ixo::reponseRetenue("beta." + d), std::optional<bool>(true));
  // Démesuré : pas lu du tout.
  essai::ecrire(ixo::fichierNotifications(),
                "{\"acme." + d + "\": \"autorisees\"" + std::string(100 * 1024, ' ') + "}");
  // Spaces before the closing brace are valid JSON, so this text would give a yes if it were
  // parsed. The nullopt therefore comes from its size, just over 100 KiB, and not from its syntax.
  EXPECT_EQ(ixo::reponseRetenue("acme." + d), std::nullopt);
}

TEST(Notifications, Titres) {
  struct Cas {
    std::string hote, titre, attendu;
  };
  const Cas cas[] = {
      {"acme." + d, "Nouveau message", "acme — Nouveau message"},
      {"ACME." + d, "", "acme"},
      {"equipe-nord." + d, "Rappel", "equipe-nord — Rappel"},
      {d, "Accueil", d + " — Accueil"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::titreNotification(c.hote, c.titre), c.attendu) << c.hote;
  // Un titre démesuré est coupé sur un caractère entier, suivi de « … ».
  const std::string long_ = std::string(300, 'e') + "é";
  const std::string t = ixo::titreNotification("acme." + d, long_);
  EXPECT_LE(t.size(), ixo::titreNotificationMax);
  EXPECT_TRUE(t.ends_with("…"));
  EXPECT_TRUE(t.starts_with("acme — eee"));
  EXPECT_EQ(ixo::borner("aé", 2), "");  // ni « a » + moitié de « é », ni « … » qui ne tient pas
  EXPECT_EQ(ixo::borner("aéaé", 5), "a…");
  EXPECT_EQ(ixo::borner("aéaé", 6), "aéaé");
}

// La question dit où changer d’avis, et son titre n’est pas celui de la fenêtre (« ixo »).
TEST(Notifications, Question) {
  EXPECT_EQ(ixo::titreQuestionNotifications("ACME." + d), "Autoriser les notifications de « acme » ?");
  EXPECT_EQ(ixo::texteQuestionNotifications("acme." + d),
            "« acme » souhaite vous envoyer des notifications : nouveaux messages, mentions, rappels. "
            "Vous pourrez changer d’avis à tout moment : menu ixo, Notifications de « acme ».");
  // Le texte nomme l’élément tel que le menu le montre.
  const std::string texte = ixo::texteQuestionNotifications("equipe-nord." + d);
  EXPECT_NE(texte.find(ixo::elementNotifications("equipe-nord." + d, false).titre), std::string::npos);
}

TEST(Notifications, ElementDuMenu) {
  struct Cas {
    const char* nom;
    std::string hote;
    std::optional<bool> retenue;
    ixo::ElementNotifications attendu;
  };
  const ixo::ElementNotifications grise{"Notifications", false, false};
  const Cas cas[] = {
      {"accueil", "", std::nullopt, grise},
      {"accueil, même avec une réponse", "", true, grise},
      {"hors du service", "ailleurs.example", true, grise},
      {"sans réponse", "acme." + d, std::nullopt, {"Notifications de « acme »", true, false}},
      {"refusées", "acme." + d, false, {"Notifications de « acme »", true, false}},
      {"autorisées", "acme." + d, true, {"Notifications de « acme »", true, true}},
      {"majuscules", "Equipe-Nord." + d, true, {"Notifications de « equipe-nord »", true, true}},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::elementNotifications(c.hote, c.retenue), c.attendu) << c.nom;
  // Choisir l’élément : autorisées, sauf si elles l’étaient ; un refus se lève ainsi.
  EXPECT_TRUE(ixo::reponseBasculee(std::nullopt));
  EXPECT_TRUE(ixo::reponseBasculee(false));
  EXPECT_FALSE(ixo::reponseBasculee(true));
  EXPECT_EQ(ixo::scriptEtatNotifications(true), "window.__ixoNotifEtat&&window.__ixoNotifEtat(\"granted\")");
  EXPECT_EQ(ixo::scriptEtatNotifications(false), "window.__ixoNotifEtat&&window.__ixoNotifEtat(\"denied\")");
}

TEST(Notifications, RemplacementParTag) {
  // Entries are matched by host and tag together. The view that posts is not part of the key, but
  // it is remembered, along with the page's own number, so that a click can be sent back.
  RegistreNotifications r;
  // The clock value is passed in by the caller, which lets the tests move time forward without
  // waiting.
  const auto t0 = RegistreNotifications::Horloge::time_point{};
  // The arguments are the time, the source view, the host, the tag and the number the page gave to
  // its notification.
  const auto a = r.ajouter(t0, 1, "acme." + d, "fil-12", 1);
  const auto b = r.ajouter(t0, 1, "acme." + d, "fil-13", 2);
  const auto c = r.ajouter(t0, 2, "ACME." + d, "fil-12", 3);  // même hôte, autre vue : remplace
  const auto e = r.ajouter(t0, 1, "beta." + d, "fil-12", 4);  // autre hôte : ne remplace pas
  const auto f = r.ajouter(t0, 1, "acme." + d, "", 5);
  const auto g = r.ajouter(t0, 1, "acme." + d, "", 6);  // sans tag : jamais de remplacement
  // An empty result means the addition was refused. The check must stop the test here, since
  // everything below dereferences these six values.
  ASSERT_TRUE(a && b && c && e && f && g);
  EXPECT_FALSE(a->remplace);
  EXPECT_FALSE(b->remplace);
  EXPECT_TRUE(c->remplace);
  // Keeping the same id is what makes it a replacement: the notification already on screen is
  // updated instead of a second one being added.
  EXPECT_EQ(c->id, a->id);
  EXPECT_NE(b->id, a->id);
  EXPECT_FALSE(e->remplace);
  EXPECT_NE(e->id, a->id);
  EXPECT_FALSE(g->remplace);
  EXPECT_NE(f->id, g->id);
  // Six additions but five entries, because the third took the place of the first.
  EXPECT_EQ(r.taille(), 5u);
  // Le clic va à la page qui a posté en dernier sous ce tag.
  EXPECT_EQ(r.trouver(a->id)->source, 2u);
  EXPECT_EQ(r.trouver(a->id)->page, 3u);
  // The reverse lookup follows the replacement: source 2 with page 3 now leads to the id, while
  // the pair (1, 1) that created it leads nowhere.
  EXPECT_EQ(r.idDe(2, 3), a->id);
  EXPECT_EQ(r.idDe(1, 1), "");
  r.retirer(b->id);
  EXPECT_FALSE(r.trouver(b->id));
  // Ids come back in the order they were added. The first id is not among them: it was created by
  // source 1 but has belonged to source 2 since the replacement, so it is the one entry left.
  EXPECT_EQ(r.retirerSource(1), (std::vector<std::string>{e->id, f->id, g->id}));
  EXPECT_EQ(r.taille(), 1u);
}

// Two separate limits: a rate per source, which refuses the addition, and a total of live entries,
// which accepts the addition but pushes out older ones.
TEST(Notifications, Plafonds) {
  RegistreNotifications r;
  auto t = RegistreNotifications::Horloge::time_point{};
  std::vector<std::string> ids;
  // Une rafale par source : la onzième dans les dix secondes est refusée, une autre source non.
  for (size_t i = 0; i < RegistreNotifications::rafaleMax; ++i) {
    // Empty tags keep these additions from replacing one another, so each one counts as a new
    // entry.
    auto a = r.ajouter(t, 1, "acme." + d, "", i);
    ASSERT_TRUE(a) << i;
    ids.push_back(a->id);
  }
  // At 9 s the whole burst is still inside the window. Two lines below, at exactly 10 s, it has
  // left it and the source may post again.
  EXPECT_FALSE(r.ajouter(t + 9s, 1, "acme." + d, "", 99));
  EXPECT_TRUE(r.ajouter(t, 2, "acme." + d, "", 99));
  EXPECT_TRUE(r.ajouter(t + 10s, 1, "acme." + d, "", 100));
  // Vivantes : au-delà du plafond, les plus anciennes sont à retirer, dans l'ordre.
  std::vector<std::string> retirees;
  // With bursts of ten, 12 entries are accepted before this loop and 30 within it. The waves are
  // 20 s apart so that the rate limit never interferes and just the total matters.
  for (int vague = 0; vague < 3; ++vague) {
    t += 20s;
    for (size_t i = 0; i < RegistreNotifications::rafaleMax; ++i) {
      auto a = r.ajouter(t, 1, "acme." + d, "", 1000 + i);
      ASSERT_TRUE(a);
      // Evicted ids are gathered only here. The prefix comparison below thus also requires that
      // nothing was evicted during the first burst.
      retirees.insert(retirees.end(), a->retirees.begin(), a->retirees.end());
    }
  }
  EXPECT_EQ(r.taille(), RegistreNotifications::vivantesMax);
  ASSERT_GE(retirees.size(), ids.size());
  // Compares only the start of the list: the first entries evicted must be the first burst, in the
  // order it was added.
  EXPECT_EQ(std::vector<std::string>(retirees.begin(), retirees.begin() + ids.size()), ids);
  // The registry has already forgotten these entries when it returns their ids, so the caller has
  // nothing further to remove from it.
  for (const auto& id : retirees) EXPECT_FALSE(r.trouver(id)) << id;
}

TEST(Notifications, BadgeDeLaPage) {
  struct Cas {
    // Each parameter is raw JSON text, which is why the string "3" appears with its own quotes and
    // is rejected.
    std::vector<std::string> params;
    // nullopt means the call is to be ignored, unlike Badge{false, 0}, which is a valid request to
    // clear the badge.
    std::optional<Badge> attendu;
  };
  // No argument or null asks for a plain dot, and a number must be whole and not negative; 7.0
  // qualifies, 1.5 does not. Large values are lowered to badgeMax up to 9007199254740991, that is
  // 2^53 - 1, and the next integer is refused instead of lowered.
  const Cas cas[] = {
      {{}, Badge{true, 0}},
      {{"null"}, Badge{true, 0}},
      {{"0"}, Badge{false, 0}},
      {{"7"}, Badge{false, 7}},
      {{"7.0"}, Badge{false, 7}},
      {{"123456789"}, Badge{false, ixo::badgeMax}},
      {{"9007199254740991"}, Badge{false, ixo::badgeMax}},
      {{"9007199254740992"}, std::nullopt},
      {{"-1"}, std::nullopt},
      {{"1.5"}, std::nullopt},
      {{"\"3\""}, std::nullopt},
      {{"[3]"}, std::nullopt},
      {{"true"}, std::nullopt},
  };
  for (const auto& c : cas) {
    const auto b = ixo::decoderBadge(c.params);
    // The empty parameter list has no first element to print, so the message tests for it before
    // indexing.
    EXPECT_EQ(b.has_value(), c.attendu.has_value()) << (c.params.empty() ? "()" : c.params[0]);
    if (b && c.attendu) {
      EXPECT_EQ(*b, *c.attendu) << c.params[0];
    }
  }
}

TEST(Notifications, CompteDuTitre) {
  struct Cas {
    std::string titre;
    uint64_t attendu;
  };
  // The count is read only at the start of the title, after optional spaces, and needs digits, an
  // optional "+" and the closing parenthesis. Anything else gives 0, as in "Boîte (3)" or "(3
  // Boîte". A very long number is capped at badgeMax.
  const Cas cas[] = {
      {"(3) Boîte de réception", 3},
      {"  (12) Discussions", 12},
      {"(99+) Messages", 99},
      {"(0) Rien", 0},
      {"Boîte (3)", 0},
      {"() vide", 0},
      {"(3 Boîte", 0},
      {"(a) Boîte", 0},
      {"(-2) Boîte", 0},
      {"(12345678901234567890) trop", ixo::badgeMax},
      {"", 0},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::compteTitre(c.titre), c.attendu) << c.titre;

  // L'API l'emporte sur le titre dès que la page s'en sert, même pour effacer.
  EXPECT_EQ(ixo::badgeAffiche(std::nullopt, "(4) acme"), (Badge{false, 4}));
  // An explicit zero from the page is not the same as nullopt: it hides the 4 found in the title,
  // where nullopt would let it show.
  EXPECT_EQ(ixo::badgeAffiche(Badge{false, 0}, "(4) acme"), (Badge{false, 0}));
  EXPECT_EQ(ixo::badgeAffiche(Badge{false, 2}, "(4) acme"), (Badge{false, 2}));
  EXPECT_EQ(ixo::texteBadge({false, 0}), "");
  EXPECT_EQ(ixo::texteBadge({true, 0}), "•");
  EXPECT_EQ(ixo::texteBadge({false, 42}), "42");
}

}  // namespace

namespace {

// Ce que le répartiteur a demandé à la coquille, pour chaque méthode nouvelle.
struct Appels {
  std::vector<Badge> badges;
  std::vector<std::pair<uint64_t, std::string>> scripts;  // source (0 : vue principale), script
  std::vector<std::string> questions;
  // Source view, then the notification as it reaches the shell, after its texts have been limited
  // and its icon filtered.
  std::vector<std::pair<uint64_t, ixo::NotificationPage>> montrees;
  // Source view, then the page's own number for the notification.
  std::vector<std::pair<uint64_t, uint64_t>> fermees;
  // Holds the pending answer to the latest question: true, false, or nullopt when notifications
  // are unavailable. It is empty until a question has been asked, and calling it then would throw.
  std::function<void(std::optional<bool>)> reponse;
};

ixo::Coquille coquilleNotif(Appels& a) {
  ixo::Coquille c;
  c.vue.evalJS = [&a](const std::string& s) { a.scripts.emplace_back(0, s); };
  c.notifications = ixo::Coquille::Notifications{
      .evalDans = [&a](uint64_t source, const std::string& s) { a.scripts.emplace_back(source, s); },
      .demander =
          [&a](const std::string& hote, std::function<void(std::optional<bool>)> r) {
            a.questions.push_back(hote);
            a.reponse = std::move(r);
          },
      .montrer = [&a](uint64_t s, const ixo::NotificationPage& n) { a.montrees.emplace_back(s, n); },
      .fermer = [&a](uint64_t s, uint64_t p) { a.fermees.emplace_back(s, p); },
  };
  c.compte = ixo::Coquille::Compte{.montrerBadge = [&a](const Badge& b) { a.badges.push_back(b); },
                                   .titreDocument = nullptr};
  return c;
}

// The params text is inserted as is and must already be a JSON array. With "notifFermer", "[9]"
// and jeton false, the result is {"id":5,"method":"notifFermer","params":[9]}.
std::string corps(const std::string& methode, const std::string& params, bool jeton = true, int id = 5) {
  return "{\"id\":" + std::to_string(id) + ",\"method\":\"" + methode + "\",\"params\":" + params +
         (jeton ? ",\"jeton\":\"" + ixo::jetonPont() + "\"" : "") + "}";
}

// Un message d'une page, l'instance de l'utilisateur étant instance. Comme sous macOS, WebKit
// dit qui poste ; sous Linux (identifie faux), seul le secret du pont prouve la vue principale.
void envoyer(const ixo::Coquille& c, bool principale, const std::string& adresse, const std::string& texte,
             bool identifie = true, const std::string& instance = "acme") {
  ixo::EtatVue etat;
  etat.instance = instance;
  ixo::Expediteur e;
  e.identifie = identifie;
  e.vuePrincipale = principale;
  e.source = principale ? 0 : 7;
  e.origine = ixo::origineDe(adresse);
  ixo::recevoirMessage(c, etat, e, texte);
}

TEST(NotificationsPont, BadgeEtTitreSeulementDuDocumentDeLInstance) {
  struct Cas {
    bool principale, jeton, identifie;
    std::string adresse, params;
    std::vector<Badge> attendu;
  };
  const std::string acme = "https://acme." + d + "/";
  const Cas cas[] = {
      {true, true, false, acme, "[3]", {{false, 3}}},
      {true, true, false, acme, "[]", {{true, 0}}},
      {true, true, false, acme, "[0]", {{false, 0}}},
      {true, true, false, acme, "[-3]", {}},
      {true, false, false, acme, "[3]", {}},          // Linux, sans secret : un cadre intérieur
      {true, false, true, acme, "[3]", {{false, 3}}},  // macOS : WebKit dit lui-même qui poste
      {false, true, true, acme, "[3]", {}},           // surgissante
      {true, true, false, "https://evil." + d + "/", "[3]", {}},  // une autre instance
      {true, true, false, "https://ailleurs.example/", "[3]", {}},
      {true, true, false, "http://acme." + d + "/", "[3]", {}},
  };
  for (const auto& c : cas) {
    Appels a;
    std::vector<std::string> titres;
    auto coquille = coquilleNotif(a);
    coquille.compte->titreDocument = [&](const std::string& t) { titres.push_back(t); };
    envoyer(coquille, c.principale, c.adresse, corps("badge", c.params, c.jeton), c.identifie);
    envoyer(coquille, c.principale, c.adresse, corps("titre", "[\"(3) Boîte\"]", c.jeton), c.identifie);
    const std::string quoi = std::to_string(c.principale) + std::to_string(c.jeton) + c.adresse + c.params;
    EXPECT_EQ(a.badges, c.attendu) << quoi;
    // Le titre suit la même autorité que le compte (la ligne « [-3] » est autorisée, mais son
    // compte est refusé).
    const bool autorise = !c.attendu.empty() || c.params == "[-3]";
    EXPECT_EQ(titres, autorise ? std::vector<std::string>{"(3) Boîte"} : std::vector<std::string>{}) << quoi;
  }
}

TEST(NotificationsPont, DemandeQuestionReponseRetenue) {
  essai::Environnement env;
  Appels a;
  const auto c = coquilleNotif(a);
  // Surgissante du service : la question est posée, la réponse lui revient à elle seule.
  envoyer(c, false, "https://acme." + d + "/", corps("notifEtat", "[]", false, 4));
  envoyer(c, false, "https://acme." + d + "/", corps("notifDemander", "[]", false));
  ASSERT_EQ(a.questions, (std::vector<std::string>{"acme." + d}));
  // Avant le oui, rien ne se montre.
  envoyer(c, false, "https://acme." + d + "/", corps("notifMontrer", "[1,\"t\",\"c\"]"));
  EXPECT_TRUE(a.montrees.empty());
  a.reponse(true);
  EXPECT_EQ(a.scripts, (std::vector<std::pair<uint64_t, std::string>>{
                           {7, "window.__ixo&&window.__ixo.res(4,true,\"default\")"},
                           {7, "window.__ixo&&window.__ixo.res(5,true,\"granted\")"}}));
  EXPECT_EQ(ixo::reponseRetenue("acme." + d), std::optional<bool>(true));
  // Ensuite, sans question, et la notification passe avec ses textes bornés.
  envoyer(c, true, "https://acme." + d + "/", corps("notifDemander", "[]", false, 6));
  EXPECT_EQ(a.questions.size(), 1u);
  EXPECT_EQ(a.scripts.back(), (std::pair<uint64_t, std::string>{0, "window.__ixo&&window.__ixo.res(6,true,\"granted\")"}));
  envoyer(c, false, "https://acme." + d + "/",
          corps("notifMontrer",
                "[9,\"Titre\",\"" + std::string(5000, 'x') + "\",\"fil\",\"https://acme." + d + "/i.png\",true]"));
  envoyer(c, false, "https://acme." + d + "/", corps("notifMontrer", "[10,\"A\",\"B\",\"\",\"http://x/i.png\"]"));
  envoyer(c, false, "https://acme." + d + "/", corps("notifMontrer", "[\"11\",\"A\"]"));
  envoyer(c, false, "https://acme." + d + "/", corps("notifFermer", "[9]"));
  ASSERT_EQ(a.montrees.size(), 2u);
  const auto& n = a.montrees[0].second;
  EXPECT_EQ(a.montrees[0].first, 7u);
  EXPECT_EQ(n.page, 9u);
  EXPECT_EQ(n.titre, "Titre");
  EXPECT_LE(n.corps.size(), ixo::corpsNotificationMax);
  EXPECT_EQ(n.tag, "fil");
  EXPECT_EQ(n.icone, "https://acme." + d + "/i.png");
  EXPECT_TRUE(n.silencieux);
  EXPECT_EQ(a.montrees[1].second.icone, "");  // icône en clair : pas suivie
  EXPECT_FALSE(a.montrees[1].second.silencieux);
  EXPECT_EQ(a.fermees, (std::vector<std::pair<uint64_t, uint64_t>>{{7, 9}}));
}

TEST(NotificationsPont, PagesEtrangeresEtRefus) {
  essai::Environnement env;
  Appels a;
  const auto c = coquilleNotif(a);
  // Autre origine, une autre instance comprise : ni question, ni réponse, ni notification,
  // même après un oui retenu pour son hôte ou pour acme.
  ASSERT_TRUE(ixo::retenirReponse("acme." + d, true));
  ASSERT_TRUE(ixo::retenirReponse("evil." + d, true));
  for (const std::string& adresse : std::vector<std::string>{"https://ailleurs.example/", "http://acme." + d + "/",
                                                              "about:blank", "https://evil." + d + "/",
                                                              "https://acme." + d + ":8443/"}) {
    for (const char* m : {"notifEtat", "notifDemander"}) envoyer(c, false, adresse, corps(m, "[]"));
    envoyer(c, true, adresse, corps("notifMontrer", "[1,\"t\"]"));
  }
  EXPECT_TRUE(a.questions.empty());
  EXPECT_TRUE(a.scripts.empty());
  EXPECT_TRUE(a.montrees.empty());
  // Un non : retenu, rien ne se montre, la page l'apprend sans seconde question.
  const std::string beta = "https://beta." + d + "/";
  envoyer(c, true, beta, corps("notifDemander", "[]"), true, "beta");
  ASSERT_EQ(a.questions.size(), 1u);
  a.reponse(false);
  envoyer(c, true, beta, corps("notifDemander", "[]", true, 8), true, "beta");
  envoyer(c, true, beta, corps("notifMontrer", "[1,\"t\"]"), true, "beta");
  EXPECT_EQ(a.questions.size(), 1u);
  EXPECT_TRUE(a.montrees.empty());
  EXPECT_EQ(a.scripts.back().second, "window.__ixo&&window.__ixo.res(8,true,\"denied\")");
  // Sans service de notifications : refus, rien de retenu, la question reviendra.
  envoyer(c, true, "https://gamma." + d + "/", corps("notifDemander", "[]", true, 9), true, "gamma");
  ASSERT_EQ(a.questions.size(), 2u);
  a.reponse(std::nullopt);
  EXPECT_EQ(a.scripts.back().second, "window.__ixo&&window.__ixo.res(9,true,\"denied\")");
  EXPECT_EQ(ixo::reponseRetenue("gamma." + d), std::nullopt);
  // Une surgissante ne fait rien d'autre que des notifications, même avec le secret.
  bool accueil = false;
  auto c2 = c;
  c2.vue.afficherAccueil = [&] { accueil = true; };
  envoyer(c2, false, "https://acme." + d + "/", corps("changer", "[]"));
  EXPECT_FALSE(accueil);
  envoyer(c2, true, "https://acme." + d + "/", corps("changer", "[]"));
  EXPECT_TRUE(accueil);
}

}  // namespace
