/*
 * Decides from an address whether a page lies outside the service, and what the banner and window
 * title then show. analyser extracts the scheme and host in lower case, bandeauPour rules out what
 * needs no banner, and debutDomaineEnregistrable finds the part of the host to highlight.
 * titrePour relies on bandeauPour too, so title and banner reach the same verdict.
 */
#include "common/bandeau.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <array>

#include "common/instance.h"
#include "common/nom.h"

namespace ixo {

namespace {

struct Adresse {
  std::string schema, hote;
};

// Touches ASCII letters only, whatever the locale; the scheme tests and the suffix table rely on
// lower case.
std::string minuscules(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::optional<Adresse> analyser(std::string_view texte) {
  UriUriA uri;
  const char* erreur = nullptr;
  if (uriParseSingleUriExA(&uri, texte.data(), texte.data() + texte.size(), &erreur) != URI_SUCCESS)
    return std::nullopt;
  std::optional<Adresse> a;
  // A text without a scheme yields nothing. A scheme without a host, as in about:blank, yields an
  // empty hote, which bandeauPour rejects.
  if (uri.scheme.first) {
    a.emplace();
    a->schema = minuscules({uri.scheme.first, static_cast<std::size_t>(uri.scheme.afterLast - uri.scheme.first)});
    if (uri.hostText.first)
      a->hote = minuscules(
          {uri.hostText.first, static_cast<std::size_t>(uri.hostText.afterLast - uri.hostText.first)});
  }
  // Scheme and host have been copied into strings by now, so nothing returned depends on uri.
  uriFreeUriMembersA(&uri);
  return a;
}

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
  // Only the view is shortened, at its end, so positions remain valid in hote and the highlighted
  // part keeps its final dot.
  if (!h.empty() && h.back() == '.') h.remove_suffix(1);  // nom absolu
  // Les libellés, de la fin : position du début des 2 et 3 derniers.
  std::size_t debuts[3] = {0, 0, 0};
  int n = 0;
  std::size_t fin = h.size();
  while (n < 3) {
    // With a leading dot fin reaches 0; without this test fin - 1 would wrap round and rfind would
    // start again from the end.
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

std::optional<Bandeau> bandeauPour(std::string_view adresse) {
  const auto a = analyser(adresse);
  // The host must be known to be non-empty before the calls below use it.
  if (!a || (a->schema != "https" && a->schema != "http") || a->hote.empty()) return std::nullopt;
  if (estHoteIxo(a->hote)) return std::nullopt;
  return Bandeau{a->hote, debutDomaineEnregistrable(a->hote), a->schema == "https"};
}

std::string titrePour(std::string_view nomInstance, std::string_view adresse) {
  if (const auto b = bandeauPour(adresse)) return titreHote(b->hote);
  return titreInstance(nomInstance);
}

std::string titreHote(std::string_view hote) { return "ixo \u2014 " + std::string(hote); }

}  // namespace ixo
