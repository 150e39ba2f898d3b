// Le curseur des pages cesse de clignoter après le délai de GTK sans frappe, et reprend à la
// frappe suivante ; un curseur fixe choisi par la personne n'est jamais rallumé.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "main_linux/clignotement.h"

namespace {

bool clignote() {
  gboolean oui = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-cursor-blink", &oui, nullptr);
  return oui;
}

// Fait tourner la boucle jusqu'à ce que le clignotement vaille `attendu`, trois secondes au plus.
bool attendre(bool attendu) {
  const gint64 fin = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;
  while (clignote() != attendu && g_get_monotonic_time() < fin) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
  return clignote() == attendu;
}

void tourner(int ms) {
  const gint64 fin = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < fin) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
}

class Clignotement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check());
    GtkSettings* r = gtk_settings_get_default();
    gtk_settings_reset_property(r, "gtk-cursor-blink");
    g_object_set(r, "gtk-cursor-blink-timeout", 1, nullptr);
  }
};

TEST_F(Clignotement, CoupeApresLeDelaiPuisRepriseALaFrappe) {
  ASSERT_TRUE(clignote()) << "réglage de session attendu : clignotant";
  ixo::activiteSaisie();
  tourner(500);
  EXPECT_TRUE(clignote()) << "coupé avant le délai";
  EXPECT_TRUE(attendre(false)) << "toujours clignotant après le délai sans frappe";
  ixo::activiteSaisie();
  EXPECT_TRUE(clignote()) << "la frappe ne rallume pas le clignotement";
  // Une frappe repousse le délai : 1,4 s après la première, 0,7 s après la seconde, il
  // clignote encore.
  tourner(700);
  ixo::activiteSaisie();
  tourner(700);
  EXPECT_TRUE(clignote()) << "la seconde frappe n'a pas repoussé le délai";
  EXPECT_TRUE(attendre(false));
  ixo::activiteSaisie();
}

TEST_F(Clignotement, CurseurFixeChoisiResteFixe) {
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
  ixo::activiteSaisie();
  tourner(1300);
  ixo::activiteSaisie();
  EXPECT_FALSE(clignote()) << "un curseur fixe voulu a été rallumé";
  gtk_settings_reset_property(gtk_settings_get_default(), "gtk-cursor-blink");
}

}  // namespace
