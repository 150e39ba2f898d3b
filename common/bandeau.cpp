#include "common/bandeau.h"

#include <libpsl.h>
#include <uriparser/Uri.h>

#include <algorithm>
#include <string>

#include "common/instance.h"
#include "common/nom.h"

namespace ixo {

namespace {

struct Adresse {
  std::string schema, hote;
};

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
  if (uri.scheme.first) {
    a.emplace();
    a->schema = minuscules({uri.scheme.first, static_cast<std::size_t>(uri.scheme.afterLast - uri.scheme.first)});
    if (uri.hostText.first)
      a->hote = minuscules(
          {uri.hostText.first, static_cast<std::size_t>(uri.hostText.afterLast - uri.hostText.first)});
  }
  uriFreeUriMembersA(&uri);
  return a;
}

bool estIP(std::string_view hote) {
  if (hote.find(':') != std::string_view::npos) return true;  // IPv6, sans ses crochets
  return !hote.empty() && std::all_of(hote.begin(), hote.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

std::size_t debutDomaineEnregistrable(std::string_view hote) {
  if (estIP(hote)) return 0;
  std::string h(hote);
  if (!h.empty() && h.back() == '.') h.pop_back();  // nom absolu
  // La liste des suffixes publics (domaines privés compris : github.io, blogspot.com…) :
  // le libellé en gras est celui que personne d’autre ne peut enregistrer. Chargée une fois.
  static const psl_ctx_t* const liste = psl_latest(nullptr);
  const char* domaine = liste && !h.empty() ? psl_registrable_domain(liste, h.c_str()) : nullptr;
  // Un suffixe public lui-même, un seul libellé ou une liste absente : tout l’hôte en gras.
  return domaine ? static_cast<std::size_t>(domaine - h.c_str()) : 0;
}

std::optional<Bandeau> bandeauPour(std::string_view adresse) {
  const auto a = analyser(adresse);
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
