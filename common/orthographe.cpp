#include "common/orthographe.h"

#include <algorithm>
#include <string_view>

namespace ixo {

namespace {

// « fr_FR.UTF-8@euro » → « fr_FR » ; vide pour ce qui n’est pas une langue.
std::string langue(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  const std::string_view code = locale.substr(0, locale.find('_'));
  if (code.size() < 2 || code.size() > 3 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return {};
  return std::string(locale);
}

std::string_view codeLangue(std::string_view l) { return l.substr(0, l.find('_')); }

}  // namespace

std::vector<std::string> languesOrthographe(const std::vector<std::string>& locales) {
  std::vector<std::string> langues;
  for (const auto& locale : locales) {
    std::string l = langue(locale);
    if (l == "en") l = "en_US";  // le dictionnaire anglais s’appelle par son pays
    if (l.empty()) continue;
    // Une langue déjà là sous une forme plus précise (fr_FR avant fr) n’est pas reprise ; une
    // forme plus précise venue après remplace la forme nue.
    auto meme = std::find_if(langues.begin(), langues.end(), [&](const std::string& d) { return codeLangue(d) == codeLangue(l); });
    if (meme == langues.end())
      langues.push_back(l);
    else if (meme->find('_') == std::string::npos && l.find('_') != std::string::npos)
      *meme = l;
  }
  if (std::none_of(langues.begin(), langues.end(), [](const std::string& l) { return codeLangue(l) == "en"; }))
    langues.push_back("en_US");
  return langues;
}

}  // namespace ixo
