#pragma once
// Dialogues des pages (alert, confirm, prompt, fichiers, permissions) et nos questions.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace ixo {

gboolean dialogueScript_cb(WebKitWebView* v, WebKitScriptDialog* dialogue, gpointer);
gboolean choixFichier_cb(WebKitWebView* v, WebKitFileChooserRequest* requete, gpointer);
gboolean permission_cb(WebKitWebView* v, WebKitPermissionRequest* requete, gpointer);
// Boîte « ixo » modale pour parent ; suite reçoit la position du bouton choisi (fermée sans
// bouton : le dernier, le refus).
void alerte(GtkWindow* parent, const std::string& titre, const std::string& texte,
            std::initializer_list<const char*> boutons, std::function<void(int bouton)> suite);

}  // namespace ixo
