#include "main_linux/rendu.h"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <array>
#include <filesystem>

#include "main_linux/fenetres.h"

namespace ixo {

namespace {

bool peripheriqueGraphique() {
  std::error_code e;
  for (const auto& entree : std::filesystem::directory_iterator("/dev/dri", e))
    if (entree.path().filename().string().starts_with("renderD")) return true;
  // Le pilote propriétaire NVIDIA peut se passer de nœud DRM.
  return std::filesystem::exists("/dev/nvidiactl", e);
}

std::string rendeurGdk() {
  GdkDisplay* ecran = gdk_display_get_default();
  if (!ecran) return "";
  g_autoptr(GdkGLContext) contexte = gdk_display_create_gl_context(ecran, nullptr);
  if (!contexte || !gdk_gl_context_realize(contexte, nullptr)) return "";
  gdk_gl_context_make_current(contexte);
  const auto* nom = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string copie = nom ? nom : "";
  gdk_gl_context_clear_current();
  return copie;
}

}  // namespace

bool rendeurLogiciel(std::string_view nom) {
  // Mesa (llvmpipe, softpipe, swrast), l'ancien pilote logiciel de Mesa, OpenSWR, et le
  // rendu de secours de Windows qu'on voit sous WSL.
  constexpr std::array motifs{"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR ", "Basic Render"};
  for (const char* m : motifs)
    if (nom.find(m) != std::string_view::npos) return true;
  return false;
}

bool cheminLogiciel(const FaitsRendu& faits) {
  if (faits.choixUtilisateur) return false;  // la personne a déjà choisi : on n'y touche pas
  if (!faits.peripheriqueGraphique) return true;
  // Un périphérique n'assure pas un pilote (machine virtuelle sans 3D) : on demande à OpenGL.
  // Sans OpenGL du tout, GTK dessine déjà en logiciel.
  const std::string nom = faits.rendeurGL ? faits.rendeurGL() : "";
  return rendeurLogiciel(nom);
}

FaitsRendu faitsSysteme() {
  FaitsRendu f;
  f.choixUtilisateur = g_getenv("GSK_RENDERER") || g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
  f.peripheriqueGraphique = peripheriqueGraphique();
  f.rendeurGL = rendeurGdk;
  return f;
}

bool choisirRendu() {
  const bool logiciel = cheminLogiciel(faitsSysteme());
  // GTK lit GSK_RENDERER en créant le rendu de chaque fenêtre, pas avant.
  if (logiciel) g_setenv("GSK_RENDERER", "cairo", TRUE);
  jalon(logiciel ? "rendu logiciel choisi" : "rendu par défaut gardé");
  return logiciel;
}

}  // namespace ixo
