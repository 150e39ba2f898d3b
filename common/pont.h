#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/config.h"
#include "common/erreur.h"

namespace ixo {

// Message posté par une page au gestionnaire « ixo ».
struct messageJS {
  int64_t ID = 0;
  std::string Method;
  std::vector<std::string> Params;  // valeurs JSON brutes, lues par param
  std::string Jeton;                // "jeton" : le secret du pont (jetonPont)
  std::string JetonAccueil;         // "accueil" : le jeton de la page d'accueil qui demande
};

// Le script de pont injecté au début de chaque document principal, sans le secret : tous les
// documents le reçoivent (et WebKit le donne aux fenêtres surgissantes). La coquille donne le
// secret par scriptJetonPont au seul document de l'instance dans la vue principale, à chaque
// document validé de cette origine ; le pont ne le prend que si son origine est bien celle-là.
std::string_view scriptPontSansJeton();
std::string scriptJetonPont(std::string_view origine);
// Le pont avec son secret déjà donné : le document de l'instance tel que le voient les tests.
std::string_view scriptPont();

// Bornes d'un message de page, vérifiées avant toute lecture JSON : un nom d'instance et
// un numéro de requête tiennent largement dedans. Une coquille peut refuser un corps plus
// long avant même de le copier.
inline constexpr size_t tailleMessageMax = 64 * 1024;  // octets
inline constexpr size_t profondeurMessageMax = 64;     // « [ » et « { » imbriqués

// Rien si le texte n'est pas un message décodable, ou s'il dépasse les bornes.
std::optional<messageJS> decoderMessage(std::string_view texte);

// La chaîne à la position index des paramètres, "" sinon.
std::string param(const messageJS& message, size_t index);

// window.__ixo&&window.__ixo.res(id,ok,json)
std::string scriptReponse(int64_t id, bool ok, std::string_view json);

// Scripts des notices de téléchargement.
std::string scriptNoticeSucces(std::string_view titre, std::string_view texte, std::string_view action);
std::string scriptNoticeEchec(std::string_view titre, std::string_view texte);

// Forme JSON compacte des réglages donnée aux pages : "last", "recents" (ou null),
// "erreur" seulement s'il n'est pas vide.
std::string jsonConfigPage(const config& c);

// Envoie une réponse par la fonction d'évaluation de la coquille ; rien pour l'id 0.
// Un échec voyage toujours comme chaîne JSON (le message).
using EvalJS = std::function<void(const std::string& script)>;
using ValeurReponse = std::variant<std::string, config, Erreur>;
void repondreJS(const EvalJS& evalJS, int64_t id, bool ok, const ValeurReponse& valeur);

}  // namespace ixo
