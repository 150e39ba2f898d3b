#pragma once
// L'état de la coquille GTK 4 + WebKitGTK, vivant tout le processus, touché sur le fil
// principal seulement.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdint>
#include <map>
#include <string>

#include "common/vue_principale.h"

namespace ixo {

// Identifiant de l'application : nom sur le bus de session (une seule instance) et nom
// de l'entrée de bureau.
inline constexpr const char* idApplication = "fr.ixo.Ixo";

inline constexpr int largeurFenetre = 1280;
inline constexpr int hauteurFenetre = 840;
inline constexpr int largeurMin = 820;
inline constexpr int hauteurMin = 600;

struct Telechargement {
  std::string chemin;   // vide tant que la destination n'est pas décidée
  bool echoue = false;  // « finished » suit aussi « failed » : il ne faut pas l'annoncer
  std::uint64_t numero = 0;  // celui de sa notice, que « Annuler » renvoie
  bool annule = false;       // annulé par l'utilisateur : ni avis d'échec, ni fichier partiel
  std::string avancement;    // le dernier texte montré
  gint64 montre = 0;         // quand (horloge monotone, µs)
};

extern GtkApplication* appli;
extern GtkWindow* fenetre;
extern WebKitWebView* vue;
extern std::string htmlAccueil;
// Ce que montre la vue principale : l'accueil ou l'instance, Échap, l'ouverture, la page
// d'erreur, le dernier téléchargement (common/vue_principale.h).
VuePrincipale& etatPrincipal();
// La vue principale charge d’avance la page du démarrage, que sa vérification n’a pas encore
// acceptée : rien de ce que cette page demande n’est fait.
bool anticipee(WebKitWebView* v);
extern std::map<WebKitWebView*, GtkWindow*> fenetresPopup;
extern std::map<WebKitDownload*, Telechargement> telechargements;

}  // namespace ixo
