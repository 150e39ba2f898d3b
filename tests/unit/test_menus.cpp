#include "common/menus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "common/domaine.h"

namespace {

using ixo::Destinataire;

// Ce que la personne obtient d'un raccourci, écrit d'après ce qui lui est promis et non
// d'après la table : la touche, ses modificateurs (bits d'AppKit : Majuscule 0x20000,
// Contrôle 0x40000, Option 0x80000, Commande 0x100000), l'action, son destinataire et, pour la
// recherche, l'étiquette. L'élément se cherche par sa touche : ni l'ordre ni les titres ne
// comptent ici, et une touche fausse ou perdue se voit.
struct Raccourci {
  const char* nom;
  const char* touche;
  std::uint64_t masque;
  const char* action;
  Destinataire cible;
  long etiquette = 0;
};

void PrintTo(const Raccourci& r, std::ostream* o) { *o << r.nom; }

class RaccourcisPromis : public ::testing::TestWithParam<Raccourci> {};

TEST_P(RaccourcisPromis, MeneALAction) {
  const Raccourci& r = GetParam();
  std::vector<const ixo::ElementMenu*> trouves;
  for (const auto& menu : ixo::barreMenus())
    for (const auto* e : ixo::elementsAPlat(menu))
      if (!e->separateur && e->touche == r.touche && e->masque == r.masque) trouves.push_back(e);
  ASSERT_EQ(trouves.size(), 1u) << "un élément, et un seul, pour ce raccourci";
  EXPECT_EQ(trouves[0]->action, r.action) << trouves[0]->titre;
  EXPECT_EQ(trouves[0]->cible, r.cible) << trouves[0]->titre;
  EXPECT_EQ(trouves[0]->etiquette, r.etiquette) << trouves[0]->titre;
}

constexpr std::uint64_t cmd = 0x100000, maj = 0x20000, ctrl = 0x40000, opt = 0x80000;

INSTANTIATE_TEST_SUITE_P(
    Barre, RaccourcisPromis,
    ::testing::Values(
        // L'accueil affiche ce raccourci pour changer d'instance, depuis n'importe quelle fenêtre.
        Raccourci{"changer_instance", "e", cmd | maj, "changerInstance:", Destinataire::delegue},
        Raccourci{"imprimer", "p", cmd, "imprimer:", Destinataire::delegue},
        Raccourci{"masquer", "h", cmd, "hide:", Destinataire::aucune},
        Raccourci{"masquer_les_autres", "h", cmd | opt, "hideOtherApplications:", Destinataire::aucune},
        Raccourci{"quitter", "q", cmd, "terminate:", Destinataire::aucune},
        Raccourci{"annuler", "z", cmd, "undo:", Destinataire::aucune},
        Raccourci{"retablir", "z", cmd | maj, "redo:", Destinataire::aucune},
        Raccourci{"couper", "x", cmd, "cut:", Destinataire::aucune},
        Raccourci{"copier", "c", cmd, "copy:", Destinataire::aucune},
        Raccourci{"coller", "v", cmd, "paste:", Destinataire::aucune},
        Raccourci{"coller_sans_style", "v", cmd | opt | maj, "pasteAsPlainText:", Destinataire::aucune},
        Raccourci{"tout_selectionner", "a", cmd, "selectAll:", Destinataire::aucune},
        // La recherche suit la fenêtre au premier plan : pas de cible, une étiquette par geste.
        Raccourci{"rechercher", "f", cmd, "performTextFinderAction:", Destinataire::aucune, 1},
        Raccourci{"rechercher_suivant", "g", cmd, "performTextFinderAction:", Destinataire::aucune, 2},
        Raccourci{"rechercher_precedent", "g", cmd | maj, "performTextFinderAction:", Destinataire::aucune, 3},
        Raccourci{"emoji", " ", cmd | ctrl, "orderFrontCharacterPalette:", Destinataire::aucune},
        // Orthographe et grammaire, comme dans les applications du système.
        Raccourci{"orthographe_et_grammaire", ":", cmd, "showGuessPanel:", Destinataire::aucune},
        Raccourci{"verifier_le_document", ";", cmd, "checkSpelling:", Destinataire::aucune},
        // Recharger et l'historique vont à la vue principale, quelle que soit la fenêtre devant.
        Raccourci{"recharger", "r", cmd, "reload:", Destinataire::vue},
        Raccourci{"taille_reelle", "0", cmd, "zoomReel:", Destinataire::delegue},
        Raccourci{"agrandir", "+", cmd, "zoomAvant:", Destinataire::delegue},
        Raccourci{"reduire", "-", cmd, "zoomArriere:", Destinataire::delegue},
        Raccourci{"page_precedente", "[", cmd, "goBack:", Destinataire::vue},
        Raccourci{"page_suivante", "]", cmd, "goForward:", Destinataire::vue},
        Raccourci{"plein_ecran", "f", cmd | ctrl, "toggleFullScreen:", Destinataire::aucune},
        Raccourci{"placer_dans_le_dock", "m", cmd, "performMiniaturize:", Destinataire::aucune},
        Raccourci{"fermer", "w", cmd, "performClose:", Destinataire::aucune},
        Raccourci{"aide", "?", cmd, "aide:", Destinataire::delegue}),
    [](const ::testing::TestParamInfo<Raccourci>& i) { return std::string(i.param.nom); });

// Les cinq menus, dans l'ordre de la barre, et ce que chacun a sans raccourci.
TEST(Menus, MenusEtElementsSansRaccourci) {
  std::vector<std::string> titres;
  for (const auto& m : ixo::barreMenus()) titres.emplace_back(m.titre);
  EXPECT_EQ(titres, (std::vector<std::string>{"ixo", "Édition", "Présentation", "Fenêtre", "Aide"}));
  struct SansTouche {
    std::string titre;
    const char* action;
    Destinataire cible;
  };
  const SansTouche attendus[] = {
      {"À propos d\u2019ixo", "orderFrontStandardAboutPanel:", Destinataire::aucune},
      {"Notifications", "notificationsInstance:", Destinataire::delegue},
      {"Tout afficher", "unhideAllApplications:", Destinataire::aucune},
      {"Réduire/agrandir", "performZoom:", Destinataire::aucune},
      {"Téléchargements", "listeTelechargements", Destinataire::aucune},
      {"Orthographe et grammaire", "menuOrthographe", Destinataire::aucune},
      {"Site " + std::string(ixo::domaineService), "site:", Destinataire::delegue},
  };
  std::vector<std::string> sansTouche;
  for (const auto& m : ixo::barreMenus())
    for (const auto& e : m.elements)
      if (!e.separateur && e.touche.empty()) sansTouche.push_back(e.titre);
  ASSERT_EQ(sansTouche.size(), std::size(attendus)) << "éléments sans raccourci";
  for (const auto& a : attendus) {
    const ixo::ElementMenu* trouve = nullptr;
    for (const auto& m : ixo::barreMenus())
      for (const auto& e : m.elements)
        if (e.titre == a.titre) trouve = &e;
    ASSERT_NE(trouve, nullptr) << a.titre;
    EXPECT_TRUE(trouve->touche.empty()) << a.titre;
    EXPECT_EQ(trouve->action, a.action) << a.titre;
    EXPECT_EQ(trouve->cible, a.cible) << a.titre;
  }
}

TEST(Menus, CaracteresTypographiques) {
  // ’ (U+2019) et … (U+2026), jamais l'apostrophe droite ni trois points.
  const auto& changer = ixo::barreMenus()[0].elements[2];
  EXPECT_EQ(changer.titre, "Changer d\xE2\x80\x99instance\xE2\x80\xA6");
  for (const auto& menu : ixo::barreMenus())
    for (const auto& e : menu.elements) {
      EXPECT_EQ(e.titre.find('\''), std::string::npos) << e.titre;
      EXPECT_EQ(e.titre.find("..."), std::string::npos) << e.titre;
      // Masque 0 : jamais de touche ; séparateur : rien d'autre.
      if (e.masque == 0) {
        EXPECT_TRUE(e.touche.empty()) << e.titre;
      }
      if (e.separateur) {
        EXPECT_TRUE(e.titre.empty() && e.action.empty());
      }
    }
}

TEST(Menus, RaccourcisUniques) {
  // Deux éléments sur la même touche et le même masque : l’un des deux ne répondrait jamais.
  std::vector<std::string> vus;
  for (const auto& menu : ixo::barreMenus())
    for (const auto* pe : ixo::elementsAPlat(menu)) {
      const auto& e = *pe;
      if (e.touche.empty()) continue;
      const std::string r = std::string(e.touche) + "/" + std::to_string(e.masque);
      for (const auto& v : vus) EXPECT_NE(v, r) << e.titre;
      vus.push_back(r);
    }
}

TEST(Menus, AccelerateursGtk) {
  struct Cas {
    const char* touche;
    std::uint64_t masque;
    const char* attendu;
  };
  const Cas cas[] = {
      {"q", 0x100000, "<Control>q"},
      {"e", 0x120000, "<Control><Shift>e"},
      {"h", 0x180000, "<Control><Alt>h"},
      {"v", 0x1a0000, "<Control><Alt><Shift>v"},
      {"f", 0x140000, "<Control><Super>f"},
      {" ", 0x140000, "<Control><Super>space"},
      {"+", 0x100000, "<Control>plus"},
      {"-", 0x100000, "<Control>minus"},
      {"[", 0x100000, "<Control>bracketleft"},
      {"]", 0x100000, "<Control>bracketright"},
      {"?", 0x100000, "<Control>question"},
      {"0", 0x100000, "<Control>0"},
      {"g", 0x120000, "<Control><Shift>g"},
      {"p", 0x100000, "<Control>p"},
      {"", 0, ""},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::accelerateurGtk(c.touche, c.masque), c.attendu) << c.touche;
}

}  // namespace
