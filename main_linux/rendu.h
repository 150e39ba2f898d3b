#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ixo {

// Sans processeur graphique, OpenGL n'est qu'un rendu logiciel (llvmpipe…) : GTK et WebKit
// y passent plus de temps jusqu'aux premiers pixels et y gardent bien plus de mémoire que
// par leur dessin logiciel à eux. ixo prend alors ce dernier chemin de lui-même.

// Ce qui décide du chemin. rendeurGL n'est demandé que s'il faut : il crée un contexte GL.
struct FaitsRendu {
  bool choixUtilisateur = false;      // GSK_RENDERER ou WEBKIT_DISABLE_COMPOSITING_MODE posé
  bool peripheriqueGraphique = true;  // un nœud de rendu DRM ou un pilote NVIDIA
  std::function<std::string()> rendeurGL;
};

// Vrai pour les rendus OpenGL faits par le processeur central.
bool rendeurLogiciel(std::string_view nom);

// Vrai quand ixo doit prendre le chemin logiciel.
bool cheminLogiciel(const FaitsRendu& faits);

// Les faits de cette machine, rendeurGL passant par l'écran de GDK (après gtk_init).
FaitsRendu faitsSysteme();

// À appeler après gtk_init et avant la première fenêtre : décide, et pour le chemin
// logiciel pose GSK_RENDERER=cairo. Rend vrai si les vues doivent se passer d'accélération.
bool choisirRendu();

}  // namespace ixo
