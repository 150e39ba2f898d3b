// Le curseur des pages cesse de clignoter après le délai de GTK sans frappe, et reprend à la
// frappe suivante ; un curseur fixe choisi par la personne n'est jamais rallumé. Le temps passe
// par un minuteur du test : aucune attente, aucune marge contre l'horloge d'une machine chargée.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ostream>
#include <string>
#include <vector>

#include "main_linux/clignotement.h"

namespace {

bool clignote() {
  gboolean oui = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-cursor-blink", &oui, nullptr);
  return oui;
}

// Les minuteurs armés par le code, dans l'ordre ; le test décide quand l'un échoit. Les numéros
// ne reviennent jamais, loin de ceux de GLib : une source d'un test précédent se reconnaît.
struct Minuteur {
  guint source;
  guint millisecondes;
  GSourceFunc rappel;
  gpointer donnee;
  bool arme = true;
};
std::vector<Minuteur> minuteurs;
guint prochaineSource = 1000000;
guint premiereSource = 0;  // la première de ce test

guint armer(guint ms, GSourceFunc rappel, gpointer donnee) {
  minuteurs.push_back({prochaineSource, ms, rappel, donnee});
  return prochaineSource++;
}

void desarmer(guint source) {
  if (source < premiereSource) return;  // laissée par un test précédent
  // GLib se plaint d'une source inconnue ou déjà partie : le test aussi.
  const guint i = source - premiereSource;
  ASSERT_TRUE(i < minuteurs.size() && minuteurs[i].arme) << "désarmement d'une source qui n'est pas armée : " << source;
  minuteurs[i].arme = false;
}

std::vector<Minuteur*> armes() {
  std::vector<Minuteur*> a;
  for (auto& m : minuteurs)
    if (m.arme) a.push_back(&m);
  return a;
}

// Le délai échoit : le minuteur armé, le seul, est rappelé comme GLib le ferait.
void echoir() {
  const auto a = armes();
  ASSERT_EQ(a.size(), 1u) << "un minuteur armé attendu";
  Minuteur& m = *a[0];
  m.arme = false;
  EXPECT_EQ(m.rappel(m.donnee), G_SOURCE_REMOVE) << "un délai ne se répète pas";
}

class Clignotement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check());
    GtkSettings* r = gtk_settings_get_default();
    gtk_settings_reset_property(r, "gtk-cursor-blink");
    ASSERT_TRUE(clignote()) << "réglage de session attendu : clignotant";
    minuteurs.clear();
    premiereSource = prochaineSource;
    glib_ = ixo::remplacerMinuteurRepos({armer, desarmer});
  }
  void TearDown() override {
    // Rien de ce test ne reste en suspens pour le suivant : le délai échu, puis une frappe
    // qui rend ce qu'ixo aurait coupé.
    for (auto* m : armes()) {
      m->arme = false;
      m->rappel(m->donnee);
    }
    ixo::activiteSaisie();
    ixo::remplacerMinuteurRepos(glib_);
    gtk_settings_reset_property(gtk_settings_get_default(), "gtk-cursor-blink");
    gtk_settings_reset_property(gtk_settings_get_default(), "gtk-cursor-blink-timeout");
  }
  ixo::MinuteurRepos glib_{};
};

// Une suite de gestes : « f » une frappe, « e » le délai qui échoit, « x » la personne qui
// choisit un curseur fixe ; puis l'état du curseur et des minuteurs.
struct Cas {
  const char* nom;
  int delaiGtk;  // gtk-cursor-blink-timeout, en secondes
  const char* gestes;
  bool clignoteALaFin;
  guint dernierDelaiMs;  // le délai du dernier minuteur armé
  size_t armes;          // minuteurs encore armés à la fin
  size_t armesEnTout;    // minuteurs armés depuis le début
};

void PrintTo(const Cas& c, std::ostream* o) { *o << c.nom; }

class ClignotementCas : public Clignotement, public ::testing::WithParamInterface<Cas> {};

TEST_P(ClignotementCas, Gestes) {
  const Cas& c = GetParam();
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink-timeout", c.delaiGtk, nullptr);
  for (const char* g = c.gestes; *g; ++g) {
    switch (*g) {
      case 'f': ixo::activiteSaisie(); break;
      case 'e': echoir(); break;
      case 'x': g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr); break;
      default: FAIL() << "geste inconnu " << *g;
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(clignote(), c.clignoteALaFin);
  ASSERT_FALSE(minuteurs.empty());
  EXPECT_EQ(minuteurs.back().millisecondes, c.dernierDelaiMs);
  EXPECT_EQ(armes().size(), c.armes);
  EXPECT_EQ(minuteurs.size(), c.armesEnTout);
}

INSTANTIATE_TEST_SUITE_P(
    Regle, ClignotementCas,
    ::testing::Values(
        // La frappe arme le délai de GTK, en millisecondes ; rien ne change avant qu'il échoie.
        Cas{"frappe_arme_le_delai", 10, "f", true, 10000, 1, 1},
        Cas{"delai_echu_coupe", 10, "fe", false, 10000, 0, 1},
        // La frappe suivante rend le clignotement et réarme.
        Cas{"frappe_apres_coupure_rallume", 10, "fef", true, 10000, 1, 2},
        // Une frappe avant l'échéance repousse le délai : l'ancien minuteur est désarmé.
        Cas{"frappe_repousse_le_delai", 10, "ff", true, 10000, 1, 2},
        Cas{"delai_repousse_puis_echu", 10, "ffe", false, 10000, 0, 2},
        // Un curseur fixe voulu n'est ni coupé par ixo ni rallumé à la frappe.
        Cas{"fixe_choisi_reste_fixe", 10, "xfef", false, 10000, 1, 2},
        // Le délai est celui que la session donne à GTK.
        Cas{"delai_de_la_session", 3, "fe", false, 3000, 0, 1},
        // Un délai démesuré est borné à un jour (le produit en millisecondes tient dans guint).
        Cas{"delai_borne_a_un_jour", G_MAXINT, "f", true, 86400000, 1, 1}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// Sans remplaçant, c'est bien une source GLib à la milliseconde qui est armée :
// g_timeout_add_seconds arrondirait l'échéance à la seconde d'horloge suivante.
ixo::MinuteurRepos glib{};
guint derniereSource = 0;

TEST_F(Clignotement, MinuteurDeGLibALaMilliseconde) {
  glib = glib_;
  ixo::remplacerMinuteurRepos({[](guint ms, GSourceFunc f, gpointer d) { return derniereSource = glib.armer(ms, f, d); },
                               [](guint s) { glib.desarmer(s); }});
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink-timeout", 2, nullptr);
  const gint64 avant = g_get_monotonic_time();
  ixo::activiteSaisie();
  const gint64 apres = g_get_monotonic_time();
  GSource* source = g_main_context_find_source_by_id(nullptr, derniereSource);
  ASSERT_NE(source, nullptr);
  const gint64 echeance = g_source_get_ready_time(source);
  EXPECT_GE(echeance, avant + 2 * G_USEC_PER_SEC);
  EXPECT_LE(echeance, apres + 2 * G_USEC_PER_SEC);
  // Une seconde frappe désarme cette source-là et en arme une autre.
  const guint premiere = derniereSource;
  ixo::activiteSaisie();
  EXPECT_EQ(g_main_context_find_source_by_id(nullptr, premiere), nullptr);
  EXPECT_NE(g_main_context_find_source_by_id(nullptr, derniereSource), nullptr);
  // Celle qui reste part ici ; le code la croit armée, le minuteur du test l'ignorera.
  g_source_remove(derniereSource);
  ixo::remplacerMinuteurRepos({armer, desarmer});
}

}  // namespace
