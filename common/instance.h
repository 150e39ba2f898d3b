#pragma once
#include <string>
#include <string_view>

namespace ixo {

// Textes tirés d'un nom d'instance déjà normalisé et accepté.
std::string hoteInstance(std::string_view nom);     // nom.domaine
std::string adresseInstance(std::string_view nom);  // https://nom.domaine/
std::string titreInstance(std::string_view nom);    // « ixo — » puis l'hôte

// Titre de la fenêtre principale sur la page d'accueil.
inline constexpr std::string_view titreAccueil = "ixo";

}  // namespace ixo
