#pragma once
// L’apparence du bureau, suivie en direct : le portail des réglages, sinon les réglages de
// GNOME ; GTK (ses widgets, nos styles) et les pages (prefers-color-scheme,
// prefers-reduced-motion, que WebKit lit dans les réglages de GTK) la suivent.
namespace ixo {

// Une fois, avant la première fenêtre.
void suivreApparence();

}  // namespace ixo
