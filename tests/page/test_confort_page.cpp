// Nos pages pour chacun : claires ou sombres comme le bureau, et sur-le-champ quand il change ;
// immobiles quand il demande moins de mouvement ; sans aucune violation pour le moteur
// d'accessibilité (axe-core, chargé dans la page du vrai WebKit).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/accueil.h"
#include "common/echec.h"
#include "common/json_texte.h"
#include "common/pont.h"
#include "tests/page/banc.h"
#include "tests/page/natif.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

enum class Page { accueilVide, accueilErreur, accueilRecents, erreurServeur, erreurCertificat, erreurArret, notice, astuce };

struct Cas {
  const char* nom;
  Page page;
  bool sombre;
};

std::string nomCas(const ::testing::TestParamInfo<Cas>& i) { return i.param.nom; }

const std::string pageSimple = "<!doctype html><html><body><p>page</p></body></html>";

class PagesIxo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banc::initialiser(); }
  void TearDown() override { banc::apparence(false); }

  void montrer(Page p) {
    switch (p) {
      case Page::accueilRecents:
        natif.ecrireReglages(R"({"last":"beta","recents":["beta","gamma"]})");
        [[fallthrough]];
      case Page::accueilVide:
      case Page::accueilErreur: {
        const size_t avant = vue.messages.size();
        ASSERT_TRUE(vue.charger(natif.accueil()));
        ASSERT_TRUE(banc::tourner([&] { return vue.messages.size() > avant; }));
        vue.executer("await null;");
        if (p == Page::accueilErreur) {
          vue.executer("const n = document.getElementById('n'); n.focus(); n.value = 'www';"
                       " n.dispatchEvent(new InputEvent('input', { bubbles: true }));"
                       " document.getElementById('f').requestSubmit();");
          ASSERT_TRUE(vue.attendre("document.getElementById('m').textContent"));
        }
        if (p == Page::accueilRecents) {
          ASSERT_TRUE(vue.attendre("document.querySelectorAll('#chips .chip').length === 2"));
        }
        return;
      }
      case Page::erreurServeur:
        ASSERT_TRUE(vue.charger(ixo::pageErreur(
            ixo::etatEchec("https://acme.ixo.example/page2", "g-io-error-quark", 39,
                           "Could not connect to acme.ixo.example: Connection refused", 4s),
            jeton, true)));
        return;
      case Page::erreurCertificat:
        ASSERT_TRUE(vue.charger(ixo::pageErreur(
            ixo::etatEchec("https://acme.ixo.example/", "g-tls-error-quark", 2, "Unacceptable TLS certificate", 4s),
            jeton, true)));
        return;
      case Page::erreurArret: {
        ixo::EtatPageErreur e;
        e.genre = ixo::EtatPageErreur::Genre::arret;
        e.adresse = "https://acme.ixo.example/tableau";
        e.memoire = true;
        ASSERT_TRUE(vue.charger(ixo::pageErreur(e, jeton, true)));
        return;
      }
      case Page::notice:
        ASSERT_TRUE(vue.charger(pageSimple));
        vue.evalJS(ixo::scriptNoticeSucces("Fichier enregistré dans Téléchargements", "rapport.pdf",
                                           "Afficher dans le dossier"));
        ASSERT_TRUE(vue.attendre("document.getElementById('__ixo_toast')"));
        return;
      case Page::astuce:
        vue.ajouterScriptFin(ixo::scriptBulle("Gardez ixo dans le Dock", "Un clic droit, puis <b>Garder</b>."), false);
        ASSERT_TRUE(vue.charger(pageSimple));
        ASSERT_TRUE(vue.attendre("document.getElementById('__ixo_bulle')"));
        return;
    }
  }

  void capturer(const std::string& nom) { EXPECT_TRUE(vue.capturerPosee("captures/" + nom + ".png")) << nom; }

  bool sombreVu() { return vue.executer("return matchMedia('(prefers-color-scheme: dark)').matches;") == true; }

  const std::string jeton = "0123456789abcdef0123456789abcdef";
  const std::string page = ixo::pageAccueil(ixo::raccourciMac);
  banc::Vue vue;
  banc::Natif natif{vue, page};
};

// ------------------------------------------------------------------ clair et sombre

class Apparence : public PagesIxo, public ::testing::WithParamInterface<Cas> {};

// Les couleurs attendues de chaque palette, écrites ici et non relues de la feuille de style.
json palette(bool sombre) {
  return sombre ? json{{"fond", "rgb(10, 15, 31)"}, {"carte", "rgb(19, 26, 48)"}, {"titre", "rgb(238, 241, 251)"},
                       {"schema", true}}
                : json{{"fond", "rgb(245, 247, 252)"}, {"carte", "rgb(255, 255, 255)"}, {"titre", "rgb(13, 22, 51)"},
                       {"schema", false}};
}

TEST_P(Apparence, PaletteDuBureau) {
  const Cas& c = GetParam();
  banc::apparence(c.sombre);
  montrer(c.page);
  ASSERT_TRUE(vue.attendre(std::string(c.sombre ? "" : "!") + "matchMedia('(prefers-color-scheme: dark)').matches"));
  if (c.page == Page::notice || c.page == Page::astuce) {
    const std::string id = c.page == Page::notice ? "__ixo_toast" : "__ixo_bulle";
    EXPECT_EQ(vue.executer("const b = document.getElementById('" + id +
                           "'), s = getComputedStyle(b);"
                           " return [s.backgroundColor, s.color, s.outlineStyle];"),
              c.sombre ? json::parse(R"j(["rgb(30, 39, 69)","rgb(255, 255, 255)","solid"])j")
                       : json::parse(R"j(["rgb(13, 22, 51)","rgb(255, 255, 255)","none"])j"));
  } else {
    EXPECT_EQ(vue.executer(R"(
      const s = e => getComputedStyle(document.querySelector(e));
      return { fond: s('body').backgroundColor, carte: s('.card').backgroundColor, titre: s('h1').color,
               schema: matchMedia('(prefers-color-scheme: dark)').matches };)"),
              palette(c.sombre));
  }
  // Le logo reste lisible sur la carte sombre : éclairci, jamais inversé.
  if (c.page == Page::accueilVide) {
    EXPECT_EQ(vue.executer("return getComputedStyle(document.querySelector('.logo')).filter;"),
              c.sombre ? "brightness(1.6) saturate(1.15)" : "none");
  }
  // La ligne d'erreur garde son contraste sur l'une et l'autre carte.
  if (c.page == Page::accueilErreur) {
    EXPECT_EQ(vue.executer("return getComputedStyle(document.getElementById('m')).color;"),
              c.sombre ? "rgb(255, 128, 173)" : "rgb(196, 15, 87)");
  }
  capturer(std::string("confort-") + c.nom);
}

const Cas tousLesCas[] = {
    {"AccueilVideClair", Page::accueilVide, false},         {"AccueilVideSombre", Page::accueilVide, true},
    {"AccueilErreurClair", Page::accueilErreur, false},     {"AccueilErreurSombre", Page::accueilErreur, true},
    {"AccueilRecentsClair", Page::accueilRecents, false},   {"AccueilRecentsSombre", Page::accueilRecents, true},
    {"ErreurServeurClair", Page::erreurServeur, false},     {"ErreurServeurSombre", Page::erreurServeur, true},
    {"ErreurCertificatClair", Page::erreurCertificat, false}, {"ErreurCertificatSombre", Page::erreurCertificat, true},
    {"ErreurArretClair", Page::erreurArret, false},         {"ErreurArretSombre", Page::erreurArret, true},
    {"NoticeClair", Page::notice, false},                   {"NoticeSombre", Page::notice, true},
    {"AstuceClair", Page::astuce, false},                   {"AstuceSombre", Page::astuce, true},
};
INSTANTIATE_TEST_SUITE_P(Pages, Apparence, ::testing::ValuesIn(tousLesCas), nomCas);

// Le bureau passe au sombre pendant que la page est là : elle le suit sans se recharger, et la
// notice montrée aussi ; puis retour au clair.
TEST_F(PagesIxo, SuitLeBureauSansRecharger) {
  montrer(Page::accueilVide);
  vue.executer("window.__marque = 1;");
  vue.evalJS(ixo::scriptNoticeSucces("Fichier enregistré dans Téléchargements", "a.pdf", ""));
  ASSERT_TRUE(vue.attendre("document.getElementById('__ixo_toast')"));
  const std::string lire = R"(return [getComputedStyle(document.body).backgroundColor,
    getComputedStyle(document.getElementById('__ixo_toast')).backgroundColor, window.__marque];)";
  EXPECT_EQ(vue.executer(lire), json::parse(R"j(["rgb(245, 247, 252)","rgb(13, 22, 51)",1])j"));
  banc::apparence(true);
  ASSERT_TRUE(vue.attendre("getComputedStyle(document.getElementById('__ixo_toast')).backgroundColor === 'rgb(30, 39, 69)'"));
  EXPECT_EQ(vue.executer(lire), json::parse(R"j(["rgb(10, 15, 31)","rgb(30, 39, 69)",1])j"));
  banc::apparence(false);
  ASSERT_TRUE(vue.attendre("getComputedStyle(document.getElementById('__ixo_toast')).backgroundColor === 'rgb(13, 22, 51)'"));
  EXPECT_EQ(vue.executer(lire), json::parse(R"j(["rgb(245, 247, 252)","rgb(13, 22, 51)",1])j"));
}

// ------------------------------------------------------------------ moins de mouvement

struct CasMouvement {
  const char* nom;
  bool moins;
  json animations;   // celles qui courent à l'ouverture de l'accueil
  std::string fondu; // la durée de transition du champ
  std::string roue;  // un tour de la roue du bouton occupé
};

class Mouvement : public PagesIxo, public ::testing::WithParamInterface<CasMouvement> {};

TEST_P(Mouvement, EntreeEtFondus) {
  const CasMouvement& c = GetParam();
  banc::apparence(false, c.moins);
  // Ouverte sans attendre la réponse des réglages : l'entrée de la carte dure 0,6 s.
  ASSERT_TRUE(vue.charger(natif.accueil()));
  EXPECT_EQ(vue.executer("return document.getAnimations().map(a => a.animationName);"), c.animations);
  EXPECT_EQ(vue.executer("return getComputedStyle(document.getElementById('fld')).transitionDuration;"), c.fondu);
  EXPECT_EQ(vue.executer("document.getElementById('b').classList.add('busy');"
                         " return getComputedStyle(document.querySelector('.spin')).animationDuration;"),
            c.roue);
  // Le fond ne bouge jamais : les disques n'ont ni animation ni transition.
  EXPECT_EQ(vue.executer("return Array.from(document.querySelectorAll('.disc'), d => d.getAnimations().length);"),
            json::parse("[0,0,0]"));
}

INSTANTIATE_TEST_SUITE_P(Bureau, Mouvement,
                         ::testing::Values(CasMouvement{"Normal", false, json{"entree"}, "0.2s, 0.2s", "0.7s"},
                                           CasMouvement{"Moins", true, json::array(), "0s", "2s"}),
                         [](const auto& i) { return std::string(i.param.nom); });

// ------------------------------------------------------------------ moteur d'accessibilité

std::string lireFichier(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Le rapport de contraste WCAG d'un élément contre le premier fond opaque de ses ancêtres.
constexpr const char* contraste = R"(
  const rvb = t => t.match(/[\d.]+/g).map(Number);
  const lum = c => { const [r, g, b] = c.slice(0, 3).map(v => { v /= 255;
    return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
  const contraste = el => {
    let f = el;
    while (f && (rvb(getComputedStyle(f).backgroundColor)[3] ?? 1) < 1) f = f.parentElement;
    const a = lum(rvb(getComputedStyle(el).color)), b = lum(rvb(getComputedStyle(f || document.body).backgroundColor));
    return Math.round((Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) * 100) / 100;
  };
)";

class Accessibilite : public PagesIxo, public ::testing::WithParamInterface<Cas> {
 protected:
  // axe-core tel que npm l'a installé dans le dossier de construction.
  json analyser(const std::string& contexte) {
#ifdef IXO_AXE
    const std::string axe = lireFichier(IXO_AXE);
#else
    const std::string axe;
#endif
    if (axe.empty()) {
      ADD_FAILURE() << "axe-core absent du dossier de construction : npm n'a pas été trouvé à la configuration";
      return nullptr;
    }
    // La page posée : l'entrée de la carte, en fondu, mêlerait ses couleurs au fond.
    EXPECT_TRUE(vue.poser());
    vue.evaluer(axe);
    EXPECT_TRUE(vue.attendre("window.axe && axe.run", 10));
    // Les minuteurs de la page sont ceux de l'horloge du banc : on la fait avancer, en rendant
    // la main à la boucle de la page entre deux pas, jusqu'au rapport.
    return vue.executer(std::string(contraste) + "let r = null, e = null; axe.run(" + contexte + R"(, { resultTypes: ['violations'], elementRef: true })
        .then(x => { r = x; }, x => { e = x; });
      const tour = () => new Promise(f => { const c = new MessageChannel(); c.port1.onmessage = f; c.port2.postMessage(0); });
      for (let i = 0; i < 5000 && !r && !e; i++) { __horloge.avancer(20); await tour(); }
      if (e) throw e;
      if (!r) throw new Error('axe.run sans rapport');
      return { version: axe.version,
               violations: r.violations.map(v => ({ regle: v.id, impact: v.impact,
                 noeuds: v.nodes.map(n => n.target.join(' ') + ' — ' + n.failureSummary) })),
               passees: r.passes.map(p => p.id), incompletes: r.incomplete.map(i => i.id),
               aRevoir: r.incomplete.map(i => ({ regle: i.id,
                 noeuds: i.nodes.map(n => n.target.join(' ') + ' — ' + n.failureSummary) })),
               // Un contraste que le moteur n'a pas su mesurer : celui d'un seul symbole (⌘, ⇧, ×),
               // mesuré ici contre le premier fond opaque ; tout autre reste à revoir.
               contrastesNonMesures: r.incomplete.filter(i => i.id === 'color-contrast').flatMap(i => i.nodes)
                 .filter(n => !(n.element && /^[^\p{L}\p{N}]$/u.test(n.element.textContent.trim())))
                 .map(n => n.target.join(' ')),
               symboles: r.incomplete.filter(i => i.id === 'color-contrast').flatMap(i => i.nodes)
                 .filter(n => n.element && /^[^\p{L}\p{N}]$/u.test(n.element.textContent.trim()))
                 .map(n => contraste(n.element) >= 4.5 ? 'ok' : n.target.join(' ') + ' : ' + contraste(n.element)) };)");
  }
};

TEST_P(Accessibilite, AucuneViolation) {
  const Cas& c = GetParam();
  banc::apparence(c.sombre);
  montrer(c.page);
  ASSERT_EQ(sombreVu(), c.sombre);
  const bool boite = c.page == Page::notice || c.page == Page::astuce;
  // Dans une page de l'instance, seule la boîte est à nous.
  const std::string contexte =
      boite ? std::string("{ include: [['#") + (c.page == Page::notice ? "__ixo_toast" : "__ixo_bulle") + "']] }"
            : "document";
  const json rapport = analyser(contexte);
  ASSERT_TRUE(rapport.is_object());
  std::ofstream("captures/axe-" + std::string(c.nom) + ".json") << rapport.dump(2) << "\n";
  EXPECT_EQ(rapport["violations"], json::array()) << rapport["violations"].dump(2);
  // Les règles qui comptent ont bien été passées, pas seulement ignorées faute d'objet.
  std::vector<std::string> attendues{"color-contrast", "button-name"};
  if (!boite) {
    for (const char* r : {"html-has-lang", "html-lang-valid", "document-title", "landmark-one-main", "region"})
      attendues.push_back(r);
  }
  if (c.page == Page::accueilVide || c.page == Page::accueilErreur || c.page == Page::accueilRecents)
    attendues.push_back("label");
  for (const auto& r : attendues)
    EXPECT_NE(std::find(rapport["passees"].begin(), rapport["passees"].end(), r), rapport["passees"].end())
        << r << " : " << rapport.dump();
  // Un contraste que le moteur n'a pas su mesurer n'est pas un contraste vérifié.
  EXPECT_EQ(rapport["contrastesNonMesures"], json::array()) << rapport["aRevoir"].dump(2);
  for (const auto& s : rapport["symboles"]) EXPECT_EQ(s, "ok");
}

INSTANTIATE_TEST_SUITE_P(Pages, Accessibilite, ::testing::ValuesIn(tousLesCas), nomCas);

// ------------------------------------------------------------------ focus au clavier

// Au clavier (de vraies touches Tab), le focus passe d'un contrôle à l'autre dans l'ordre de la
// page, et chacun le montre : un contour, ou pour le champ sa bordure et son anneau, d'un
// contraste d'au moins 3:1 sur son fond, en clair comme en sombre.
struct CasFocus {
  const char* nom;
  Page page;
  bool sombre;
  std::vector<std::string> parcours;  // le contrôle qui a le focus, au départ puis après chaque Tab
};

class Focus : public PagesIxo, public ::testing::WithParamInterface<CasFocus> {
 protected:
  static void SetUpTestSuite() {
    // Un écran à lui : une fenêtre de test ouverte à côté lui prendrait le clavier.
    ASSERT_TRUE(banc::ecranPrive()) << "Xvfb";
    PagesIxo::SetUpTestSuite();
  }
};

TEST_P(Focus, VisibleAChaqueTab) {
  const CasFocus& c = GetParam();
  banc::apparence(c.sombre);
  montrer(c.page);
  ASSERT_TRUE(vue.poser());
  const std::string lire = std::string(contraste) + R"(
    const el = document.activeElement;
    const nom = el === document.body ? 'body' : el.id || el.className || el.textContent.trim() || el.localName;
    // Le fond sur lequel se voit le focus : le premier fond opaque en remontant.
    let f = el.parentElement;
    while (f && (rvb(getComputedStyle(f).backgroundColor)[3] ?? 1) < 1) f = f.parentElement;
    const carte = getComputedStyle(f || document.body).backgroundColor;
    const rapport = (a, b) => { const x = lum(rvb(a)), y = lum(rvb(b));
      return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); };
    let marque = null;
    if (el.localName === 'input') {
      const f = getComputedStyle(el.closest('.field'));
      if (f.boxShadow !== 'none') marque = f.borderTopColor;
    } else {
      const s = getComputedStyle(el);
      if (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2) marque = s.outlineColor;
    }
    return { nom, visible: !!marque && el.matches(':focus-visible') && rapport(marque, carte) >= 3 };)";
  std::vector<std::string> vus;
  for (std::size_t i = 0; i < c.parcours.size(); ++i) {
    if (i > 0) {
      ASSERT_TRUE(vue.touches({"Tab"})) << "xdotool";
    }
    const json etat = vue.executer(lire);
    vus.push_back(etat["nom"].get<std::string>());
    // Le focus posé par la page à l'ouverture n'a pas encore vu de clavier ; chaque Tab, si.
    if (i > 0) {
      EXPECT_EQ(etat["visible"], true) << c.nom << " : " << etat["nom"];
    }
  }
  EXPECT_EQ(vus, c.parcours);
  capturer(std::string("focus-") + c.nom);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Focus,
    ::testing::Values(
        CasFocus{"AccueilRecentsClair", Page::accueilRecents, false, {"n", "b", "open", "x", "open", "x"}},
        CasFocus{"AccueilRecentsSombre", Page::accueilRecents, true, {"n", "b", "open", "x", "open", "x"}},
        CasFocus{"AccueilErreurSombre", Page::accueilErreur, true, {"n", "b"}},
        CasFocus{"ErreurServeurClair", Page::erreurServeur, false, {"r", "c"}},
        CasFocus{"ErreurServeurSombre", Page::erreurServeur, true, {"r", "c"}},
        CasFocus{"ErreurCertificatSombre", Page::erreurCertificat, true, {"n", "r", "c"}},
        CasFocus{"ErreurArretSombre", Page::erreurArret, true, {"r", "c"}},
        // La notice dans une page de l'instance : ses boutons, que son style posé privait du
        // contour du moteur, le retrouvent.
        CasFocus{"NoticeClair", Page::notice, false, {"body", "Afficher dans le dossier", "×"}},
        CasFocus{"NoticeSombre", Page::notice, true, {"body", "Afficher dans le dossier", "×"}},
        CasFocus{"AstuceSombre", Page::astuce, true, {"body", "×"}}),
    [](const auto& i) { return std::string(i.param.nom); });

// Le message d'erreur de l'accueil est annoncé : une région vivante qui le porte, et le champ
// qui le désigne comme sa description et se dit invalide.
TEST_F(PagesIxo, MessageAnnonceEtLieAuChamp) {
  montrer(Page::accueilErreur);
  EXPECT_EQ(vue.executer(R"(
    const m = document.getElementById('m'), n = document.getElementById('n');
    return { role: m.getAttribute('role'), vivant: m.getAttribute('aria-live'), decrit: n.getAttribute('aria-describedby'),
             invalide: n.getAttribute('aria-invalid'), texte: m.textContent };)"),
            json::parse(R"({"role":"alert","vivant":"assertive","decrit":"m","invalide":"true",
                            "texte":"Indiquez le nom de votre instance, par exemple « acme »."})"));
  vue.executer("const n = document.getElementById('n'); n.value = 'acme';"
               " n.dispatchEvent(new InputEvent('input', { bubbles: true }));");
  EXPECT_EQ(vue.executer("return document.getElementById('n').getAttribute('aria-invalid');"), "false");
}

}  // namespace
