#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ixo {

// Examens d'un texte JSON avant de le confier au lecteur : ils ne valident rien, ils
// repèrent seulement ce que le lecteur paierait cher ou refuserait en bloc.

// Imbrication la plus profonde des « [ » et « { » hors des chaînes ; la lecture s'arrête
// dès que borne est dépassée (la valeur rendue vaut alors borne + 1).
size_t profondeurJson(std::string_view texte, size_t borne);

// Le texte où chaque nombre hors de portée d'un double (1e400, -1e400, 1e999999…) devient le
// plus grand double fini de même signe : le lecteur refuserait sinon tout le texte, et un
// nombre à virgule est de toute façon du mauvais type pour chaque champ lu. Rien s'il n'y
// en a aucun.
std::optional<std::string> bornerNombres(std::string_view texte);

}  // namespace ixo
