/*
 * Pins down the string literal produced by ixo::jsonChaine in two ways: a table compares exact
 * output, then nlohmann::json parses the result back to the original text.
 */
#include "common/json_texte.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct Cas {
  std::string entree;
  std::string attendu;
};

TEST(JsonTexte, EchappementsExacts) {
  // An explicit length keeps bytes from a NUL onwards: 5 covers n, u, l, NUL and x, where the bare
  // literal would stop at 3. Literals such as "a\xFF" "b" are split because the hex escape would
  // otherwise absorb the b.
  const Cas cas[] = {
      {"", R"("")"},
      {"acme", R"("acme")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"l1\nl2\r\t\b\f", R"("l1\nl2\r\t\b\f")"},
      {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"<script>&", R"("\u003cscript\u003e\u0026")"},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"Téléchargement ’ « » ✓ 😀", "\"Téléchargement ’ « » ✓ 😀\""},
      {"/slash\x7f", "\"/slash\x7f\""},
      // UTF-8 invalide : chaque octet fautif devient U+FFFD.
      {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},          // surlongue
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // substitut
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::jsonChaine(c.entree), c.attendu) << c.entree;
}

TEST(JsonTexte, ReluALIdentiqueQuandValide) {
  // Valid UTF-8 only: bytes replaced by U+FFFD could not come back identical.
  const std::string textes[] = {"a\"\\\n</script>&\xE2\x80\xA8 é 😀", std::string("\0\x1f", 2)};
  for (const auto& t : textes) EXPECT_EQ(nlohmann::json::parse(ixo::jsonChaine(t)).get<std::string>(), t);
}

}  // namespace
