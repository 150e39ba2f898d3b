#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixo {

// L'enregistrement des réglages : « last », « recents » et « erreur » de config.json. recentes
// absente (nullopt) se distingue d'une liste vide.
struct config {
  std::string derniere;                            // « last »
  std::optional<std::vector<std::string>> recentes;  // « recents »
  std::string erreur;                              // « erreur »
  // En mémoire seulement, jamais dans config.json : le nom dont parle erreur (l'accueil le
  // met dans le champ), et si c'est un échec de connexion que l'accueil retentera une fois
  // au retour du réseau.
  std::string erreurNom{};
  bool erreurReseau = false;
  bool operator==(const config&) const = default;
};

// Les réglages d'un processus, avec leur verrou : tout s'y lit et s'y change de n'importe quel
// fil. Une écriture de config.json copie l'enregistrement sous le verrou et l'écrit hors de
// lui, sur un fil à elle (deux fsync n'attendent pas sur le fil principal) ; les écritures se
// font dans l'ordre, la plus récente en dernier, et plusieurs en attente n'en font qu'une.
class Reglages {
 public:
  Reglages();
  explicit Reglages(config depart);  // sans fichier lu : un test part de cet enregistrement
  ~Reglages();  // après la dernière écriture demandée
  Reglages(const Reglages&) = delete;
  Reglages& operator=(const Reglages&) = delete;

  void charger();  // config.json du dossier de l'application, par-dessus ce qui est tenu
  void memoriser(const std::string& nom);
  config lire();         // remet l'erreur en attente une fois
  config copie() const;  // sans rien consommer
  bool retenue(const std::string& nom) const;
  void signalerErreur(const std::string& message, const std::string& nom, bool reseau);
  config oublier(const std::string& nom);
  // Rend la main quand tout ce qui a été demandé jusqu'ici est écrit (ou a échoué).
  void attendreEcritures();

 private:
  struct Ecrivain;
  void sauver();  // sous verrou_
  mutable std::mutex verrou_;
  config cfg_;
  std::unique_ptr<Ecrivain> ecrivain_;
};

// Ceux du processus ; un test pose les siens le temps qu'il dure (rend les anciens). Un fil
// qui s'en sert garde vivants ceux qu'il a pris.
std::shared_ptr<Reglages> reglages();
std::shared_ptr<Reglages> poserReglages(std::shared_ptr<Reglages> nouveaux);

// Les opérations sur reglages().
std::string dossierAppli();
void chargerConfig();
// À la sortie du programme (les deux coquilles, et atexit) : rien de demandé n'est perdu.
void attendreEcritures();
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
