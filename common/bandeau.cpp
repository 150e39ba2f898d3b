#include "common/bandeau.h"

#include <algorithm>
#include <array>

#include "common/instance.h"

namespace ixo {

namespace {

// Suffixes partagés courants où l’on enregistre un troisième libellé. Une liste complète
// n’apporterait que la mise en avant d’un libellé de plus, jamais un autre verdict.
constexpr std::array<std::string_view, 24> suffixesPartages = {
    "co.uk", "org.uk", "ac.uk", "gov.uk", "me.uk", "ltd.uk", "plc.uk", "net.uk",
    "gouv.fr", "asso.fr", "com.fr", "co.jp", "ne.jp", "or.jp", "com.au", "net.au",
    "org.au", "co.nz", "com.br", "com.cn", "co.in", "co.za", "com.mx", "com.tr",
};

bool estIP(std::string_view hote) {
  if (hote.find(':') != std::string_view::npos) return true;  // IPv6, sans ses crochets
  return !hote.empty() && std::all_of(hote.begin(), hote.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

std::size_t debutDomaineEnregistrable(std::string_view hote) {
  if (estIP(hote)) return 0;
  std::string_view h = hote;
  if (!h.empty() && h.back() == '.') h.remove_suffix(1);  // nom absolu
  // Les libellés, de la fin : position du début des 2 et 3 derniers.
  std::size_t debuts[3] = {0, 0, 0};
  int n = 0;
  std::size_t fin = h.size();
  while (n < 3) {
    const std::size_t point = fin == 0 ? std::string_view::npos : h.rfind('.', fin - 1);
    if (point == std::string_view::npos) {
      debuts[n++] = 0;
      break;
    }
    debuts[n++] = point + 1;
    fin = point;
  }
  if (n < 2 || debuts[1] == 0) return 0;  // un ou deux libellés : tout l’hôte
  const std::string_view deuxDerniers = h.substr(debuts[1]);
  const bool partage = std::find(suffixesPartages.begin(), suffixesPartages.end(), deuxDerniers) != suffixesPartages.end();
  return partage ? (n == 3 ? debuts[2] : 0) : debuts[1];
}

std::optional<Bandeau> bandeauPour(const Origine& origine, std::string_view nomInstance) {
  if (estOrigineInstance(origine, nomInstance)) return std::nullopt;
  if (origine.opaque()) return Bandeau{std::string(texteSansAdresse), 0, false, true};
  // Le port se montre : acme.domaine:8443 n'est pas l'instance et ne doit pas en avoir l'air.
  const bool ipv6 = origine.hote.find(':') != std::string::npos;
  std::string hote = ipv6 ? "[" + origine.hote + "]" : origine.hote;
  if (origine.port != -1) hote += ":" + std::to_string(origine.port);
  const std::size_t debut = ipv6 ? 0 : debutDomaineEnregistrable(origine.hote);
  return Bandeau{std::move(hote), debut, origine.protocole == "https" || origine.protocole == "wss"};
}

std::string titrePour(std::string_view nomInstance, const Origine& origine) {
  if (const auto b = bandeauPour(origine, nomInstance)) return titreHote(b->hote);
  return titreInstance(nomInstance);
}

std::string titrePopupPour(std::string_view nomInstance, const Origine& origine, std::string_view titrePage) {
  if (const auto b = bandeauPour(origine, nomInstance)) return titreHote(b->hote);
  if (titrePage.empty()) return titreInstance(nomInstance);
  return std::string(titrePage) + " \u2014 " + hoteInstance(nomInstance);
}

Origine origineDocument(std::string_view adresse, const Origine& heritee) {
  const std::string a = minusculesAscii(adresse);
  if (a.empty() || a == "about:blank" || a.starts_with("about:blank#") || a.starts_with("about:blank?") ||
      a == "about:srcdoc")
    return heritee;
  return origineDe(adresse);
}

std::string titreHote(std::string_view hote) { return "ixo \u2014 " + std::string(hote); }

}  // namespace ixo
