/*
 * Builds the start page's HTML and a script from resources embedded in the program. pageAccueil
 * encodes the font and logo with base64, then remplirGabarit fills the placeholders. poserJeton
 * works afterwards on a copy, so one built page can serve several displays. No state is kept
 * between calls.
 */
#include "common/accueil.h"

#include <algorithm>
#include <cstdint>

#include "common/json_texte.h"
#include "common/nom.h"
#include "ressources/ixo_ressources.h"

namespace ixo {

std::string base64(std::string_view octets) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string sortie;
  // Rounds up to whole groups of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  sortie.reserve((octets.size() + 2) / 3 * 4);
  size_t i = 0;
  // Without the step through unsigned char, a byte of 0x80 or more would sign-extend where char is
  // signed and overwrite its neighbours' bits in n.
  const auto o = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(octets[k])); };
  for (; i + 3 <= octets.size(); i += 3) {
    const uint32_t n = o(i) << 16 | o(i + 1) << 8 | o(i + 2);
    for (int d = 18; d >= 0; d -= 6) sortie += alphabet[(n >> d) & 63];
  }
  const size_t reste = octets.size() - i;
  if (reste > 0) {
    // Leftover bytes sit at the top of the 24 bits, zeros below: "M" (0x4D) gives indices 19 and
    // 16, hence "TQ==".
    const uint32_t n = o(i) << 16 | (reste == 2 ? o(i + 1) << 8 : 0);
    sortie += alphabet[(n >> 18) & 63];
    sortie += alphabet[(n >> 12) & 63];
    sortie += reste == 2 ? alphabet[(n >> 6) & 63] : '=';
    sortie += '=';
  }
  return sortie;
}

std::string remplirGabarit(std::string_view gabarit, std::span<const Emplacement> emplacements) {
  // Une seule passe : un texte inséré n'est jamais relu, même s'il contient « {{ ».
  std::size_t taille = gabarit.size();
  for (const auto& [cle, valeur] : emplacements) taille += valeur.size();
  std::string page;
  page.reserve(taille);
  size_t i = 0;
  while (i < gabarit.size()) {
    const size_t debut = gabarit.find("{{", i);
    if (debut == std::string_view::npos) break;
    bool remplace = false;
    for (const auto& [cle, valeur] : emplacements) {
      // The first matching entry wins, so a key that is a prefix of another must come after it.
      if (gabarit.substr(debut, cle.size()) == cle) {
        page.append(gabarit.substr(i, debut - i));
        page.append(valeur);
        i = debut + cle.size();
        remplace = true;
        break;
      }
    }
    if (!remplace) {
      // Copies only one brace: in "{{{FONT}}" the search then resumes at the second and still
      // finds the key.
      page.append(gabarit.substr(i, debut + 1 - i));
      i = debut + 1;
    }
  }
  page.append(gabarit.substr(std::min(i, gabarit.size())));
  return page;
}

std::string pageAccueil(std::string_view raccourci, std::string_view verrou) {
  const std::string police = base64(ressources::police);
  const std::string logo = base64(ressources::logo);
  // Il finit dans une chaîne du script : seul un nom d'instance déjà normalisé y entre.
  const auto nom = normaliser(verrou);
  // The comparison also rejects a name that normaliser had to alter; the placeholder then becomes
  // empty.
  const std::string_view instance = nom && nom.valeur() == verrou ? verrou : std::string_view();
  // These are views: police and logo must live until the page is filled.
  const Emplacement emplacements[] = {
      {"{{FONT}}", police},
      {"{{LOGO}}", logo},
      {"{{RACCOURCI}}", raccourci},
      {"{{VERROU}}", instance},
  };
  return remplirGabarit(ressources::gabaritAccueil, emplacements);
}

std::string poserJeton(std::string_view page, std::string_view jeton) {
  // pageAccueil laisse l'emplacement tel quel, et ce qu'elle insère (Base64, raccourci)
  // n'en contient pas : la première occurrence est la bonne.
  constexpr std::string_view emplacement = "{{JETON}}";
  std::string sortie(page);
  // Without the placeholder, the page comes back unchanged.
  if (const size_t i = sortie.find(emplacement); i != std::string::npos) sortie.replace(i, emplacement.size(), jeton);
  return sortie;
}

std::string scriptBulle(std::string_view titre, std::string_view texte) {
  std::string script{ressources::bulleDebut};
  ajouterJsonChaine(script, titre);
  script += ressources::bulleMilieu;
  ajouterJsonChaine(script, texte);
  script += ressources::bulleFin;
  return script;
}

}  // namespace ixo
