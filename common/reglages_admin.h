#pragma once
// Ce que l’administrateur de l’entreprise pose pour tous ses employés : l’instance (ouverte à
// qui n’en a retenu aucune), son verrou (aucune autre ne s’ouvre), l’offre d’ajout au menu des
// applications. Lus une fois au démarrage par la coquille (un fichier de /etc/xdg sous Linux, un
// profil de configuration sur macOS), jamais écrits par ixo, et jamais mêlés à config.json, qui
// reste à l’utilisateur.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/config.h"
#include "common/erreur.h"

namespace ixo {

struct ReglagesAdmin {
  std::string instance;               // normalisée comme un nom tapé ; vide : aucune
  bool verrouillee = false;           // jamais sans instance
  bool proposerInstallation = true;   // faux : l’offre d’ajout au menu n’est jamais faite
  bool operator==(const ReglagesAdmin&) const = default;
};

// Les clés, les mêmes dans le fichier JSON et dans le profil.
inline constexpr std::string_view cleInstance = "instance";
inline constexpr std::string_view cleVerrouillee = "verrouillee";
inline constexpr std::string_view cleProposerInstallation = "proposerInstallation";
inline constexpr std::string_view clesAdmin[] = {cleInstance, cleVerrouillee, cleProposerInstallation};

// Une valeur telle que le support la donne : un texte, un booléen, ou une autre sorte
// (nombre, liste, dictionnaire…), qui n’est jamais la bonne.
struct AutreSorte {
  bool operator==(const AutreSorte&) const = default;
};
using ValeurAdmin = std::variant<AutreSorte, std::string, bool>;

// Les réglages retenus, et une ligne de journal pour chaque chose écartée.
struct LectureAdmin {
  ReglagesAdmin reglages;
  std::vector<std::string> journal;
};

// La ligne de journal qui commence chaque écart : d’où viennent les réglages.
std::string ligneAdmin(std::string_view source, std::string_view texte);

// Chaque clé avec sa valeur, dans l’ordre du support ; une clé inconnue, une valeur de la
// mauvaise sorte, un nom d’instance refusé ou un verrou sans instance sont écartés, chacun
// avec sa ligne, et le reste est pris.
LectureAdmin composerReglagesAdmin(const std::vector<std::pair<std::string, ValeurAdmin>>& valeurs,
                                   std::string_view source);

// Un fichier JSON d’administrateur : un objet, au plus tailleReglagesAdminMax octets et
// profondeurReglagesAdminMax niveaux ; sinon rien n’est pris, avec une ligne.
inline constexpr std::size_t tailleReglagesAdminMax = 64 * 1024;
inline constexpr std::size_t profondeurReglagesAdminMax = 16;
LectureAdmin decoderReglagesAdmin(std::string_view texte, std::string_view source);

// Ceux du processus : aucun tant que la coquille n’en a pas posé. Lisibles de tout fil ; un
// test pose les siens et rend ceux d’avant à la fin.
std::shared_ptr<const ReglagesAdmin> reglagesAdmin();
ReglagesAdmin poserReglagesAdmin(ReglagesAdmin reglages);  // rend ceux d’avant

// Ce qu’ils changent. Le nom dont part le démarrage : verrouillée, l’instance de l’entreprise ;
// sinon celle que l’utilisateur a retenue, ou à défaut celle de l’entreprise.
std::string instanceDeDepart(const std::string& retenue);
// L’instance verrouillée, que l’accueil nomme seule ; vide sans verrou.
std::string instanceVerrouillee();
// L’instance de l’entreprise (verrouillée ou non) : connue sans que l’utilisateur l’ait ouverte.
bool instanceAdmin(std::string_view nom);
// Verrouillée sur une autre instance que nom : le refus à montrer.
std::optional<Erreur> refusVerrou(std::string_view nom);
// Oublier l’instance verrouillée : le refus à montrer.
std::optional<Erreur> refusOubli(std::string_view nom);
// Retenir une instance qui vient de s’ouvrir, sauf verrouillée : le choix de l’entreprise
// n’est pas celui de l’utilisateur, dont config.json reste tel qu’il l’a laissé.
void memoriserOuverture(const std::string& nom);
// Les réglages tels que l’accueil les reçoit : ceux de jsonConfigPage, et « admin » (instance,
// verrouillée) ; verrouillée, le dernier nom est l’instance et les récentes ne sont pas données.
std::string jsonConfigAccueil(config c);
bool offrirInstallation();

}  // namespace ixo
