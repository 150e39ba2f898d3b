#include "common/bandeau.h"

#include <libpsl.h>

#include <algorithm>
#include <string>

#include "common/instance.h"

namespace ixo {

namespace {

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
