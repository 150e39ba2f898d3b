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
// Sombre ou non, d’après le bureau ; sans préférence du bureau, le réglage de la boîte à
// outils elle-même (celui de la personne, clair par défaut) vaut.
bool sombreVoulu(Schema bureau, bool sombreDeLaBoite);

// org.freedesktop.appearance reduced-motion : 0 sans préférence, 1 moins de mouvement ; rien
// à dire pour une autre valeur.
std::optional<bool> moinsDeMouvementPortail(std::uint32_t valeur);
// Les animations de la boîte à outils : coupées quand le bureau demande moins de mouvement,
// sinon son propre réglage.
bool animationsVoulues(bool moinsDeMouvement, bool animationsDeLaBoite);

}  // namespace ixo
