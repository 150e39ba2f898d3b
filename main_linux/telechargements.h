#pragma once
// Téléchargements de la session : destination, avancement, notices.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdint>
#include <string>

namespace ixo {

void connecterTelechargements(WebKitNetworkSession* session);
void revelerFichier(const std::string& chemin);
void annulerTelechargement(std::uint64_t numero);

}  // namespace ixo
