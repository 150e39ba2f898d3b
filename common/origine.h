#pragma once
// L’origine d’un document, telle que le moteur la lui donne : c’est elle, et non l’adresse
// affichée, qui dit à qui le document appartient. Un document blob: appartient à celui qui
// l’a créé ; data:, about: et les schémas inconnus n’appartiennent à personne (opaque).
#include <string>
#include <string_view>

#include "common/ascii.h"

namespace ixo {

struct Origine {
  std::string protocole;  // en minuscules ; vide : origine opaque
  std::string hote;       // en minuscules, sans crochets ni point final retiré
  int port = -1;          // -1 : le port par défaut du protocole
  bool opaque() const { return protocole.empty(); }
  bool operator==(const Origine&) const = default;
};

// L’origine du document chargé à cette adresse. about:blank et about:srcdoc héritent de qui
// les a ouverts : l’adresse seule ne le dit pas, ils sont opaques ici et la coquille décide.
Origine origineDe(std::string_view adresse);

// Vrai pour l’origine de l’instance nom : https, l’hôte exact de l’instance, le port 443.
// Une autre instance du service n’est pas l’instance de l’utilisateur.
bool estOrigineInstance(const Origine& origine, std::string_view nomInstance);

// « https://acme.domaine », comme location.origin l’écrit ; « null » pour une origine opaque.
std::string texteOrigine(const Origine& origine);


}  // namespace ixo
