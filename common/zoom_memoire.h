#pragma once
// Le zoom choisi pour chaque instance, gardé d'un lancement à l'autre dans « zoom.json »,
// à côté de config.json (qui n'en sait rien).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ixo {

inline constexpr std::string_view nomFichierZoom = "zoom.json";
// Au-delà, le fichier n'est pas lu : on repart sans zoom gardé, sans rien perdre d'autre.
inline constexpr size_t tailleZoomMax = 64 * 1024;
// Les instances les plus anciennement zoomées s'en vont au-delà.
inline constexpr size_t instancesZoomMax = 64;

// Du plus ancien au plus récent ; des centièmes (arrondiZoom), jamais de facteur 1 (c'est
// l'absence), jamais hors bornes.
using Zooms = std::vector<std::pair<std::string, double>>;

// Un objet JSON { "nom": facteur } ; tout ce qui n'y ressemble pas est laissé de côté
// (texte invalide : aucun zoom gardé).
Zooms decoderZooms(std::string_view texte);
// Texte exact du fichier : facteurs écrits au plus court qui se relit à l'identique, avec un
// point décimal quelle que soit la locale.
std::string encoderZooms(const Zooms& zooms);
// La liste après le choix de ce facteur pour cette instance : 1 (ou un facteur non fini)
// l'oublie, le reste est arrondi au centième, borné et devient le plus récent.
Zooms avecZoom(Zooms zooms, std::string_view nom, double facteur);
// Le facteur gardé pour cette instance, 1 sans rien.
double zoomDe(const Zooms& zooms, std::string_view nom);

// Lecture et écriture du fichier du dossier des réglages. Un fichier absent, trop grand,
// illisible ou qui n'est pas un fichier ordinaire vaut une liste vide ; un échec d'écriture
// est sans suite (le zoom reste celui de la vue).
Zooms lireZooms();
double zoomMemorise(const std::string& nom);
void memoriserZoom(const std::string& nom, double facteur);

}  // namespace ixo
