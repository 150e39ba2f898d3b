/*
 * Encodes text as a quoted JSON string by decoding one UTF-8 sequence at a time, then choosing
 * between an escape, a replacement character and a verbatim copy. The decoder gives both the code
 * point and its byte length; that length drives the loop, and a length of 0 still advances by one
 * byte, so malformed input cannot stall it.
 */
#include "common/json_texte.h"

#include <cstdint>

namespace ixo {
namespace {

// Longueur de la séquence UTF-8 valide qui commence en i, ou 0 si elle ne l'est pas
// (surlongues, substituts et valeurs au-delà de U+10FFFF refusés).
size_t longueurValide(std::string_view s, size_t i, uint32_t& point) {
  const auto o = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = o(i);
  if (c < 0x80) {
    point = c;
    return 1;
  }
  size_t n;
  uint32_t min;
  // C0 and C1 could only start overlong forms, so two-byte leads begin at C2.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, point = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, point = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, point = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((o(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 80 A8 gives 2, then 0x80, then 0x2028.
    point = (point << 6) | (o(i + k) & 0x3F);
  }
  // The minimum catches overlong forms the lead byte lets through, such as E0 80 80, which decodes
  // to 0.
  if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

void ajouterJsonChaine(std::string& sortie, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  sortie.reserve(sortie.size() + s.size() + 2);
  sortie += '"';
  for (size_t i = 0; i < s.size();) {
    uint32_t point = 0;
    const size_t n = longueurValide(s, i, point);
    if (n == 0) {
      sortie += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    switch (point) {
      case '"': sortie += "\\\""; break;
      case '\\': sortie += "\\\\"; break;
      case '\b': sortie += "\\b"; break;
      case '\f': sortie += "\\f"; break;
      case '\n': sortie += "\\n"; break;
      case '\r': sortie += "\\r"; break;
      case '\t': sortie += "\\t"; break;
      case '<': sortie += "\\u003c"; break;
      case '>': sortie += "\\u003e"; break;
      case '&': sortie += "\\u0026"; break;
      case 0x2028: sortie += "\\u2028"; break;
      case 0x2029: sortie += "\\u2029"; break;
      default:
        // Control characters without a short escape need two hex digits: 0x1B writes 1, then b.
        if (point < 0x20) {
          sortie += "\\u00";
          sortie += hex[point >> 4];
          sortie += hex[point & 0xF];
        } else {
          sortie.append(s.substr(i, n));
        }
    }
    i += n;
  }
  sortie += '"';
}

std::string jsonChaine(std::string_view texte) {
  std::string s;
  ajouterJsonChaine(s, texte);
  return s;
}

}  // namespace ixo
