#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ixo {

inline constexpr std::string_view titreNoticeSucces = "Fichier enregistré dans Téléchargements";
inline constexpr std::string_view actionNoticeSucces = "Afficher dans le Finder";
inline constexpr std::string_view titreNoticeEchec = "Téléchargement interrompu";

// Nom de repli quand la suggestion est vide ou inutilisable.
inline constexpr std::string_view nomTelechargementParDefaut = "telechargement";

// Au-delà, la recherche d'un nom libre s'arrête et rend le dernier candidat.
inline constexpr int candidatsTelechargementMax = 10000;

// Longueur la plus grande d'un nom de fichier, en octets (APFS comme ext4).
inline constexpr size_t nomFichierMax = 255;

// WebKitGTK écrit le fichier sous « <nom>.wkdownload » jusqu'à la fin, puis le renomme : un
// nom qui tient en 255 octets mais pas avec ce suffixe se perd. WKDownload écrit à la
// destination même.
inline constexpr std::string_view suffixeTemporaireWebKitGTK = ".wkdownload";
// La longueur la plus grande d'une destination dont le moteur ajoute ce suffixe au nom.
constexpr size_t longueurNomPour(std::string_view suffixeTemporaire) {
  return nomFichierMax - suffixeTemporaire.size();
}

// Au-delà de cette longueur, ce qui suit le dernier point n'est pas une extension à garder
// entière quand le nom doit être raccourci : c'est une phrase, coupée avec le reste.
inline constexpr size_t extensionGardeeMax = 32;

// Chemin de destination dans dossier pour le nom suggéré : crée le dossier (0755, avec ses
// parents), remplace « / » par « - », puis numérote « nom (n).ext » jusqu'à un nom libre.
// Un nom qui, numéro compris, dépasserait longueurMax octets (longueurNomPour le suffixe du
// moteur) perd la fin de son radical, sur une limite de caractère UTF-8, et garde son
// extension.
// Un nom est pris quand une entrée du disque le porte (lien mort compris) ou quand un
// téléchargement en cours l'a déjà reçu (pris). Le chemin rendu est toujours dans dossier.
std::string cheminTelechargement(const std::string& dossier, std::string_view suggestion,
                                 std::span<const std::string> pris, size_t longueurMax);

// Dernier élément d'un chemin, après le dernier « / ».
std::string_view nomDeChemin(std::string_view chemin);

}  // namespace ixo
