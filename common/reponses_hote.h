#pragma once
// Des réponses oui ou non de l’utilisateur, retenues par hôte du service dans un petit
// fichier JSON à nous, à côté de config.json : { "acme.domaine": "autorisees" }.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ixo {

struct FichierReponses {
  std::string_view nom;  // « notifications.json »…
  std::string_view oui, non;  // les mots écrits pour chaque réponse
};

inline constexpr std::size_t reponsesHoteMax = 256;
inline constexpr std::size_t tailleReponsesMax = 64 * 1024;

using ReponsesHote = std::map<std::string, bool>;
// Un texte abîmé ou étranger ne donne rien ; seuls les hôtes du service sont gardés.
ReponsesHote decoderReponsesHote(const FichierReponses& f, std::string_view texte);
std::string encoderReponsesHote(const FichierReponses& f, const ReponsesHote& reponses);
std::optional<bool> reponseHote(const FichierReponses& f, std::string_view hote);
// Faux si l’hôte n’est pas du service ou si l’écriture échoue : rien n’est retenu.
bool retenirReponseHote(const FichierReponses& f, std::string_view hote, bool oui);

}  // namespace ixo
