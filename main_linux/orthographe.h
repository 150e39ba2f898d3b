#pragma once
// L’orthographe vérifiée pendant la frappe dans les pages, dans les langues de la session et en
// anglais ; le menu contextuel du moteur propose les corrections.
namespace ixo {

// Une fois, avant la première vue.
void activerOrthographe();

}  // namespace ixo
