// La question des notifications telle que la coquille la montre, dans une vraie boîte GTK sous
// l'écran que fournit outils/ecran.sh.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/domaine.h"
#include "main_linux/notifications.h"

namespace {

GtkMessageDialog* boiteOuverte() {
  GListModel* fenetres = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(fenetres); ++i) {
    // GTK garde ses fenêtres ouvertes : la référence rendue ici peut être lâchée aussitôt.
    GObject* f = G_OBJECT(g_list_model_get_item(fenetres, i));
    g_object_unref(f);
    if (GTK_IS_MESSAGE_DIALOG(f)) return GTK_MESSAGE_DIALOG(f);
  }
  return nullptr;
}

std::string propriete(GtkMessageDialog* d, const char* nom) {
  g_autofree char* valeur = nullptr;
  g_object_get(d, nom, &valeur, nullptr);
  return valeur ? valeur : "";
}

struct Cas {
  const char* nom;
  int reponse;  // ce que la boîte émet : un bouton, ou sa fermeture
  bool autorise;
};

class QuestionNotifications : public ::testing::TestWithParam<Cas> {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check()); }
};

// La fenêtre s'appelle « ixo » : le titre de la boîte dit ce qui est demandé, pour quelle instance,
// et le texte où changer d'avis.
TEST_P(QuestionNotifications, TitreEtTexteAElle) {
  std::optional<bool> reponse;
  ixo::questionNotifications(nullptr, "acme." + std::string(ixo::domaineService), [&](bool oui) { reponse = oui; });
  GtkMessageDialog* d = boiteOuverte();
  ASSERT_TRUE(d);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(d)), "ixo");
  EXPECT_EQ(propriete(d, "text"), "Autoriser les notifications de « acme » ?");
  EXPECT_EQ(propriete(d, "secondary-text"),
            "« acme » souhaite vous envoyer des notifications : nouveaux messages, mentions, rappels. "
            "Vous pourrez changer d’avis à tout moment : menu ixo, Notifications de « acme ».");
  gtk_dialog_response(GTK_DIALOG(d), GetParam().reponse);
  EXPECT_EQ(reponse, std::optional<bool>(GetParam().autorise));
  EXPECT_FALSE(boiteOuverte());
}

INSTANTIATE_TEST_SUITE_P(Reponses, QuestionNotifications,
                         ::testing::Values(Cas{"Autoriser", 0, true}, Cas{"Refuser", 1, false},
                                           Cas{"Fermee", GTK_RESPONSE_DELETE_EVENT, false}),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
