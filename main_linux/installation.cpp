#include "main_linux/installation.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>

#include "common/config.h"
#include "common/dossiers.h"
#include "main_linux/dialogues.h"
#include "main_linux/etat.h"
#include "ressources/ixo_ressources_linux.h"

namespace ixo {

namespace {

// Valeur de type chaîne d'une entrée de bureau : barre oblique inverse doublée, espace en
// « \s » (un lecteur rognerait un espace en bout de valeur) ; les contrôles sont refusés en amont.
std::string echapperValeur(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\\')
      r += "\\\\";
    else if (c == ' ')
      r += "\\s";
    else
      r += c;
  }
  return r;
}

// Un argument d'Exec : nu quand aucun caractère réservé n'y figure (xdg-open hors des
// grands bureaux ne défait pas les guillemets), sinon entre guillemets, « " ` $ \ » échappés.
std::string argumentExec(const std::string& s) {
  if (s.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos) return s;
  std::string r = "\"";
  for (char c : s) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

bool ecrire(const std::string& chemin, std::string_view contenu, std::string& erreur) {
  g_autofree char* dossier = g_path_get_dirname(chemin.c_str());
  g_mkdir_with_parents(dossier, 0755);
  GError* e = nullptr;
  if (g_file_set_contents_full(chemin.c_str(), contenu.data(), static_cast<gssize>(contenu.size()),
                               G_FILE_SET_CONTENTS_CONSISTENT, 0644, &e))
    return true;
  erreur = e->message;
  g_error_free(e);
  return false;
}

bool estInstallee() {
  const std::string nom = std::string("applications/") + idApplication + ".desktop";
  if (g_file_test(joindreChemin(g_get_user_data_dir(), nom).c_str(), G_FILE_TEST_EXISTS)) return true;
  for (const char* const* d = g_get_system_data_dirs(); *d; ++d)
    if (g_file_test(joindreChemin(*d, nom).c_str(), G_FILE_TEST_EXISTS)) return true;
  return false;
}

}  // namespace

bool installeParPaquet(const std::string& executable) {
  // Un lien symbolique vers le programme d'un dossier de construction ne compte pas : le
  // chemin est pris résolu, comme /proc/self/exe le donne.
  char* resolu = realpath(executable.c_str(), nullptr);
  if (!resolu) return false;
  const std::string chemin = resolu;
  free(resolu);
  g_autofree char* bin = g_path_get_dirname(chemin.c_str());
  g_autofree char* nomBin = g_path_get_basename(bin);
  if (std::string_view(nomBin) != "bin") return false;
  g_autofree char* prefixe = g_path_get_dirname(bin);
  return g_file_test(cheminEntreeBureau(joindreChemin(prefixe, "share")).c_str(), G_FILE_TEST_IS_REGULAR);
}

std::optional<std::string> entreeBureau(const std::string& executable) {
  if (executable.empty() || executable[0] != '/') return std::nullopt;
  if (!g_utf8_validate(executable.data(), static_cast<gssize>(executable.size()), nullptr)) return std::nullopt;
  // « % » : GIO cherche le programme avant de défaire « %% », et cacherait l'entrée.
  for (unsigned char c : executable)
    if (c < 0x20 || c == 0x7f || c == '%') return std::nullopt;
  std::string t = "[Desktop Entry]\n";
  t += "Type=Application\n";
  // La version de la spécification que desktop-file-validate connaît, comme l'entrée du paquet.
  t += "Version=1.4\n";
  t += "Name=ixo\n";
  t += "Comment=L’instance de votre entreprise, dans sa propre fenêtre\n";
  // %u : une adresse ixo:// ouverte par le bureau arrive en argument.
  t += "Exec=" + echapperValeur(argumentExec(executable)) + " %u\n";
  t += "TryExec=" + echapperValeur(executable) + "\n";
  t += std::string("Icon=") + idApplication + "\n";
  t += "Terminal=false\n";
  t += "Categories=Network;\n";
  t += "StartupNotify=true\n";
  t += std::string("StartupWMClass=") + idApplication + "\n";
  t += "MimeType=x-scheme-handler/ixo;\n";
  return t;
}

std::string cheminEntreeBureau(const std::string& donnees) {
  return joindreChemin(donnees, std::string("applications/") + idApplication + ".desktop");
}

std::string cheminIcone(const std::string& donnees) {
  return joindreChemin(donnees, std::string("icons/hicolor/scalable/apps/") + idApplication + ".svg");
}

std::string installerEntree(const std::string& donnees, const std::string& executable) {
  const auto texte = entreeBureau(executable);
  if (!texte) return "Le chemin du programme ne peut pas figurer dans une entrée de bureau : " + executable;
  std::string erreur;
  // L'icône d'abord : une entrée sans icône s'afficherait sans image.
  if (!ecrire(cheminIcone(donnees), ressources::icone, erreur)) return erreur;
  if (!ecrire(cheminEntreeBureau(donnees), *texte, erreur)) return erreur;
  return "";
}

void proposerInstallation(GtkWindow* parent) {
  g_autofree char* lance = g_file_read_link("/proc/self/exe", nullptr);
  if (estInstallee() || (lance && installeParPaquet(lance)) || drapeau("ne-pas-installer")) return;
  alerte(parent, "Ajouter ixo au menu des applications ?",
         "ixo apparaîtra parmi vos applications et vous pourrez l’épingler à votre lanceur.", {"Ajouter", "Plus tard"},
         [parent](int choix) {
           if (choix != 0) {
             poserDrapeau("ne-pas-installer");
             return;
           }
           g_autofree char* executable = g_file_read_link("/proc/self/exe", nullptr);
           const std::string erreur = installerEntree(g_get_user_data_dir(), executable ? executable : "");
           if (erreur.empty()) return;
           alerte(parent, "Installation impossible",
                  "Ajoutez ixo au menu des applications depuis les réglages de votre bureau.\n\n" + erreur, {"OK"},
                  [](int) {});
           poserDrapeau("ne-pas-installer");
         });
}

}  // namespace ixo
