/*
 * Works out the user's configuration folder from environment variables read again at each call, so
 * only the convention is kept in memory. That shared atomic value starts from the build platform,
 * can be switched from any thread, and picks the branch taken in dossierConfigUtilisateur. The
 * folder it returns has passed through joindreChemin, so it ends in a slash only when it is the
 * root.
 */
#include "common/dossiers.h"

#include <atomic>
#include <cstdlib>

namespace ixo {
namespace {

#ifdef __APPLE__
std::atomic<Convention> convention{Convention::macos};
#else
std::atomic<Convention> convention{Convention::linux};
#endif

// Une variable absente et une variable vide se valent.
std::string variable(const char* nom) {
  const char* v = std::getenv(nom);
  return v ? v : "";
}

}  // namespace

void choisirConvention(Convention c) { convention = c; }
Convention conventionCourante() { return convention; }

std::string joindreChemin(std::string_view a, std::string_view b) {
  std::string brut(a);
  // No slash is added beside an empty part, so a relative b stays relative; "/a/" and "/b//" give
  // "/a/b".
  if (!a.empty() && !b.empty()) brut += '/';
  brut += b;
  std::string propre;
  propre.reserve(brut.size());
  for (const char c : brut) {
    if (c == '/' && !propre.empty() && propre.back() == '/') continue;
    propre += c;
  }
  if (propre.size() > 1 && propre.back() == '/') propre.pop_back();
  return propre;
}

std::string dossierPersonnel() { return variable("HOME"); }

std::string dossierConfigUtilisateur() {
  const std::string maison = dossierPersonnel();
  if (conventionCourante() == Convention::linux) {
    // Un chemin relatif n'a pas de sens ici : la norme XDG demande de l'ignorer.
    const std::string xdg = variable("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg.front() == '/') return joindreChemin(xdg, "");
    if (!maison.empty()) return joindreChemin(maison, ".config");
  } else if (!maison.empty()) {
    return joindreChemin(maison, "Library/Application Support");
  }
  const std::string temporaire = variable("TMPDIR");
  return joindreChemin(temporaire.empty() ? "/tmp" : temporaire, "");
}

}  // namespace ixo
