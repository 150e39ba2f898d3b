#pragma once
// Ce que le bureau demande pour l’apparence : clair ou sombre, et moins de mouvement. Les deux
// sources de Linux (le portail des réglages, sinon les réglages de GNOME) dites en une valeur.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ixo {

enum class Schema { sansPreference, sombre, clair };

// org.freedesktop.appearance color-scheme : 0 sans préférence, 1 sombre, 2 clair ; toute autre
// valeur (un portail plus récent) vaut « sans préférence ».
Schema schemaPortail(std::uint32_t valeur);
// org.gnome.desktop.interface color-scheme : « default », « prefer-dark », « prefer-light ».
Schema schemaGnome(std::string_view valeur);
// Sans préférence, le clair : c’est ce que montrent GTK et les pages sans rien demander.
inline bool sombre(Schema s) { return s == Schema::sombre; }

// org.freedesktop.appearance reduced-motion : 0 sans préférence, 1 moins de mouvement ; rien
// à dire pour une autre valeur.
std::optional<bool> moinsDeMouvementPortail(std::uint32_t valeur);

}  // namespace ixo
