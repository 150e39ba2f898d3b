// Les états de la vue principale et ce que chaque opération fait faire à la coquille, en
// tables de parcours : chaque ligne, une suite d'opérations, puis l'état et les derniers effets.
#include "common/vue_principale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/bandeau.h"
#include "common/domaine.h"
#include "common/methodes.h"

namespace {

const std::string D(ixo::domaineService);
const std::string acme = "https://acme." + D;

// « accueil », « naviguer NOM », « valide ADRESSE », « erreur ADRESSE » (notre page d'erreur
// validée à cette adresse, après son chargement), « revenir ».
ixo::Effets jouer(ixo::VuePrincipale& v, const std::string& etape) {
  std::istringstream s(etape);
  std::string op, arg;
  s >> op >> arg;
  if (op == "accueil") return v.afficherAccueil();
  if (op == "naviguer") return v.naviguer(arg, "https://" + arg + "." + D + "/");
  if (op == "valide") return v.documentValide(arg, false);
  if (op == "erreur") {
    v.pageErreurAffichee("e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1");
    return v.documentValide(arg, true);
  }
  if (op == "revenir") return v.revenir();
  // Le démarrage qui charge d’avance l’instance qu’il vérifie.
  if (op == "anticiper") return v.anticiper("https://" + arg + "." + D + "/");
  if (op == "confirmer") {
    std::string adresse;
    s >> adresse;
    return v.confirmer(arg, adresse.empty() ? "https://" + arg + "." + D + "/" : adresse);
  }
  if (op == "echec_anticipe") {
    v.echecAnticipe();
    return {};
  }
  ADD_FAILURE() << "étape inconnue " << etape;
  return {};
}

struct Parcours {
  const char* nom;
  std::vector<std::string> etapes;
  bool surAccueil, retour;
  std::string pageLaissee;
  ixo::Effets derniers;  // le jeton d'un accueil chargé est vérifié à part
};

class Etats : public ::testing::TestWithParam<Parcours> {};

TEST_P(Etats, Parcours) {
  const auto& p = GetParam();
  ixo::VuePrincipale v;
  ixo::Effets e;
  for (const auto& etape : p.etapes) e = jouer(v, etape);
  EXPECT_EQ(v.surAccueil(), p.surAccueil);
  EXPECT_EQ(v.retour(), p.retour);
  EXPECT_EQ(v.pageLaissee(), p.pageLaissee);
  // Un accueil chargé l'est avec le jeton neuf que la vue attend désormais de lui.
  if (e.accueil) {
    EXPECT_EQ(*e.accueil, v.jetonAccueil());
    EXPECT_EQ(e.accueil->size(), 32u);
    e.accueil = "<jeton>";
  }
  EXPECT_EQ(e, p.derniers);
}

const std::string titreAcme = "ixo \xE2\x80\x94 acme." + D;
ixo::Effets effetsAccueil() {
  ixo::Effets e;
  e.oublierEchec = true;
  e.zoom = "";
  e.titre = "ixo";
  e.accueil = "<jeton>";
  return e;
}
ixo::Effets titre(const std::string& t, std::optional<std::string> secret = {}) {
  ixo::Effets e;
  e.titre = t;
  e.secretPour = std::move(secret);
  return e;
}

INSTANTIATE_TEST_SUITE_P(
    VuePrincipale, Etats,
    ::testing::Values(
        Parcours{"demarrage_sur_l_accueil", {"accueil"}, true, false, "", effetsAccueil()},
        Parcours{"ouverture_d_une_instance",
                 {"accueil", "naviguer acme"},
                 false,
                 false,
                 "",
                 ixo::Effets{.zoom = "acme", .titre = titreAcme, .adresse = acme + "/"}},
        Parcours{"document_de_l_instance", {"naviguer acme", "valide " + acme + "/page"}, false, false, "",
                 titre(titreAcme, acme)},
        Parcours{"une_autre_instance", {"naviguer acme", "valide https://evil." + D + "/"}, false, false, "",
                 titre("ixo \xE2\x80\x94 evil." + D)},
        Parcours{"un_blob_d_ailleurs", {"naviguer acme", "valide blob:https://autre.test/1"}, false, false, "",
                 titre("ixo \xE2\x80\x94 autre.test")},
        Parcours{"about_blank_hors_de_l_accueil", {"naviguer acme", "valide about:blank"}, false, false, "",
                 titre("ixo \xE2\x80\x94 page sans adresse")},
        Parcours{"l_accueil_valide_sans_titre", {"naviguer acme", "accueil", "valide about:blank"}, true, false, "",
                 ixo::Effets{}},
        Parcours{"notre_page_d_erreur", {"naviguer acme", "valide " + acme + "/", "erreur " + acme + "/x"}, false,
                 false, "", titre(titreAcme)},
        // Échap : seulement vers une page de l'instance que l'on a quittée.
        Parcours{"changer_depuis_l_instance",
                 {"naviguer acme", "valide " + acme + "/page", "accueil"},
                 true,
                 true,
                 acme + "/page",
                 effetsAccueil()},
        Parcours{"changer_pendant_l_ouverture", {"naviguer acme", "accueil"}, true, false, "", effetsAccueil()},
        Parcours{"changer_depuis_la_page_d_erreur",
                 {"naviguer acme", "valide " + acme + "/", "erreur " + acme + "/x", "accueil"},
                 true,
                 false,
                 "",
                 effetsAccueil()},
        Parcours{"changer_depuis_un_autre_site",
                 {"naviguer acme", "valide https://autre.test/", "accueil"},
                 true,
                 false,
                 "",
                 effetsAccueil()},
        Parcours{"changer_depuis_une_autre_instance",
                 {"naviguer acme", "valide https://evil." + D + "/", "accueil"},
                 true,
                 false,
                 "",
                 effetsAccueil()},
        Parcours{"l_accueil_recharge_garde_la_page",
                 {"naviguer acme", "valide " + acme + "/page", "accueil", "valide about:blank", "accueil"},
                 true,
                 true,
                 acme + "/page",
                 effetsAccueil()},
        Parcours{"echap_revient",
                 {"naviguer acme", "valide " + acme + "/page", "accueil", "valide about:blank", "revenir"},
                 false,
                 false,
                 acme + "/page",
                 ixo::Effets{.zoom = "acme", .titre = titreAcme, .retourA = acme + "/page"}},
        Parcours{"echap_sans_page_laissee", {"accueil", "revenir"}, true, false, "", ixo::Effets{}},
        // Chargée d’avance pendant la vérification du démarrage : cachée, sans titre ni secret.
        Parcours{"anticiper_cache_et_charge", {"anticiper acme"}, false, false, "",
                 ixo::Effets{.adresse = acme + "/", .visible = false}},
        Parcours{"anticipe_valide_ne_compte_pas", {"anticiper acme", "valide " + acme + "/"}, false, false, "",
                 ixo::Effets{}},
        Parcours{"confirmee_apres_le_document",
                 {"anticiper acme", "valide " + acme + "/", "confirmer acme"},
                 false,
                 false,
                 "",
                 ixo::Effets{.zoom = "acme", .titre = titreAcme, .secretPour = acme, .visible = true}},
        Parcours{"confirmee_avant_le_document",
                 {"anticiper acme", "confirmer acme"},
                 false,
                 false,
                 "",
                 ixo::Effets{.zoom = "acme", .titre = titreAcme, .visible = true}},
        Parcours{"confirmee_puis_le_document", {"anticiper acme", "confirmer acme", "valide " + acme + "/"}, false,
                 false, "", titre(titreAcme, acme)},
        Parcours{"confirmee_sur_le_fournisseur_d_identite",
                 {"anticiper acme", "valide https://login.autre.test/", "confirmer acme"},
                 false,
                 false,
                 "",
                 ixo::Effets{.zoom = "acme", .titre = "ixo \xE2\x80\x94 login.autre.test", .visible = true}},
        // Un chargement d’avance qui a échoué, ou une autre adresse : rechargée, encore cachée ;
        // le document qui vient la montre.
        Parcours{"confirmee_apres_un_echec",
                 {"anticiper acme", "echec_anticipe", "confirmer acme"},
                 false,
                 false,
                 "",
                 ixo::Effets{.zoom = "acme", .titre = titreAcme, .adresse = acme + "/"}},
        Parcours{"rechargee_montree_par_son_document",
                 {"anticiper acme", "echec_anticipe", "confirmer acme", "valide " + acme + "/"},
                 false,
                 false,
                 "",
                 ixo::Effets{.titre = titreAcme, .secretPour = acme, .visible = true}},
        Parcours{"confirmee_a_une_autre_adresse",
                 {"anticiper acme", "valide " + acme + "/", "confirmer acme " + acme + "/x"},
                 false,
                 false,
                 "",
                 ixo::Effets{.zoom = "acme", .titre = titreAcme, .adresse = acme + "/x"}},
        // La vérification dit non : l’accueil, la vue cachée jusqu’à ce qu’il soit validé, et
        // la page d’avance jamais retenue pour Échap.
        Parcours{"refusee_l_accueil", {"anticiper acme", "valide " + acme + "/", "accueil"}, true, false, "",
                 effetsAccueil()},
        Parcours{"refusee_montree_avec_l_accueil",
                 {"anticiper acme", "valide " + acme + "/", "accueil", "valide about:blank"},
                 true,
                 false,
                 "",
                 ixo::Effets{.visible = true}},
        Parcours{"echap_deja_revenu",
                 {"naviguer acme", "valide " + acme + "/page", "accueil", "revenir", "revenir"},
                 false,
                 false,
                 acme + "/page",
                 ixo::Effets{}}),
    [](const ::testing::TestParamInfo<Parcours>& i) { return std::string(i.param.nom); });

// La règle de l'accueil, écrite une fois : le document about:blank, la vue sur l'accueil, son jeton.
TEST(VuePrincipale, AccueilActuel) {
  ixo::VuePrincipale v;
  v.afficherAccueil();
  const std::string j = v.jetonAccueil();
  EXPECT_TRUE(v.accueilActuel(j, "about:blank"));
  EXPECT_FALSE(v.accueilActuel(j, acme + "/"));  // revenu à l'instance par l'historique
  EXPECT_FALSE(v.accueilActuel(j + "x", "about:blank"));
  EXPECT_FALSE(v.accueilActuel("", "about:blank"));
  v.afficherAccueil();  // un accueil neuf : l'ancien jeton ne vaut plus
  EXPECT_FALSE(v.accueilActuel(j, "about:blank"));
  v.naviguer("acme", acme + "/");
  EXPECT_FALSE(v.accueilActuel(v.jetonAccueil(), "about:blank"));
}

// Le document d'accueil est about:blank, et lui seul (ni un fragment, ni srcdoc, ni rien).
TEST(VuePrincipale, DocumentAccueilSeulementSurAboutBlank) {
  ixo::VuePrincipale v;
  v.afficherAccueil();
  for (const auto& [adresse, accueil] : std::vector<std::pair<std::string, bool>>{
           {"about:blank", true}, {acme + "/", false}, {"about:blank#x", false}, {"about:srcdoc", false}, {"", false}}) {
    EXPECT_EQ(v.etat(adresse).documentAccueil, accueil) << adresse;
    EXPECT_EQ(v.accueilActuel(v.jetonAccueil(), adresse), accueil) << adresse;
  }
}

TEST(VuePrincipale, EtatDuRepartiteur) {
  ixo::VuePrincipale v;
  v.naviguer("acme", acme + "/");
  v.documentValide(acme + "/", false);
  v.dernierFichier("/tmp/r.pdf");
  const ixo::EtatVue e = v.etat(acme + "/");
  EXPECT_FALSE(e.surAccueil);
  EXPECT_FALSE(e.documentAccueil);
  EXPECT_EQ(e.instance, "acme");
  EXPECT_EQ(e.dernierFichier, "/tmp/r.pdf");
  v.oublierDernierFichier();
  EXPECT_EQ(v.etat(acme + "/").dernierFichier, "");
  v.afficherAccueil();
  EXPECT_TRUE(v.etat("about:blank").documentAccueil);
  EXPECT_TRUE(v.etat("about:blank").retour);
}

// Chargée d’avance, la page ne poste rien : même une méthode de tout document principal, même
// quand le moteur nomme la vue principale et son cadre.
TEST(VuePrincipale, RienDeLaPageChargeeDAvance) {
  ixo::VuePrincipale v;
  v.anticiper(acme + "/");
  v.documentValide(acme + "/", false);
  const auto methodes = ixo::methodesPage();
  const auto imprimer = std::find_if(methodes.begin(), methodes.end(), [](auto& m) { return m.nom == "imprimer"; });
  ASSERT_NE(imprimer, methodes.end());
  ixo::Expediteur e;
  e.identifie = true;
  e.origine = ixo::origineDocument(acme + "/");
  ixo::messageJS message;
  EXPECT_TRUE(v.etat(acme + "/").anticipation);
  EXPECT_FALSE(ixo::autorise(*imprimer, v.etat(acme + "/"), e, message));
  v.confirmer("acme", acme + "/");
  EXPECT_FALSE(v.etat(acme + "/").anticipation);
  EXPECT_TRUE(ixo::autorise(*imprimer, v.etat(acme + "/"), e, message));
}

}  // namespace
