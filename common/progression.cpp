/*
 * Turns byte counts into the French text shown for a download, and builds the page scripts and
 * Dock label around it. Callers pass the progress text into scriptNoticeProgression, and the
 * number in that script ties later updates, removal and cancelling to one notice. No state is kept
 * here.
 */
#include "common/progression.h"

#include <charconv>
#include <cstdio>

#include "common/json_texte.h"

namespace ixo {

std::string texteTaille(std::int64_t octets) {
  if (octets < 0) octets = 0;
  if (octets < 1024) return std::to_string(octets) + (octets < 2 ? " octet" : " octets");
  static constexpr const char* unites[] = {"Ko", "Mo", "Go", "To"};
  double valeur = static_cast<double>(octets) / 1024;
  int u = 0;
  // Stops at To, the last entry of unites, so u cannot run past the table; larger sizes only get a
  // bigger figure, such as 2048,0 To.
  while (valeur >= 1024 && u < 3) {
    valeur /= 1024;
    ++u;
  }
  // Une décimale tronquée, pas arrondie : 1023,96 Ko ne s'affiche pas « 1024,0 Ko ».
  const std::int64_t dixiemes = static_cast<std::int64_t>(valeur * 10);
  // 12595 bytes give 12.2998, then 122 tenths, shown as « 12,2 Ko ».
  return std::to_string(dixiemes / 10) + "," + std::to_string(dixiemes % 10) + " " + unites[u];
}

std::string texteProgression(std::int64_t recus, std::int64_t total) {
  if (total <= 0) return texteTaille(recus);
  if (recus < 0) recus = 0;
  // The product is made in double because recus * 100 could overflow 64 bits. 999 of 1000 gives
  // 99.9, cut to 99.
  std::int64_t pourcent = recus >= total ? 99 : static_cast<std::int64_t>(static_cast<double>(recus) * 100 / static_cast<double>(total));
  if (pourcent > 99) pourcent = 99;
  return std::to_string(pourcent) + "\u00a0%";
}

std::string scriptNoticeProgression(std::uint64_t numero, std::string_view nom, std::string_view avancement) {
  // The number travels as a string: a JavaScript number would lose digits above 2^53.
  std::string s = "window.__ixoProgres&&window.__ixoProgres(\"" + std::to_string(numero) + "\",";
  ajouterJsonChaine(s, titreNoticeProgression);
  s += ',';
  ajouterJsonChaine(s, nom);
  s += ',';
  ajouterJsonChaine(s, avancement);
  s += ',';
  ajouterJsonChaine(s, actionAnnulerTelechargement);
  s += ')';
  return s;
}

std::string scriptRetirerProgression(std::uint64_t numero) {
  return "window.__ixoProgres&&window.__ixoProgres(\"" + std::to_string(numero) + "\")";
}

std::string texteBadgeDock(const std::vector<Avancement>& enCours) {
  if (enCours.empty()) return {};
  if (enCours.size() == 1 && enCours[0].total > 0) return texteProgression(enCours[0].recus, enCours[0].total);
  return std::to_string(enCours.size());
}

std::optional<std::uint64_t> lireNumeroTelechargement(std::string_view texte) {
  // The largest 64-bit value has 20 digits. Refusing a leading zero rules out both 0 and a second
  // spelling such as « 07 ».
  if (texte.empty() || texte.size() > 20 || texte[0] == '0') return std::nullopt;
  std::uint64_t n = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), n);
  // from_chars stops at the first non-digit, so « 12a » is caught by fin, and 20 digits that are
  // too large by erreur.
  if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
  return n;
}

std::string etiquetteDock(std::string_view telechargements, std::string_view page) {
  return std::string(telechargements.empty() ? page : telechargements);
}

}  // namespace ixo
