#pragma once
// Le pont des pages : messages reçus, réponses, cibles d'un second lancement.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

namespace ixo {

void connecterPont(WebKitUserContentManager* ucm);
// Vrai tant que la vue principale montre l'accueil rendu avec ce jeton.
bool accueilActuel(const std::string& jeton);
// Un nom ou une adresse reçus d'un second lancement : relus, vérifiés, puis ouverts.
void ouvrirCibleRecue(const std::string& texte);

}  // namespace ixo
