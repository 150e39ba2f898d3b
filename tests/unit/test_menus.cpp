#include "common/menus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/domaine.h"

namespace {

// Une ligne par élément : titre|action|touche|masque|cible, suivie de #étiquette quand il y
// en a une ; « --- » pour un séparateur.
std::string ligne(const ixo::ElementMenu& e) {
  if (e.separateur) return "---";
  static const char* cibles[] = {"", "delegue", "vue"};
  char masque[24] = "";
  if (e.masque) std::snprintf(masque, sizeof masque, "0x%llx", static_cast<unsigned long long>(e.masque));
  return e.titre + "|" + std::string(e.action) + "|" + std::string(e.touche) + "|" + masque + "|" +
         cibles[static_cast<int>(e.cible)] + (e.etiquette ? "#" + std::to_string(e.etiquette) : "");
}

TEST(Menus, LaBarreEntiere) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> attendu = {
      {"ixo",
       {"À propos d’ixo|orderFrontStandardAboutPanel:|||",
        "---",
        "Changer d’instance…|changerInstance:|e|0x120000|delegue",
        "Notifications|notificationsInstance:|||delegue",
        "---",
        "Imprimer…|imprimer:|p|0x100000|delegue",
        "---",
        "Masquer ixo|hide:|h|0x100000|",
        "Masquer les autres|hideOtherApplications:|h|0x180000|",
        "Tout afficher|unhideAllApplications:|||",
        "---",
        "Quitter ixo|terminate:|q|0x100000|"}},
      {"Édition",
       {"Annuler|undo:|z|0x100000|",
        "Rétablir|redo:|z|0x120000|",
        "---",
        "Couper|cut:|x|0x100000|",
        "Copier|copy:|c|0x100000|",
        "Coller|paste:|v|0x100000|",
        "Coller et adapter le style|pasteAsPlainText:|v|0x1a0000|",
        "Tout sélectionner|selectAll:|a|0x100000|",
        "---",
        "Rechercher…|performTextFinderAction:|f|0x100000|#1",
        "Rechercher le suivant|performTextFinderAction:|g|0x100000|#2",
        "Rechercher le précédent|performTextFinderAction:|g|0x120000|#3",
        "---",
        "Emoji et symboles|orderFrontCharacterPalette:| |0x140000|"}},
      {"Présentation",
       {"Recharger la page|reload:|r|0x100000|vue",
        "---",
        "Taille réelle|zoomReel:|0|0x100000|delegue",
        "Agrandir|zoomAvant:|+|0x100000|delegue",
        "Réduire|zoomArriere:|-|0x100000|delegue",
        "---",
        "Page précédente|goBack:|[|0x100000|vue",
        "Page suivante|goForward:|]|0x100000|vue",
        "---",
        "Plein écran|toggleFullScreen:|f|0x140000|"}},
      {"Fenêtre",
       {"Placer dans le Dock|performMiniaturize:|m|0x100000|",
        "Réduire/agrandir|performZoom:|||",
        "---",
        "Téléchargements|listeTelechargements|||",
        "---",
        "Fermer|performClose:|w|0x100000|"}},
      {"Aide",
       {"Aide d’ixo|aide:|?|0x100000|delegue",
        "Site " + std::string(ixo::domaineService) + "|site:|||delegue"}},
  };
  const auto& barre = ixo::barreMenus();
  ASSERT_EQ(barre.size(), attendu.size());
  for (size_t m = 0; m < barre.size(); ++m) {
    EXPECT_EQ(barre[m].titre, attendu[m].first);
    std::vector<std::string> lignes;
    for (const auto& e : barre[m].elements) lignes.push_back(ligne(e));
    EXPECT_EQ(lignes, attendu[m].second) << attendu[m].first;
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
    for (const auto& e : menu.elements) {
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
