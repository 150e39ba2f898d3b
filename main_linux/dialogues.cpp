#include "main_linux/dialogues.h"

#include <functional>
#include <string>
#include <vector>

#include "common/permission.h"
#include "main_linux/etat.h"
#include "main_linux/notifications.h"
#include "main_linux/origines.h"

namespace ixo {

namespace {

using Reponse = std::function<void(int bouton)>;

// A view that is not attached to a window has no GtkWindow as root; the box is then attached to
// the main window.
GtkWindow* fenetreDe(WebKitWebView* v) {
  GtkRoot* racine = gtk_widget_get_root(GTK_WIDGET(v));
  return GTK_IS_WINDOW(racine) ? GTK_WINDOW(racine) : fenetre;
}

// Boîte « ixo » : le titre en texte principal, le message en texte secondaire, jamais en balisage.
GtkWidget* boite(GtkWindow* parent, const std::string& titre, const std::string& texte,
                 const std::vector<std::string>& boutons) {
  GtkWidget* d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s",
                                        titre.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(d), "%s", texte.c_str());
  gtk_window_set_title(GTK_WINDOW(d), "ixo");
  // Un lecteur d'écran annonce la boîte par sa question, pas par le titre « ixo ».
  gtk_accessible_update_property(GTK_ACCESSIBLE(d), GTK_ACCESSIBLE_PROPERTY_LABEL, titre.c_str(),
                                 GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, texte.c_str(), -1);
  for (size_t i = 0; i < boutons.size(); ++i) {
    GtkWidget* b = gtk_dialog_add_button(GTK_DIALOG(d), boutons[i].c_str(), static_cast<int>(i));
    // GTK 4.8 compose le nom d'un bouton de boîte de son libellé deux fois (« Ajouter
    // Ajouter ») : le lien vers le libellé est retiré et le nom posé. À retirer quand GTK le
    // nommera une seule fois de lui-même.
    gtk_accessible_reset_relation(GTK_ACCESSIBLE(b), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
    gtk_accessible_update_property(GTK_ACCESSIBLE(b), GTK_ACCESSIBLE_PROPERTY_LABEL, boutons[i].c_str(), -1);
  }
  gtk_dialog_set_default_response(GTK_DIALOG(d), 0);
  return d;
}

// Fermée sans bouton (Échap, gestionnaire de fenêtres) : c'est le dernier bouton, le refus.
int boutonChoisi(int reponse, size_t n) {
  // With two buttons, Escape gives GTK_RESPONSE_DELETE_EVENT (-4), hence 1, the second button;
  // with a lone "OK" it gives 0. The list must not be empty, or the result would be -1.
  return reponse >= 0 && static_cast<size_t>(reponse) < n ? reponse : static_cast<int>(n) - 1;
}

void demander(GtkWindow* parent, const std::string& titre, const std::string& texte,
              const std::vector<std::string>& boutons, Reponse suite) {
  GtkWidget* d = boite(parent, titre, texte, boutons);
  // Outlives the call to demander: the signal connection owns it and its destroy notifier deletes
  // it. It keeps the button count because the list itself may be gone when the answer comes.
  struct Attente {
    Reponse suite;
    size_t n;
  };
  g_signal_connect_data(
      d, "response",
      G_CALLBACK(+[](GtkDialog* d, int reponse, gpointer donnees) {
        auto* a = static_cast<Attente*>(donnees);
        const int bouton = boutonChoisi(reponse, a->n);
        // Moved to a local so that the continuation no longer depends on the connection's data
        // once the box is destroyed.
        Reponse suite = std::move(a->suite);
        a->suite = nullptr;  // une seule réponse, même si GTK en émet une seconde
        // The box goes away before the continuation runs, since that may open another one, as the
        // installation offer does when it fails.
        gtk_window_destroy(GTK_WINDOW(d));
        if (suite) suite(bouton);
      }),
      new Attente{std::move(suite), boutons.size()}, [](gpointer a, GClosure*) { delete static_cast<Attente*>(a); },
      G_CONNECT_DEFAULT);
  gtk_window_present(GTK_WINDOW(d));
}

}  // namespace

// Callers put the declining label last, because closing the box counts as choosing it: for
// {"Ajouter", "Plus tard"}, Escape yields 1.
void alerte(GtkWindow* parent, const std::string& titre, const std::string& texte,
            std::initializer_list<const char*> boutons, std::function<void(int bouton)> suite) {
  demander(parent, titre, texte, std::vector<std::string>(boutons.begin(), boutons.end()), std::move(suite));
}

gboolean dialogueScript_cb(WebKitWebView* v, WebKitScriptDialog* dialogue, gpointer) {
  if (anticipee(v)) return TRUE;  // fermée sans être montrée : refusée
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialogue);
  std::vector<std::string> boutons;
  std::string message = webkit_script_dialog_get_message(dialogue);
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: boutons = {std::string(boutonOK)}; break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: boutons = {std::string(boutonOK), std::string(boutonAnnuler)}; break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      // Le message des pages n'est plus montré par les moteurs : la question est la nôtre.
      message = "Quitter cette page ? Les modifications non enregistrées seront perdues.";
      boutons = {"Quitter la page", "Rester"};
      break;
    default: return FALSE;  // prompt : la boîte de WebKit
  }
  webkit_script_dialog_ref(dialogue);
  demander(fenetreDe(v), std::string(titreDialogue), message, boutons, [dialogue, type](int bouton) {
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
      webkit_script_dialog_confirm_set_confirmed(dialogue, confirmationAcceptee(bouton));
    webkit_script_dialog_close(dialogue);
    webkit_script_dialog_unref(dialogue);
  });
  return TRUE;
}

gboolean choixFichier_cb(WebKitWebView* v, WebKitFileChooserRequest* requete, gpointer) {
  if (anticipee(v)) {
    webkit_file_chooser_request_cancel(requete);
    return TRUE;
  }
  GtkFileChooserNative* choix =
      gtk_file_chooser_native_new("Choisir un fichier", fenetreDe(v), GTK_FILE_CHOOSER_ACTION_OPEN, "_Ouvrir",
                                  "_Annuler");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(choix), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(choix),
                                       webkit_file_chooser_request_get_select_multiple(requete));
  g_signal_connect_data(
      choix, "response",
      G_CALLBACK(+[](GtkNativeDialog* c, int reponse, gpointer r) {
        auto* requete = static_cast<WebKitFileChooserRequest*>(r);
        std::vector<std::string> chemins;
        if (reponse == GTK_RESPONSE_ACCEPT) {
          g_autoptr(GListModel) fichiers = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(c));
          for (guint i = 0; i < g_list_model_get_n_items(fichiers); ++i) {
            g_autoptr(GFile) f = G_FILE(g_list_model_get_item(fichiers, i));
            g_autofree char* chemin = g_file_get_path(f);
            if (chemin) chemins.emplace_back(chemin);
          }
        }
        // Toujours répondre ou annuler : sinon la page attend pour toujours.
        if (chemins.empty()) {
          webkit_file_chooser_request_cancel(requete);
        } else {
          std::vector<const char*> liste;
          for (const auto& c : chemins) liste.push_back(c.c_str());
          liste.push_back(nullptr);
          webkit_file_chooser_request_select_files(requete, liste.data());
        }
        // Libéré après l'émission en cours, pas pendant.
        g_idle_add_once([](gpointer c) { g_object_unref(c); }, c);
      }),
      g_object_ref(requete), [](gpointer r, GClosure*) { g_object_unref(r); }, G_CONNECT_DEFAULT);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(choix));
  return TRUE;
}

gboolean permission_cb(WebKitWebView* v, WebKitPermissionRequest* requete, gpointer) {
  if (anticipee(v)) {
    webkit_permission_request_deny(requete);
    return TRUE;
  }
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(requete)) return permissionNotifications(v, requete);
  const bool media = WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(requete);
  if (!media && !WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(requete)) return FALSE;  // refus par défaut
  // La demande ne porte pas d'origine : c'est celle du document de la vue (blob: compris).
  const Origine origine = pageIxo(v) ? Origine{} : origineVue(v);
  const SuiteCapture suite = deciderCapture(origine, etatPrincipal().instance(), captureRetenue(origine.hote));
  g_debug("capture %s : %s", texteOrigine(origine).c_str(),
          suite == SuiteCapture::accorder ? "accordée" : suite == SuiteCapture::refuser ? "refusée" : "question");
  if (suite == SuiteCapture::accorder || suite == SuiteCapture::refuser || !media) {
    // Les noms des appareils ne valent une question que pour la caméra elle-même.
    if (suite == SuiteCapture::accorder)
      webkit_permission_request_allow(requete);
    else
      webkit_permission_request_deny(requete);
    return TRUE;
  }
  auto* r = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(requete);
  const std::string texte = texteQuestionCapture(origine, etatPrincipal().instance(),
                                                 webkit_user_media_permission_is_for_video_device(r),
                                                 webkit_user_media_permission_is_for_audio_device(r));
  // Une autre instance du service : sa réponse est retenue pour son hôte, comme celle des
  // notifications ; un autre site est redemandé à chaque fois.
  const bool retenir = suite == SuiteCapture::questionIxo;
  g_object_ref(requete);
  demander(fenetreDe(v), std::string(titreQuestionCapture), texte,
           {std::string(boutonAutoriserCapture), std::string(boutonRefuserCapture)},
           [requete, retenir, hote = origine.hote](int bouton) {
             if (retenir) retenirCapture(hote, bouton == 0);
             if (bouton == 0)
               webkit_permission_request_allow(requete);
             else
               webkit_permission_request_deny(requete);
             g_object_unref(requete);
           });
  return TRUE;
}

}  // namespace ixo
