// La barre de GTK face à la table commune : chaque élément de la table y est, avec une action
// que l'application connaît et le raccourci de la table en tête de ses accélérateurs, ou bien
// la coquille le dit absent d'un bureau Linux. Un élément ajouté à la table sans traduction
// GTK ne disparaît plus sans qu'un test le voie.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/liste_telechargements.h"
#include "common/menus.h"
#include "main_linux/etat.h"
#include "main_linux/menus.h"

namespace {

// Un élément du modèle de menu tel que GTK le montre.
struct ElementGtk {
  std::string titre;
  std::string action;  // « app.nom », vide sans action
  bool sousMenu = false;
};

std::string attribut(GMenuModel* m, int i, const char* nom) {
  gchar* v = nullptr;
  if (!g_menu_model_get_item_attribute(m, i, nom, "s", &v)) return {};
  std::string s = v;
  g_free(v);
  return s;
}

// Les éléments d'un menu, sections mises bout à bout comme la personne les voit.
void aplatir(GMenuModel* m, std::vector<ElementGtk>& sortie) {
  for (int i = 0; i < g_menu_model_get_n_items(m); ++i) {
    if (GMenuModel* section = g_menu_model_get_item_link(m, i, G_MENU_LINK_SECTION)) {
      aplatir(section, sortie);
      g_object_unref(section);
      continue;
    }
    ElementGtk e{attribut(m, i, G_MENU_ATTRIBUTE_LABEL), attribut(m, i, G_MENU_ATTRIBUTE_ACTION)};
    if (GMenuModel* sous = g_menu_model_get_item_link(m, i, G_MENU_LINK_SUBMENU)) {
      e.sousMenu = true;
      g_object_unref(sous);
    }
    sortie.push_back(std::move(e));
  }
}

std::vector<std::string> accelerateurs(const std::string& action) {
  std::vector<std::string> a;
  gchar** liste = gtk_application_get_accels_for_action(ixo::appli, action.c_str());
  for (gchar** p = liste; p && *p; ++p) a.emplace_back(*p);
  g_strfreev(liste);
  return a;
}

// La touche et les modificateurs que GTK lit dans un accélérateur ; zéro s'il ne le comprend pas.
std::pair<guint, GdkModifierType> lu(const std::string& accelerateur) {
  guint touche = 0;
  GdkModifierType mods{};
  if (!gtk_accelerator_parse(accelerateur.c_str(), &touche, &mods)) return {0, GdkModifierType{}};
  return {touche, mods};
}

bool absente(std::string_view action) {
  const auto& a = ixo::actionsAbsentesLinux();
  return std::find(a.begin(), a.end(), action) != a.end();
}

class MenusGtk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check());
    ixo::appli = gtk_application_new("fr.ixo.EssaiMenus", G_APPLICATION_NON_UNIQUE);
    // Sans enregistrement, GTK refuse la barre ; non unique, il se passe du bus de session.
    ASSERT_TRUE(g_application_register(G_APPLICATION(ixo::appli), nullptr, nullptr));
    ixo::vue = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
    ixo::construireMenus();
  }
  // Les menus de la barre, chacun avec son titre et ses éléments.
  static std::vector<std::pair<std::string, std::vector<ElementGtk>>> barre() {
    std::vector<std::pair<std::string, std::vector<ElementGtk>>> menus;
    GMenuModel* modele = gtk_application_get_menubar(ixo::appli);
    for (int i = 0; modele && i < g_menu_model_get_n_items(modele); ++i) {
      std::vector<ElementGtk> elements;
      GMenuModel* sous = g_menu_model_get_item_link(modele, i, G_MENU_LINK_SUBMENU);
      if (sous) {
        aplatir(sous, elements);
        g_object_unref(sous);
      }
      menus.emplace_back(attribut(modele, i, G_MENU_ATTRIBUTE_LABEL), std::move(elements));
    }
    return menus;
  }
};

TEST_F(MenusGtk, ChaqueElementDeLaTableTraduitOuDitAbsent) {
  const auto menus = barre();
  const auto& table = ixo::barreMenus();
  ASSERT_EQ(menus.size(), table.size());
  for (size_t m = 0; m < table.size(); ++m) {
    EXPECT_EQ(menus[m].first, table[m].titre);
    const auto& elements = menus[m].second;
    size_t k = 0;  // l'élément GTK suivant, dans l'ordre de la table
    for (const auto& e : table[m].elements) {
      if (e.separateur) continue;
      const std::string ou = std::string(table[m].titre) + " / " + e.titre + " (" + std::string(e.action) + ")";
      if (absente(e.action)) {
        // Dite absente : aucun élément de GTK n'y répond à sa place.
        EXPECT_TRUE(k >= elements.size() || elements[k].titre != e.titre) << ou << " : dite absente, pourtant là";
        continue;
      }
      // Le titre de la table, sauf ce qui parle du Dock, que Linux n'a pas.
      const bool dock = e.titre.find("Dock") != std::string::npos;
      if (k >= elements.size() || (dock ? elements[k].titre.find("Dock") != std::string::npos
                                        : elements[k].titre != e.titre)) {
        ADD_FAILURE() << ou << " : ni traduit ni dit absent";
        continue;  // l'élément GTK suivant répond peut-être au suivant de la table
      }
      const ElementGtk& g = elements[k++];
      if (e.action == ixo::actionListeTelechargements) {
        EXPECT_TRUE(g.sousMenu) << ou << " : un sous-menu attendu";
        continue;
      }
      ASSERT_TRUE(g.action.starts_with("app.")) << ou << " : « " << g.action << " »";
      EXPECT_TRUE(g_action_group_has_action(G_ACTION_GROUP(ixo::appli), g.action.c_str() + 4))
          << ou << " : l'application ne connaît pas " << g.action;
      const std::string attendu = ixo::accelerateurGtk(e.touche, e.masque);
      const auto accs = accelerateurs(g.action);
      if (!attendu.empty()) {
        // GTK réécrit l'accélérateur à sa façon (ordre des modificateurs) : on compare ce qu'il lit.
        ASSERT_FALSE(accs.empty()) << ou << " : aucun accélérateur, « " << attendu << " » attendu";
        EXPECT_EQ(lu(accs[0]), lu(attendu)) << ou << " : « " << accs[0] << " », « " << attendu << " » attendu en tête";
      }
    }
    EXPECT_EQ(k, elements.size()) << table[m].titre << " : des éléments GTK de trop";
  }
}

// Ce que la coquille dit absent est bien dans la table : une absence périmée ne cache rien.
TEST_F(MenusGtk, LesAbsencesSontDesActionsDeLaTable) {
  for (auto a : ixo::actionsAbsentesLinux()) {
    bool trouvee = false;
    for (const auto& m : ixo::barreMenus())
      for (const auto& e : m.elements) trouvee = trouvee || e.action == a;
    EXPECT_TRUE(trouvee) << a;
  }
}

// Chaque accélérateur posé, ceux de la table comme les habitudes Linux, est un accélérateur que
// GTK comprend, et aucun ne sert deux actions (GTK n'en déclencherait qu'une).
TEST_F(MenusGtk, AccelerateursComprisEtUniques) {
  std::map<std::pair<guint, GdkModifierType>, std::string> vus;
  gchar** actions = gtk_application_list_action_descriptions(ixo::appli);
  ASSERT_TRUE(actions && *actions);
  for (gchar** a = actions; *a; ++a)
    for (const auto& acc : accelerateurs(*a)) {
      const auto touche = lu(acc);
      EXPECT_NE(touche.first, 0u) << *a << " : « " << acc << " » incompris";
      const auto [it, neuf] = vus.emplace(touche, *a);
      EXPECT_TRUE(neuf) << "« " << acc << " » sert " << it->second << " et " << *a;
    }
  g_strfreev(actions);
}

}  // namespace
