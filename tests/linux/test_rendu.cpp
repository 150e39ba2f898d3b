// Le choix du chemin de rendu : logiciel quand OpenGL n'est qu'un rendu du processeur,
// sans jamais passer outre un choix posé par la personne.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "main_linux/rendu.h"

namespace {

TEST(Rendu, RendeursLogicielsReconnus) {
  struct Cas {
    const char* nom;
    bool logiciel;
  };
  const Cas cas[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      // Des pilotes matériels qui citent LLVM ou une machine virtuelle accélérée.
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"SVGA3D; build: RELEASE;  LLVM;", false},
      {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
      {"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::rendeurLogiciel(c.nom), c.logiciel) << c.nom;
}

TEST(Rendu, DecisionSansSondeInutile) {
  int sondes = 0;
  auto sonde = [&sondes](std::string nom) {
    return [&sondes, nom] {
      ++sondes;
      return nom;
    };
  };
  struct Cas {
    bool choix, peripherique;
    std::string rendeur;
    bool logiciel;
    int sondes;
  };
  const Cas cas[] = {
      {true, false, "llvmpipe", false, 0},   // choix de la personne : rien ne change
      {true, true, "llvmpipe", false, 0},
      {false, false, "Mesa Intel", true, 0},  // aucun périphérique : logiciel sans rien demander
      {false, true, "llvmpipe (LLVM 15.0.6, 256 bits)", true, 1},  // machine virtuelle sans 3D
      {false, true, "Mesa Intel(R) UHD Graphics 620", false, 1},
      {false, true, "", false, 1},  // pas d'OpenGL : GTK dessine déjà en logiciel
  };
  for (const auto& c : cas) {
    sondes = 0;
    const ixo::FaitsRendu f{c.choix, c.peripherique, sonde(c.rendeur)};
    EXPECT_EQ(ixo::cheminLogiciel(f), c.logiciel) << c.choix << c.peripherique << c.rendeur;
    EXPECT_EQ(sondes, c.sondes) << c.choix << c.peripherique << c.rendeur;
  }
}

const char* rendu(GtkWidget* fenetre) {
  gtk_widget_realize(fenetre);
  return G_OBJECT_TYPE_NAME(gtk_native_get_renderer(GTK_NATIVE(fenetre)));
}

// Sous Xvfb, OpenGL n'est qu'un rendu logiciel : la vraie sonde le voit, et les fenêtres
// créées ensuite dessinent avec cairo.
TEST(Rendu, XvfbPrendLeCheminLogiciel) {
  g_unsetenv("GSK_RENDERER");
  g_unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
  gtk_init();
  const ixo::FaitsRendu f = ixo::faitsSysteme();
  EXPECT_FALSE(f.choixUtilisateur);
  const std::string nom = f.rendeurGL();
  EXPECT_TRUE(ixo::rendeurLogiciel(nom)) << nom;

  // GTK garde le rendu de la première fenêtre : le choix se fait avant elle, comme dans ixo.
  EXPECT_TRUE(ixo::choisirRendu());
  EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
  EXPECT_STREQ(rendu(gtk_window_new()), "GskCairoRenderer");

  // Un choix posé est respecté, même celui d'OpenGL, et quel que soit le côté.
  for (const char* variable : {"GSK_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}) {
    g_unsetenv("GSK_RENDERER");
    g_setenv(variable, "gl", TRUE);
    EXPECT_TRUE(ixo::faitsSysteme().choixUtilisateur) << variable;
    EXPECT_FALSE(ixo::choisirRendu()) << variable;
    EXPECT_STREQ(g_getenv(variable), "gl");
    g_unsetenv(variable);
  }
}

}  // namespace
