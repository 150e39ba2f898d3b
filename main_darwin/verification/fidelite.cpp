#include "main_darwin/verification/fidelite.h"

#include <algorithm>
#include <sstream>

#include "ressources/ixo_fidelite.h"

namespace ixo {
namespace {

constexpr std::string_view prefixePage = "https://developer.apple.com/documentation/";

std::vector<std::string> mots(std::string_view ligne) {
  std::vector<std::string> m;
  std::istringstream flux{std::string(ligne)};
  for (std::string mot; flux >> mot;) m.push_back(mot);
  return m;
}

Erreur faute(int ligne, const std::string& texte) {
  return Erreur{"fidélité, ligne " + std::to_string(ligne) + " : " + texte};
}

bool pageValide(const std::string& page) { return page.size() > prefixePage.size() && page.starts_with(prefixePage); }

}  // namespace

Resultat<TableFidelite> lireFidelite(std::string_view texte) {
  TableFidelite table;
  int numero = 0;
  std::size_t debut = 0;
  while (debut <= texte.size()) {
    const std::size_t fin = std::min(texte.find('\n', debut), texte.size());
    std::string_view ligne = texte.substr(debut, fin - debut);
    debut = fin + 1;
    ++numero;
    if (const auto diese = ligne.find('#'); diese != std::string_view::npos) ligne = ligne.substr(0, diese);
    const auto m = mots(ligne);
    if (m.empty()) continue;
    const std::string& genre = m[0];
    if (genre == "classe") {
      if (m.size() != 4) return faute(numero, "« classe NOM SUPERCLASSE PAGE » attendu");
      ClasseFidele c;
      c.nom = m[1];
      c.superclasse = m[2] == "-" ? std::string() : m[2];
      c.interne = m[3] == "interne";
      if (!c.interne && !pageValide(m[3])) return faute(numero, "page d’Apple attendue pour " + c.nom);
      if (!c.interne) c.page = m[3];
      c.ligne = numero;
      for (const auto& autre : table.classes)
        if (autre.nom == c.nom) return faute(numero, c.nom + " déjà décrite ligne " + std::to_string(autre.ligne));
      table.classes.push_back(std::move(c));
    } else if (genre == "adopte") {
      if (table.classes.empty()) return faute(numero, "« adopte » hors d’une classe");
      if (m.size() != 3 || !pageValide(m[2])) return faute(numero, "« adopte PROTOCOLE PAGE » attendu");
      table.classes.back().adoptions.push_back({m[1], m[2]});
    } else if (genre == "+" || genre == "-") {
      if (table.classes.empty()) return faute(numero, "méthode hors d’une classe");
      ClasseFidele& c = table.classes.back();
      if (c.interne) return faute(numero, c.nom + " est interne : aucune méthode");
      if (m.size() < 3 || m.size() > 4 || (m.size() == 4 && m[3] != "surcharge"))
        return faute(numero, "« +|- SÉLECTEUR PAGE [surcharge] » attendu");
      if (!pageValide(m[2])) return faute(numero, "page d’Apple attendue pour " + m[1]);
      MethodeFidele methode{genre == "+", m[1], m[2], m.size() == 4, numero};
      for (const auto& autre : c.methodes)
        if (autre.deClasse == methode.deClasse && autre.selecteur == methode.selecteur)
          return faute(numero, genre + m[1] + " déjà décrite ligne " + std::to_string(autre.ligne));
      c.methodes.push_back(std::move(methode));
    } else if (genre == "protocole") {
      if (m.size() != 3 || !pageValide(m[2])) return faute(numero, "« protocole NOM PAGE » attendu");
      table.protocoles.push_back({m[1], m[2]});
    } else {
      return faute(numero, "« " + genre + " » : classe, adopte, +, - ou protocole attendu");
    }
  }
  return table;
}

std::string_view texteFidelite() { return ressources::fidelite; }

}  // namespace ixo
