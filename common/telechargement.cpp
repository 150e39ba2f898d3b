#include "common/telechargement.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unordered_set>

namespace ixo {

namespace {

std::string joindre(const std::string& dossier, std::string_view nom) {
  std::string chemin = dossier;
  if (!chemin.empty() && chemin.back() != '/') chemin += '/';
  chemin += nom;
  return chemin;
}

// Crée le dossier et ses parents manquants en 0755 ; ne touche pas aux dossiers existants.
void creerDossiers(const std::string& dossier) {
  for (auto fin = dossier.find('/', 1); ; fin = dossier.find('/', fin + 1)) {
    ::mkdir(dossier.substr(0, fin).c_str(), 0755);
    if (fin == std::string::npos) return;
  }
}

enum class Etat { libre, pris, inexaminable };

// lstat : un lien, même mort, occupe le nom ; suivre le lien ferait écrire ailleurs.
Etat examiner(const std::string& chemin, const std::unordered_set<std::string_view>& pris) {
  if (pris.contains(chemin)) return Etat::pris;
  struct stat st;
  if (::lstat(chemin.c_str(), &st) == 0) return Etat::pris;
  return errno == ENOENT ? Etat::libre : Etat::inexaminable;
}

}  // namespace

std::string_view nomDeChemin(std::string_view chemin) {
  const auto barre = chemin.rfind('/');
  return barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
}

std::string cheminTelechargement(const std::string& dossier, std::string_view suggestion,
                                 std::span<const std::string> pris) {
  creerDossiers(dossier);
  const std::unordered_set<std::string_view> occupes(pris.begin(), pris.end());

  // Un NUL couperait le nom examiné sans couper celui rendu.
  std::string nom(suggestion.substr(0, suggestion.find('\0')));
  std::replace(nom.begin(), nom.end(), '/', '-');
  if (nom.empty() || nom == ".") nom = nomTelechargementParDefaut;

  const auto point = nom.rfind('.');
  const std::string extension = point == std::string::npos ? "" : nom.substr(point);
  const std::string radical = nom.substr(0, nom.size() - extension.size());

  std::string candidat = joindre(dossier, nom);
  for (int n = 1;; ++n) {
    // « .. » désigne le parent : jamais rendu, même si le dossier manque.
    const Etat etat = n == 1 && nom == ".." ? Etat::pris : examiner(candidat, occupes);
    if (etat == Etat::libre) return candidat;
    // Nom trop long, dossier illisible : les suivants échoueraient pareil. Le candidat part
    // tel quel ; l'écriture échouera et passera par l'échec du téléchargement, sans rien
    // écraser. Même fin après la borne.
    if (etat == Etat::inexaminable || n == candidatsTelechargementMax) return candidat;
    candidat = joindre(dossier, radical + " (" + std::to_string(n) + ")" + extension);
  }
}

}  // namespace ixo
