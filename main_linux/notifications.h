#pragma once
// Notifications des pages, leurs réponses retenues, et le compte sur l'icône.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <string>

#include "common/notification.h"

namespace ixo {

// Le script des pages (compte sur l'icône), les réponses retenues données à WebKit, le clic.
void connecterNotifications(WebKitUserContentManager* ucm);
gboolean permissionNotifications(WebKitWebView* v, WebKitPermissionRequest* requete);
gboolean montrerNotification_cb(WebKitWebView* v, WebKitNotification* n, gpointer);
void badgePage(const Badge& b);
void badgeDuTitre();         // le titre de la vue principale a changé
void nouveauDocumentBadge();  // nouveau document principal : le titre compte à nouveau
// La question posée à la première demande d'une page ; suite reçoit vrai pour « Autoriser ».
void questionNotifications(GtkWindow* parent, const std::string& hote, std::function<void(bool)> suite);
// L'élément du menu ixo qui rend la réponse de l'instance affichée réversible, ajouté à la
// section, puis tenu à jour (instance affichée, réponse retenue).
void ajouterMenuNotifications(GMenu* section);
void majMenuNotifications();

}  // namespace ixo
