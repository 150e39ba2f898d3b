// NSURL et ses voisins. URLWithString: refuse ce que la RFC 3986 n’admet pas dans une
// adresse : espaces, caractères hors ASCII, <, >, ", {, }, |, \, ^, `, échappements %
// incomplets, « # » répété, crochets hors de l’autorité, schéma mal formé, port non
// numérique.
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
namespace {

// Turns text and file paths into URL objects and serves the request and response classes that
// carry them. analyser checks the characters, then splits scheme, host and path into a Url;
// URLWithString and url() both rely on it and give nil when it refuses. urlDeChemin goes the other
// way, encoding a path into texte while chemin stays decoded. String getters return autoreleased
// strings, whereas url(), urlFichier() and the response builders return objects their caller
// holds.
bool caractereAdmis(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) != std::string_view::npos;
}

// Returns 0 to 15, or -1 for anything else, which callers use as the test for a valid digit.
int hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decoder(std::string_view s) {
  std::string d;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Decodes only a complete escape: "%41" gives 4 * 16 + 1 = 65, the letter A, while a trailing
    // "%4" is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size() && hexa(s[i + 1]) >= 0 && hexa(s[i + 2]) >= 0) {
      d += static_cast<char>(hexa(s[i + 1]) * 16 + hexa(s[i + 2]));
      // Together with the loop's own step this passes the whole escape, so nothing is decoded
      // twice: "%2541" becomes "%41".
      i += 2;
    } else {
      d += s[i];
    }
  }
  return d;
}

// Découpe une adresse déjà validée caractère par caractère ; faux si la forme est fausse.
bool analyser(std::string_view s, Url& u) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (!caractereAdmis(c)) return false;
    // Both digits must lie inside the text, so "%4" at the end is refused before s[i + 2] is read.
    if (c == '%' && (i + 2 >= s.size() || hexa(s[i + 1]) < 0 || hexa(s[i + 2]) < 0)) return false;
  }
  auto diese = s.find('#');
  if (diese != std::string_view::npos && s.find('#', diese + 1) != std::string_view::npos) return false;

  std::string_view reste = s;
  // A colon ends a scheme only if it comes before any slash, question mark or hash: "a/b:c" stops
  // at the slash and is treated as relative.
  auto fin = reste.find_first_of(":/?#");
  if (fin != std::string_view::npos && reste[fin] == ':') {
    std::string_view schema = reste.substr(0, fin);
    // Refuses ":x", whose scheme is empty, and "1a:b", whose scheme begins with a digit.
    if (schema.empty() || !std::isalpha(static_cast<unsigned char>(schema[0]))) return false;
    for (char c : schema)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    u.schema = std::string(schema);
    reste.remove_prefix(fin + 1);
  }
  if (reste.substr(0, 2) == "//") {
    reste.remove_prefix(2);
    auto finAutorite = reste.find_first_of("/?#");
    std::string_view autorite = reste.substr(0, finAutorite);
    // Without a delimiter nothing follows the authority; calling substr with npos would throw on
    // the string_view.
    reste = finAutorite == std::string_view::npos ? std::string_view() : reste.substr(finAutorite);
    // Drops the user part up to the last at sign, so "u:p@h:80" leaves "h:80". Otherwise its colon
    // would be taken for the start of the port.
    if (auto arobase = autorite.rfind('@'); arobase != std::string_view::npos) autorite.remove_prefix(arobase + 1);
    std::string_view hote = autorite;
    if (!autorite.empty() && autorite[0] == '[') {
      auto ferme = autorite.find(']');
      if (ferme == std::string_view::npos) return false;
      // The brackets are not part of the host: "[::1]:80" gives "::1", and what remains, ":80", is
      // checked as a port below.
      hote = autorite.substr(1, ferme - 1);
      autorite.remove_prefix(ferme + 1);
      // After the closing bracket only a port may follow, so "[::1]x" is refused.
      if (!autorite.empty() && autorite[0] != ':') return false;
      if (!autorite.empty()) autorite.remove_prefix(1);
      for (char c : autorite)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    } else if (auto deuxPoints = autorite.find(':'); deuxPoints != std::string_view::npos) {
      // The first colon separates the port: "h:80" gives "h", "h:" is accepted with an empty port,
      // and "a:b:c" fails because "b:c" is not made of digits.
      hote = autorite.substr(0, deuxPoints);
      for (char c : autorite.substr(deuxPoints + 1))
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    if (hote.find_first_of("[]") != std::string_view::npos) return false;
    if (!hote.empty()) u.hote = decoder(hote);
  } else if (u.schema.empty()) {
    // Référence relative : pas de « : » dans son premier segment.
    auto segment = reste.substr(0, reste.find_first_of("/?#"));
    if (segment.find(':') != std::string_view::npos) return false;
  }
  if (reste.find_first_of("[]") != std::string_view::npos) return false;
  u.chemin = decoder(reste.substr(0, reste.find_first_of("?#")));
  u.texte = std::string(s);
  return true;
}

id URLWithString(id self, SEL, id chaine) {
  if (!chaine) return nullptr;
  auto* u = static_cast<Url*>(allouerInstance(static_cast<Class>(self)));
  if (!analyser(comme<Chaine>(chaine)->octets, *u)) {
    // analyser may have filled some fields before refusing; the whole object is discarded, so no
    // partial URL reaches the caller.
    relacher(u);
    return nullptr;
  }
  return autoliberer(u);
}

std::string encoderChemin(std::string_view chemin) {
  static const char* chiffres = "0123456789ABCDEF";
  std::string e;
  for (unsigned char c : chemin) {
    // Question mark, hash and percent sign are not in this list, so a file name containing them is
    // encoded instead of being read as a query, a fragment or an escape.
    if (std::isalnum(c) || std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos) {
      e += static_cast<char>(c);
    } else {
      e += '%';
      // High half of the byte, then low half: a space (0x20) gives "%20". The byte must be
      // unsigned, as a negative char would index before the table.
      e += chiffres[c >> 4];
      e += chiffres[c & 15];
    }
  }
  return e;
}

Url* urlDeChemin(Class classe, std::string chemin) {
  // Relative and empty paths are resolved against the current directory, which also guarantees
  // that back() below has a character to read.
  if (chemin.empty() || chemin[0] != '/') chemin = std::filesystem::current_path().string() + "/" + chemin;
  std::error_code ec;
  // Un dossier existant prend la barre finale, comme le fait le vrai.
  if (chemin.back() != '/' && std::filesystem::is_directory(chemin, ec)) chemin += '/';
  auto* u = static_cast<Url*>(allouerInstance(classe));
  u->schema = "file";
  u->texte = "file://" + encoderChemin(chemin);
  u->chemin = chemin.size() > 1 && chemin.back() == '/' ? chemin.substr(0, chemin.size() - 1) : chemin;
  return u;
}

id fileURLWithPath(id self, SEL, id chemin) {
  if (!chemin) abandonner("+[NSURL fileURLWithPath:] : nil");
  return autoliberer(urlDeChemin(static_cast<Class>(self), comme<Chaine>(chemin)->octets));
}

id nouvelleChaine(const std::string& texte) { return autoliberer(chaine(texte)); }

id host(id self, SEL) {
  auto* u = comme<Url>(self);
  return u->hote ? nouvelleChaine(*u->hote) : nullptr;
}
id scheme(id self, SEL) {
  auto* u = comme<Url>(self);
  return u->schema.empty() ? nullptr : nouvelleChaine(u->schema);
}
id absoluteString(id self, SEL) { return nouvelleChaine(comme<Url>(self)->texte); }
id path(id self, SEL) { return nouvelleChaine(comme<Url>(self)->chemin); }
BOOL isFileURL(id self, SEL) { return comme<Url>(self)->schema == "file" ? YES : NO; }

std::string decrireUrl(id self) { return "<NSURL " + static_cast<Url*>(self)->texte + ">"; }

id requestWithURL(id self, SEL, id url) {
  if (url) comme<Url>(url);
  auto* r = static_cast<Requete*>(allouerInstance(static_cast<Class>(self)));
  r->url = url;
  return autoliberer(r);
}
id requeteURL(id self, SEL) { return comme<Requete>(self)->url.get(); }
std::string decrireRequete(id self) {
  auto* r = static_cast<Requete*>(self);
  // A request may be created with a nil URL, hence the second case.
  return "<NSURLRequest " + (r->url ? static_cast<Url*>(r->url.get())->texte : std::string("nil")) + ">";
}

id reponseURL(id self, SEL) { return comme<ReponseURL>(self)->url.get(); }
id MIMEType(id self, SEL) { return nouvelleChaine(comme<ReponseURL>(self)->mime); }
NSInteger statusCode(id self, SEL) { return comme<ReponseURL>(self)->statut; }

std::string minuscules(std::string s) {
  // tolower is undefined for negative values other than EOF, so the char is made unsigned first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Les noms d’en-têtes ne distinguent pas la casse.
id valueForHTTPHeaderField(id self, SEL, id champ) {
  if (!champ) return nullptr;
  const std::string nom = minuscules(comme<Chaine>(champ)->octets);
  // Headers are searched in the order given, and the first match wins if a name appears twice.
  for (auto& [cle, valeur] : comme<ReponseURL>(self)->entetes)
    if (minuscules(cle) == nom) return nouvelleChaine(valeur);
  return nullptr;
}

}  // namespace

void enregistrerURL() {
  Classe<Url>("NSURL", "NSObject")
      .decrire(&decrireUrl)
      .deClasseToutFil<&URLWithString>("URLWithString:")
      .deClasseToutFil<&fileURLWithPath>("fileURLWithPath:")
      .toutFil<&host>("host")
      .toutFil<&scheme>("scheme")
      .toutFil<&absoluteString>("absoluteString")
      .toutFil<&path>("path")
      .toutFil<&isFileURL>("isFileURL")
      .enregistrer();
  Classe<Requete>("NSURLRequest", "NSObject")
      .decrire(&decrireRequete)
      .deClasseToutFil<&requestWithURL>("requestWithURL:")
      .toutFil<&requeteURL>("URL")
      .enregistrer();
  Classe<ReponseURL>("NSURLResponse", "NSObject")
      .toutFil<&reponseURL>("URL")
      .toutFil<&MIMEType>("MIMEType")
      .enregistrer();
  // Shares the state type of its parent class, which is registered just before it; only this
  // subclass declares statusCode and the header lookup.
  Classe<ReponseURL>("NSHTTPURLResponse", "NSURLResponse")
      .toutFil<&statusCode>("statusCode")
      .toutFil<&valueForHTTPHeaderField>("valueForHTTPHeaderField:")
      .enregistrer();
}

id url(std::string_view texte) {
  auto* u = static_cast<Url*>(allouerInstance(classeInterne("NSURL")));
  // Not autoreleased, unlike the result of URLWithString: the reference from the allocation goes
  // to the caller.
  if (analyser(texte, *u)) return u;
  relacher(u);
  return nullptr;
}

id urlFichier(std::string_view chemin) { return urlDeChemin(classeInterne("NSURL"), std::string(chemin)); }

id reponse(std::string_view adresse, std::string mime) {
  auto* r = static_cast<ReponseURL*>(allouerInstance(classeInterne("NSURLResponse")));
  r->url = url(adresse);
  relacher(r->url.get());  // url() rend un objet tenu : la Ref le garde seule
  r->mime = std::move(mime);
  return r;
}

id reponseHTTP(std::string_view adresse, std::string mime,
               std::vector<std::pair<std::string, std::string>> entetes, NSInteger statut) {
  auto* r = static_cast<ReponseURL*>(allouerInstance(classeInterne("NSHTTPURLResponse")));
  r->url = url(adresse);
  relacher(r->url.get());
  r->mime = std::move(mime);
  r->entetes = std::move(entetes);
  // Stored as given, without a range check; reponse() leaves the default of 200.
  r->statut = statut;
  return r;
}

std::vector<std::string> textesURL(id tableau) {
  std::vector<std::string> textes;
  // A nil array gives an empty list rather than an error.
  if (!tableau) return textes;
  for (auto& e : comme<Tableau>(tableau)->elements) textes.push_back(comme<Url>(e.get())->texte);
  return textes;
}

}  // namespace sim
