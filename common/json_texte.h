#pragma once
#include <string>
#include <string_view>

namespace ixo {

// L'encodeur JSON du programme : le fichier de réglages, les réponses au pont et les
// scripts de notice passent tous par ici, car leur texte doit être exact.
// Échappements JSON usuels, « < », « > », « & », U+2028 et U+2029 en \uXXXX (le texte
// finit dans un script), UTF-8 invalide remplacé par U+FFFD octet par octet, le reste
// du non-ASCII écrit tel quel.
void ajouterJsonChaine(std::string& sortie, std::string_view texte);
std::string jsonChaine(std::string_view texte);

}  // namespace ixo
