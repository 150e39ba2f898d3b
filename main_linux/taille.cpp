#include "main_linux/taille.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>

#include "common/config.h"
#include "common/dossiers.h"
#include "main_linux/etat.h"

namespace ixo {

namespace {
constexpr const char* groupe = "fenetre";
// Au-delà, ce n'est plus une taille d'écran : un fichier abîmé ne doit pas faire une fenêtre géante.
constexpr int tailleMax = 16384;
// Trois clés tiennent en quelques dizaines d'octets : au-delà, ce n'est pas notre fichier.
constexpr size_t fichierMax = 4096;

// For example, 99999 becomes 16384 and -5 becomes min. min must not exceed tailleMax, or
// std::clamp is undefined.
int borne(int valeur, int min) { return std::clamp(valeur, min, tailleMax); }
}  // namespace

std::string fichierTaille() { return joindreChemin(dossierAppli(), "fenetre.ini"); }

TailleFenetre lireTaille(const std::string& chemin) {
  TailleFenetre t{largeurFenetre, hauteurFenetre, false};
  // Par le lecteur de tous nos réglages : un tube à sa place ne bloque pas le démarrage.
  std::string texte;
  if (lireFichierBorne(chemin, texte, fichierMax) != Lecture::lu) return t;
  g_autoptr(GKeyFile) cle = g_key_file_new();
  if (!g_key_file_load_from_data(cle, texte.data(), texte.size(), G_KEY_FILE_NONE, nullptr)) return t;
  GError* e = nullptr;
  int l = g_key_file_get_integer(cle, groupe, "largeur", &e);
  if (!e) {
    int h = g_key_file_get_integer(cle, groupe, "hauteur", &e);
    if (!e) t = {borne(l, largeurMin), borne(h, hauteurMin), false};
  }
  g_clear_error(&e);
  t.maximisee = g_key_file_get_boolean(cle, groupe, "maximisee", nullptr);
  return t;
}

void ecrireTaille(const std::string& chemin, const TailleFenetre& taille) {
  g_autoptr(GKeyFile) cle = g_key_file_new();
  g_key_file_set_integer(cle, groupe, "largeur", taille.largeur);
  g_key_file_set_integer(cle, groupe, "hauteur", taille.hauteur);
  g_key_file_set_boolean(cle, groupe, "maximisee", taille.maximisee);
  gsize n = 0;
  g_autofree char* texte = g_key_file_to_data(cle, &n, nullptr);
  g_autofree char* dossier = g_path_get_dirname(chemin.c_str());
  // The write below does not create folders; one that already exists is no error.
  g_mkdir_with_parents(dossier, 0755);
  // CONSISTENT means a crash leaves either the old file or the new one, not a mixture.
  g_file_set_contents_full(chemin.c_str(), texte, static_cast<gssize>(n), G_FILE_SET_CONTENTS_CONSISTENT, 0644,
                           nullptr);
}

}  // namespace ixo
