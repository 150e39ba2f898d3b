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

// Le plus long début de s d'au plus max octets qui ne coupe pas un caractère UTF-8 (au plus
// trois octets de suite rendus : au-delà, ce n'est pas de l'UTF-8, on coupe où l'on est).
std::string_view debutUtf8(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t fin = max;
  while (fin > 0 && fin + 3 > max && (static_cast<unsigned char>(s[fin]) & 0xC0) == 0x80) --fin;
  return s.substr(0, fin);
}

// radical + numero + extension, raccourci au besoin pour tenir dans max octets.
std::string nomCandidat(std::string_view radical, std::string_view numero, std::string_view extension,
                        size_t max) {
  if (radical.size() + numero.size() + extension.size() <= max)
    return std::string(radical) + std::string(numero) + std::string(extension);
  if (extension.size() > extensionGardeeMax) {
    const std::string tout = std::string(radical) + std::string(extension);
    return std::string(debutUtf8(tout, max - numero.size())) + std::string(numero);
  }
  return std::string(debutUtf8(radical, max - numero.size() - extension.size())) + std::string(numero) +
         std::string(extension);
}

}  // namespace

std::string_view nomDeChemin(std::string_view chemin) {
  const auto barre = chemin.rfind('/');
  return barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
}

std::string cheminTelechargement(const std::string& dossier, std::string_view suggestion,
                                 std::span<const std::string> pris, size_t longueurMax) {
  creerDossiers(dossier);
  // Assez pour un numéro et une extension gardée : en deçà, la règle ne saurait plus où couper.
  longueurMax = std::clamp(longueurMax, extensionGardeeMax + 16, nomFichierMax);
  const std::unordered_set<std::string_view> occupes(pris.begin(), pris.end());

  // Un NUL couperait le nom examiné sans couper celui rendu.
  std::string nom(suggestion.substr(0, suggestion.find('\0')));
  std::replace(nom.begin(), nom.end(), '/', '-');
  if (nom.empty() || nom == ".") nom = nomTelechargementParDefaut;

  const auto point = nom.rfind('.');
  const std::string extension = point == std::string::npos ? "" : nom.substr(point);
  const std::string radical = nom.substr(0, nom.size() - extension.size());

  std::string candidat = joindre(dossier, nomCandidat(radical, "", extension, longueurMax));
  for (int n = 1;; ++n) {
    // « .. » désigne le parent : jamais rendu, même si le dossier manque.
    const Etat etat = n == 1 && nom == ".." ? Etat::pris : examiner(candidat, occupes);
    if (etat == Etat::libre) return candidat;
    // Nom trop long, dossier illisible : les suivants échoueraient pareil. Le candidat part
    // tel quel ; l'écriture échouera et passera par l'échec du téléchargement, sans rien
    // écraser. Même fin après la borne.
    if (etat == Etat::inexaminable || n == candidatsTelechargementMax) return candidat;
    candidat = joindre(dossier, nomCandidat(radical, " (" + std::to_string(n) + ")", extension, longueurMax));
  }
}

}  // namespace ixo
