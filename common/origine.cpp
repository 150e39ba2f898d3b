/*
 * Reduces an address to its scheme, host and port, compares that triple with the user's instance,
 * and writes it back as text. origineDe strips a blob: prefix and hands the rest to origineReseau,
 * where anything unparsable, hostless or of an unknown scheme ends as a default Origine, which is
 * opaque.
 */
#include "common/origine.h"

#include <uriparser/Uri.h>

#include <charconv>

#include "common/instance.h"

namespace ixo {
namespace {

int portParDefaut(std::string_view protocole) {
  if (protocole == "https" || protocole == "wss") return 443;
  if (protocole == "http" || protocole == "ws") return 80;
  if (protocole == "ftp") return 21;
  return -1;
}

// Les schémas dont l’origine est un triplet (schéma, hôte, port).
bool schemaReseau(std::string_view protocole) { return portParDefaut(protocole) != -1; }

// A component missing from the address has a null first pointer and gives an empty string.
std::string texte(const UriTextRangeA& r) { return r.first ? std::string(r.first, r.afterLast) : std::string(); }

Origine origineReseau(std::string_view adresse) {
  UriUriA uri;
  const char* erreur = nullptr;
  if (uriParseSingleUriExA(&uri, adresse.data(), adresse.data() + adresse.size(), &erreur) != URI_SUCCESS)
    return {};
  Origine o;
  o.protocole = minusculesAscii(texte(uri.scheme));
  o.hote = minusculesAscii(texte(uri.hostText));
  const std::string port = texte(uri.portText);
  // The ranges belong to uri, so scheme, host and port are copied out before this call.
  uriFreeUriMembersA(&uri);
  if (!schemaReseau(o.protocole) || o.hote.empty()) return {};
  if (!port.empty()) {
    int n = -1;
    const auto [fin, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    if (ec != std::errc() || fin != port.data() + port.size() || n < 0 || n > 65535) return {};
    if (n != portParDefaut(o.protocole)) o.port = n;
  }
  return o;
}

}  // namespace

Origine origineDe(std::string_view adresse) {
  const auto deuxPoints = adresse.find(':');
  if (deuxPoints == std::string_view::npos) return {};
  const std::string schema = minusculesAscii(adresse.substr(0, deuxPoints));
  // blob:https://hote/uuid : l’origine de celui qui l’a créé (un blob dans un blob n’a pas
  // de schéma réseau : opaque).
  if (schema == "blob") return origineReseau(adresse.substr(deuxPoints + 1));
  return origineReseau(adresse);
}

bool estOrigineInstance(const Origine& origine, std::string_view nomInstance) {
  return !nomInstance.empty() && origine.protocole == "https" && origine.port == -1 &&
         origine.hote == hoteInstance(nomInstance);
}

std::string texteOrigine(const Origine& o) {
  if (o.opaque()) return "null";
  // A colon in the host means an IPv6 literal: brackets go back on, so ::1 with port 8443 gives
  // [::1]:8443.
  const bool ipv6 = o.hote.find(':') != std::string::npos;
  std::string s = o.protocole + "://" + (ipv6 ? "[" + o.hote + "]" : o.hote);
  if (o.port != -1) s += ":" + std::to_string(o.port);
  return s;
}

}  // namespace ixo
