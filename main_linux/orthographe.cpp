#include "main_linux/orthographe.h"

#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "common/orthographe.h"

namespace ixo {

void activerOrthographe() {
  std::vector<std::string> locales;
  for (const char* const* n = g_get_language_names(); *n; ++n) locales.emplace_back(*n);
  const std::vector<std::string> langues = languesOrthographe(locales);
  std::vector<const char*> noms;
  for (const auto& l : langues) noms.push_back(l.c_str());
  noms.push_back(nullptr);
  // Le contexte de toutes nos vues. Une langue sans dictionnaire installé est laissée de côté
  // par le moteur : les dictionnaires sont des dépendances recommandées du paquet.
  WebKitWebContext* contexte = webkit_web_context_get_default();
  webkit_web_context_set_spell_checking_enabled(contexte, TRUE);
  webkit_web_context_set_spell_checking_languages(contexte, noms.data());
  g_autofree char* vues = g_strjoinv(", ", const_cast<char**>(webkit_web_context_get_spell_checking_languages(contexte)));
  g_debug("orthographe : %s", vues ? vues : "");
}

}  // namespace ixo
