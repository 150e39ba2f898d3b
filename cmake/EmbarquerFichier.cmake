# Lancé par ixo_embarquer en mode script : ENTREE, SORTIE, NOM.
file(READ "${ENTREE}" _hex HEX)
string(LENGTH "${_hex}" _l)
math(EXPR _taille "${_l} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _octets "${_hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" _octets "${_octets}")
file(WRITE "${SORTIE}.tmp"
"// Produit par la construction à partir de ${ENTREE} : ne pas modifier.
#include <string_view>
namespace {
const unsigned char octets[${_taille} + 1] = {
${_octets}0};
}
namespace ixo::ressources {
extern const std::string_view ${NOM};
const std::string_view ${NOM}(reinterpret_cast<const char*>(octets), ${_taille});
}
")
file(RENAME "${SORTIE}.tmp" "${SORTIE}")
