#pragma once
#include <gtk/gtk.h>

namespace ixo {

// Le curseur de texte des pages cesse de clignoter quand on ne tape plus depuis
// gtk-cursor-blink-timeout secondes (10 par défaut), comme celui des champs de GTK : il reste
// affiché, fixe. Chaque clignotement coûte un dessin de toute la fenêtre au chemin logiciel ;
// une page d'accueil qui attend n'a pas à le payer indéfiniment.

// Suit la frappe et les clics dans chaque fenêtre de l'application, et arme le premier délai.
void suivreClignotement(GtkApplication* application);

// Une touche ou un clic : le clignotement reprend (s'il avait été coupé ici) et le délai repart.
void activiteSaisie();

// Le minuteur du délai : celui de GLib, à la milliseconde. Un test le remplace pour faire
// passer le temps lui-même plutôt que d'attendre l'horloge.
struct MinuteurRepos {
  guint (*armer)(guint millisecondes, GSourceFunc rappel, gpointer donnee);
  void (*desarmer)(guint source);
};
MinuteurRepos remplacerMinuteurRepos(MinuteurRepos nouveau);  // rend l'ancien

}  // namespace ixo
