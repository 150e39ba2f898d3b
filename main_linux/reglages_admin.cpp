/*
 * Finds the administrator's settings among the system configuration directories and installs what
 * they decode to. Directories are tried in order, and a candidate is read only once the ownership
 * and mode checks on its resolved path return an empty reason. Rejected candidates leave a journal
 * line and the search goes on; the first one read ends it.
 */
#include "main_linux/reglages_admin.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/config.h"
#include "common/dossiers.h"

namespace ixo {

namespace {

bool modifiableParDAutres(const struct stat& e) { return (e.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

std::string proprietaire(const struct stat& e) { return "l’utilisateur " + std::to_string(e.st_uid); }

}  // namespace

std::vector<std::string> dossiersConfigSysteme(const char* variable) {
  const std::string_view liste = variable ? variable : "";
  if (liste.empty()) return {"/etc/xdg"};
  std::vector<std::string> dossiers;
  std::size_t debut = 0;
  // The bound is inclusive so that the last segment is handled too: there min turns npos into the
  // size, and debut ends at size + 1. "/a::b:/c" yields "/a" and "/c".
  while (debut <= liste.size()) {
    const std::size_t fin = std::min(liste.find(':', debut), liste.size());
    const std::string_view d = liste.substr(debut, fin - debut);
    if (d.starts_with('/')) dossiers.emplace_back(d);
    debut = fin + 1;
  }
  // A list holding only relative paths gives an empty result, without falling back to /etc/xdg.
  return dossiers;
}

std::string refusConfiance(const std::string& chemin) {
  struct stat e;
  if (::stat(chemin.c_str(), &e) != 0) return std::string("illisible (") + std::strerror(errno) + ")";
  if (!S_ISREG(e.st_mode)) return "pas un fichier ordinaire";
  if (e.st_uid != 0) return "à " + proprietaire(e) + ", pas à root";
  if (modifiableParDAutres(e)) return "modifiable par d’autres que root";
  // Chaque dossier au-dessus : quiconque pourrait y écrire pourrait remplacer le fichier.
  std::string dossier = chemin;
  while (dossier.size() > 1) {
    const std::size_t barre = dossier.find_last_of('/');
    // Keeping one character when the slash comes first gets "/" itself checked, then ends the
    // loop: /etc/xdg/ixo, /etc/xdg, /etc, /. The path must be absolute, since resize would throw
    // on npos.
    dossier.resize(barre == 0 ? 1 : barre);
    if (::stat(dossier.c_str(), &e) != 0) return "dossier " + dossier + " illisible";
    if (e.st_uid != 0) return "dans " + dossier + ", à " + proprietaire(e) + ", pas à root";
    if (modifiableParDAutres(e) && !(e.st_mode & S_ISVTX))
      return "dans " + dossier + ", modifiable par d’autres que root";
  }
  return "";
}

LectureAdmin lireReglagesAdminLinux(const std::vector<std::string>& dossiers) {
  LectureAdmin lecture;
  for (const std::string& dossier : dossiers) {
    const std::string chemin = joindreChemin(dossier, fichierAdminLinux);
    struct stat e;
    // lstat does not follow links, so a dangling one counts as present and gets a journal line
    // when realpath fails.
    if (::lstat(chemin.c_str(), &e) != 0) continue;  // rien là : le dossier suivant
    // Sans lien : ce qui est vérifié est ce qui est lu, et personne d’autre que root ne peut
    // plus rien y changer entre les deux.
    char* resolu = ::realpath(chemin.c_str(), nullptr);
    std::string refus;
    std::string vrai;
    if (resolu) {
      vrai = resolu;
      std::free(resolu);
      refus = refusConfiance(vrai);
    } else {
      refus = std::string("illisible (") + std::strerror(errno) + ")";
    }
    if (!refus.empty()) {
      lecture.journal.push_back(ligneAdmin(chemin, refus + ", ignoré"));
      continue;
    }
    std::string texte;
    switch (lireFichierBorne(vrai, texte, tailleReglagesAdminMax)) {
      case Lecture::absent:
        // Gone since the checks: this continue acts on the for loop, moving to the next directory
        // without a journal line.
        continue;
      case Lecture::aEcarter:
        lecture.journal.push_back(
            ligneAdmin(chemin, "illisible ou plus de " + std::to_string(tailleReglagesAdminMax) + " octets, ignoré"));
        continue;
      case Lecture::lu:
        break;
    }
    LectureAdmin lu = decoderReglagesAdmin(texte, chemin);
    lecture.reglages = lu.reglages;
    lecture.journal.insert(lecture.journal.end(), lu.journal.begin(), lu.journal.end());
    break;
  }
  return lecture;
}

void chargerReglagesAdmin() {
  const LectureAdmin lu = lireReglagesAdminLinux(dossiersConfigSysteme(g_getenv("XDG_CONFIG_DIRS")));
  // The "%s" keeps a percent sign in a path from being read as a format.
  for (const std::string& ligne : lu.journal) g_warning("%s", ligne.c_str());
  poserReglagesAdmin(lu.reglages);
}

}  // namespace ixo
