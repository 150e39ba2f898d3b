#pragma once
// Le bilan d’ixo-verifier : une ligne « ok » ou « ÉCHEC » par vérification, des remarques
// entre elles, et le compte à la fin.
#include <cstdio>
#include <string>

namespace ixo {

void commencerBilan(std::FILE* sortie);
void noter(bool reussi, const std::string& quoi, const std::string& detail = {});
// Une ligne qui n’est ni un succès ni un échec : ce qui a été vu, ce qui manque et s’en passe.
void remarquer(const std::string& texte);
// Écrit le compte ; rend le code de sortie.
int conclure();

}  // namespace ixo
