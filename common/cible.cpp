#include "common/cible.h"

#include <uriparser/Uri.h>

#include <optional>

#include "common/ascii.h"
#include "common/instance.h"
#include "common/nom.h"

namespace ixo {
namespace {

constexpr std::string_view messageControle = "Lien refusé : il contient des caractères de contrôle.";
constexpr std::string_view messageLong = "Lien refusé : l’adresse est trop longue.";
constexpr std::string_view messageForme = "Lien invalide : une adresse ixo s’écrit ixo://nom/page.";

Erreur erreurHors(std::string_view nom) {
  return Erreur{"Lien refusé : il mènerait hors de " + hoteInstance(nom) + "."};
}

bool hexa(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int valeurHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return minusculeAscii(c) - 'a' + 10;
}

// Le schéma en minuscules quand le texte commence par « schéma: », sinon rien.
std::optional<std::string> schema(std::string_view texte) {
  const auto deuxPoints = texte.find(':');
  if (deuxPoints == std::string_view::npos || deuxPoints == 0) return std::nullopt;
  std::string s;
  for (size_t i = 0; i < deuxPoints; ++i) {
    const char c = minusculeAscii(texte[i]);
    const bool lettre = c >= 'a' && c <= 'z';
    if (!lettre && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return std::nullopt;
    s += c;
  }
  return s;
}

// Caractères gardés tels quels dans le chemin, la requête et le fragment (RFC 3986) ;
// « % » est traité à part, « # » n'est permis qu'une fois.
bool permis(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
}

// La suite de l'adresse (chemin, requête, fragment) échappée : une espace devient %20, un
// « % » sans deux chiffres hexadécimaux %25, un octet non ASCII son échappement.
std::string echapper(std::string_view suite) {
  static constexpr char chiffres[] = "0123456789ABCDEF";
  std::string sortie;
  bool fragment = false;
  for (size_t i = 0; i < suite.size(); ++i) {
    const char c = suite[i];
    if (c == '%' && i + 2 < suite.size() && hexa(suite[i + 1]) && hexa(suite[i + 2])) {
      sortie += c;
    } else if (c == '#' && !fragment) {
      fragment = true;
      sortie += c;
    } else if (c != '%' && permis(c)) {
      sortie += c;
    } else {
      const auto octet = static_cast<unsigned char>(c);
      sortie += '%';
      sortie += chiffres[octet >> 4];
      sortie += chiffres[octet & 0xF];
    }
  }
  return sortie;
}

// Vrai quand un segment du chemin, une fois désechappé (%2F et %5C compris), vaut « .. » :
// le serveur pourrait le lire comme une remontée hors de la page visée.
bool remonte(std::string_view chemin) {
  std::string segment;
  const auto fin = [&] { return segment == ".."; };
  for (size_t i = 0; i < chemin.size(); ++i) {
    char c = chemin[i];
    if (c == '%' && i + 2 < chemin.size() && hexa(chemin[i + 1]) && hexa(chemin[i + 2])) {
      c = static_cast<char>(valeurHexa(chemin[i + 1]) * 16 + valeurHexa(chemin[i + 2]));
      i += 2;
    }
    if (c == '/' || c == '\\') {
      if (fin()) return true;
      segment.clear();
    } else {
      segment += c;
    }
  }
  return fin();
}

// Dernière garde : l'adresse bâtie, relue par l'analyseur, a pour hôte exactement celui de
// l'instance, sans identifiants ni port.
bool resteSurHote(const std::string& adresse, std::string_view nom) {
  UriUriA uri;
  const char* erreur = nullptr;
  if (uriParseSingleUriExA(&uri, adresse.data(), adresse.data() + adresse.size(), &erreur) != URI_SUCCESS)
    return false;
  const auto texte = [](const UriTextRangeA& r) {
    return r.first ? std::string(r.first, r.afterLast) : std::string();
  };
  const bool bon = texte(uri.scheme) == "https" && texte(uri.hostText) == hoteInstance(nom) &&
                   uri.userInfo.first == nullptr && uri.portText.first == nullptr;
  uriFreeUriMembersA(&uri);
  return bon;
}

// ixo://AUTORITE/SUITE ou https://AUTORITE/SUITE, « :// » déjà reconnu à la position debut.
Resultat<Cible> lireAdresse(std::string_view texte, size_t debut, bool web) {
  const std::string_view reste = texte.substr(debut);
  const auto finAutorite = reste.find_first_of("/?#\\");
  const std::string_view autorite = reste.substr(0, finAutorite);
  const std::string_view suite = finAutorite == std::string_view::npos ? "" : reste.substr(finAutorite);
  // L'autorité passe par la règle des noms tapés : identifiants, port, point ou « % » y
  // sont refusés avec ses messages.
  auto nom = normaliser(autorite);
  if (!nom) return nom.erreur();
  if (web) {
    // Une adresse du web n'est prise que sur l'hôte même de l'instance.
    std::string hote;
    for (char c : autorite) hote += minusculeAscii(c);
    while (!hote.empty() && hote.back() == '.') hote.pop_back();
    if (hote != hoteInstance(nom.valeur())) return erreurHors(nom.valeur());
  }
  if (suite.find('\\') != std::string_view::npos) return erreurHors(nom.valeur());
  const std::string echappee = echapper(suite);
  if (remonte(echappee.substr(0, echappee.find_first_of("?#")))) return erreurHors(nom.valeur());
  std::string adresse = "https://" + hoteInstance(nom.valeur());
  if (echappee.empty() || echappee.front() != '/') adresse += '/';
  adresse += echappee;
  if (!resteSurHote(adresse, nom.valeur())) return erreurHors(nom.valeur());
  return Cible{nom.valeur(), std::move(adresse)};
}

}  // namespace

Resultat<Cible> lireCible(std::string_view texte) {
  if (texte.size() > longueurMaxLien) return Erreur{std::string(messageLong)};
  // Un lien collé garde souvent une espace ou un saut de ligne autour de lui.
  const auto blanc = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::string_view net = texte;
  while (!net.empty() && blanc(net.front())) net.remove_prefix(1);
  while (!net.empty() && blanc(net.back())) net.remove_suffix(1);
  const auto sch = schema(net);
  if (sch == "ixo" || sch == "https" || sch == "http") {
    for (char c : net) {
      const auto octet = static_cast<unsigned char>(c);
      if (octet < 0x20 || octet == 0x7F) return Erreur{std::string(messageControle)};
    }
    const size_t apres = sch->size() + 1;
    if (net.substr(apres, 2) != "//") return Erreur{std::string(messageForme)};
    return lireAdresse(net, apres + 2, *sch != "ixo");
  }
  // Un nom, ou une adresse d'un autre schéma : seul l'hôte compte, l'instance à sa racine.
  auto nom = normaliser(texte);
  if (!nom) return nom.erreur();
  return Cible{nom.valeur(), adresseInstance(nom.valeur())};
}

}  // namespace ixo
