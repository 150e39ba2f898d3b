// NSString : faite d’UTF-8 valide seulement, comme stringWithUTF8String: ; ses octets
// meurent avec elle.
#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
namespace {

// Creates and reads simulated strings stored as UTF-8 bytes. Text from the program enters through
// stringWithUTF8String, which lets utf8Valide check it first, while the platform's own chaine
// skips that check. length counts in UTF-16 units, and a convertible flag lets a test obtain a
// string that has no UTF-8 form.
bool utf8Valide(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    unsigned long point;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // Lead bytes C0 and C1 are already excluded, so two-byte forms need no overlong test below.
      n = 1, point = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, point = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, point = c & 0x07;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      // The text ends in the middle of a character.
      if (i + k >= s.size()) return false;
      auto suite = static_cast<unsigned char>(s[i + k]);
      if ((suite & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      point = (point << 6) | (suite & 0x3F);
    }
    // Surlongues, substituts et au-delà de U+10FFFF sont refusés.
    if ((n == 2 && point < 0x800) || (n == 3 && point < 0x10000) || point > 0x10FFFF ||
        (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

id stringWithUTF8String(id self, SEL, const char* octets) {
  // Le vrai lève une exception sur NULL : ici on s’arrête.
  if (!octets) abandonner("+[NSString stringWithUTF8String:] : NULL");
  // Invalid bytes give nil, not an error, so the caller has to test the result.
  if (!utf8Valide(octets)) return nullptr;
  auto* c = static_cast<Chaine*>(allouerInstance(static_cast<Class>(self)));
  c->octets = octets;
  return autoliberer(c);
}

const char* UTF8String(id self, SEL) {
  auto* c = comme<Chaine>(self);
  // The pointer leads into the string object itself: copy the text if it must outlive the string.
  return c->convertible ? c->octets.c_str() : nullptr;
}

NSUInteger length(id self, SEL) {
  NSUInteger n = 0;
  for (unsigned char c : comme<Chaine>(self)->octets) {
    // Continuation bytes are skipped, so C3 A9 counts 1 and F0 9F 98 80 counts 2.
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;  // hors du plan de base : deux unités UTF-16
  }
  return n;
}

BOOL isEqualToString(id self, SEL, id autre) {
  return autre && comme<Chaine>(self)->octets == comme<Chaine>(autre)->octets ? YES : NO;
}

std::string decrireChaine(id self) {
  auto* c = static_cast<Chaine*>(self);
  return c->convertible ? chaineCitee(c->octets) : "<NSString sans UTF-8>";
}

}  // namespace

void enregistrerChaines() {
  Classe<Chaine>("NSString", "NSObject")
      .decrire(&decrireChaine)
      .deClasseToutFil<&stringWithUTF8String>("stringWithUTF8String:")
      .toutFil<&UTF8String>("UTF8String")
      .toutFil<&length>("length")
      .toutFil<&isEqualToString>("isEqualToString:")
      .enregistrer();
}

// Returned with its creation reference, unlike stringWithUTF8String: the caller must release or
// autorelease it.
id chaine(std::string_view texte) {
  auto* c = static_cast<Chaine*>(allouerInstance(classeInterne("NSString")));
  c->octets = std::string(texte);
  return c;
}

// UTF8String returns null for this string, which lets a test exercise that case.
id chaineNonConvertible() {
  auto* c = static_cast<Chaine*>(chaine(""));
  c->convertible = false;
  return c;
}

std::string texte(id objet) { return objet ? comme<Chaine>(objet)->octets : std::string(); }

}  // namespace sim
