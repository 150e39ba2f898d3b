#pragma once
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixo {

// L'enregistrement des réglages. Recents absent (nullopt) se distingue d'une liste vide.
struct config {
  std::string Last;
  std::optional<std::vector<std::string>> Recents;
  std::string Erreur;
  // En mémoire seulement, jamais dans config.json : le nom dont parle Erreur (l'accueil le
  // met dans le champ), et si c'est un échec de connexion que l'accueil retentera une fois
  // au retour du réseau.
  std::string ErreurNom{};
  bool ErreurReseau = false;
  bool operator==(const config&) const = default;
};

extern config cfg;
extern std::mutex verrouConfig;

std::string dossierAppli();
void chargerConfig();
void sauverConfig();  // l'appelant tient verrouConfig
void memoriser(const std::string& nom);
config lireConfig();
// Une copie des réglages, sans rien consommer (l'erreur en attente reste).
config copieConfig();
// Le nom est la dernière instance retenue ou l'une des récentes : l'utilisateur la connaît.
bool instanceRetenue(const std::string& nom);
void signalerErreur(const std::string& message);
// Le même, avec le nom dont parle le message et s'il s'agit d'un échec de connexion.
void signalerErreur(const std::string& message, const std::string& nom, bool reseau);
config oublier(const std::string& nom);

std::string fichierDrapeau(std::string_view nom);
bool drapeau(std::string_view nom);
void poserDrapeau(std::string_view nom);

// Le lecteur de chacun de nos fichiers de réglages : l'ouverture n'attend jamais (un tube à
// la place du fichier ne bloque pas le démarrage), seul un fichier ordinaire est lu (au bout
// de ses liens), et jamais plus de max octets. absent : rien à lire là (pas de fichier, ou un
// dossier, un tube…) ; aEcarter : un fichier ordinaire illisible ou plus grand que max.
enum class Lecture { absent, lu, aEcarter };
Lecture lireFichierBorne(const std::string& chemin, std::string& contenu, size_t max);

// Un petit fichier à nous à côté de config.json (jamais config.json lui-même), lu entier
// par lireFichierBorne s'il ne dépasse pas max octets ; faux (texte intact) si rien n'a pu
// être lu.
bool lireFichierReglages(std::string_view nom, std::string& texte, size_t max);
// Écrit comme config.json : fichier neuf renommé sur l'ancien, lien suivi vers un fichier
// ordinaire seulement.
bool ecrireFichierReglages(std::string_view nom, std::string_view texte);

// Au-delà, config.json est tenu pour invalide sans être lu : les réglages partent vides et
// le fichier est mis de côté sous son nom suivi de suffixeConfigInvalide avant la prochaine
// écriture, au lieu d'être écrasé. Un fichier ordinaire illisible est mis de côté de même.
inline constexpr size_t tailleConfigMax = 1024 * 1024;
inline constexpr std::string_view suffixeConfigInvalide = ".invalide";

// Texte exact de config.json pour un enregistrement (sans "erreur", sans saut final).
std::string encoderConfig(const config& c);

// Lit un texte de config.json par-dessus c, champ par champ ; faux (c intact) si le texte
// n'est pas du JSON valide. C'est ce que chargerConfig applique au contenu du fichier.
bool decoderConfig(std::string_view texte, config& c);

}  // namespace ixo
