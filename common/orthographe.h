#pragma once
// Les langues vérifiées pendant la frappe : celles de la session, puis l’anglais, que l’on
// écrit aussi au travail.
#include <string>
#include <vector>

namespace ixo {

// Des noms de locale dans l’ordre de préférence (« fr_FR.UTF-8 », « fr_FR », « fr », « C »),
// les langues des dictionnaires (« fr_FR », « en_US ») : sans jeu de caractères ni variante,
// chaque langue une fois, sous sa forme la plus précise ; « C » et « POSIX » n’en sont pas ;
// l’anglais seul devient en_US, et l’anglais s’ajoute s’il manque.
std::vector<std::string> languesOrthographe(const std::vector<std::string>& locales);

}  // namespace ixo
