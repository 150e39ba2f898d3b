#include "main_darwin/verification/fidelite.h"

#include <dlfcn.h>

#include <algorithm>
#include <sstream>

#include "main_darwin/chemins.h"
#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/introspection.h"
#include "main_darwin/verification/verification.h"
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
    } else if (genre == "fonction") {
      if (m.size() != 3 || !pageValide(m[2])) return faute(numero, "« fonction NOM PAGE » attendu");
      for (const auto& autre : table.fonctions)
        if (autre.nom == m[1]) return faute(numero, m[1] + " déjà décrite ligne " + std::to_string(autre.ligne));
      table.fonctions.push_back({m[1], m[2], numero});
    } else {
      return faute(numero, "« " + genre + " » : classe, adopte, +, -, protocole ou fonction attendu");
    }
  }
  return table;
}

std::string_view texteFidelite() { return ressources::fidelite; }

std::string cadreDeLaPage(std::string_view page) {
  if (!page.starts_with(prefixePage)) return "";
  page.remove_prefix(prefixePage.size());
  return std::string(page.substr(0, page.find('/')));
}

namespace {

std::string nomMethode(const ClasseFidele& c, const MethodeFidele& m) {
  return std::string(m.deClasse ? "+[" : "-[") + c.nom + " " + m.selecteur + "]";
}

// La méthode que la classe a pour ce sélecteur, de classe ou d’instance.
Method methodeDe(Class c, const MethodeFidele& m) {
  const Introspection& i = introspection();
  if (!c) return nullptr;
  return m.deClasse ? i.methodeClasse(c, sel(m.selecteur)) : i.methodeInstance(c, sel(m.selecteur));
}

// La classe d’où vient la méthode que c hérite : le premier ancêtre qui ne porte plus la même.
std::string porteuse(Class c, const MethodeFidele& m) {
  const Method cherchee = methodeDe(c, m);
  Class k = c;
  for (Class s = introspection().superclasse(k); s && methodeDe(s, m) == cherchee; s = introspection().superclasse(s))
    k = s;
  return nomDe(k);
}

// Une classe : elle existe, sous la superclasse que dit la documentation ; chacune de ses
// méthodes lui appartient (elle ne l’hérite pas), sauf une surcharge, qui doit répondre.
int verifierClasse(const ClasseFidele& c) {
  Class k = classe(c.nom.c_str());
  if (!k) {
    if (classeFacultative(c.nom)) {
      remarquer("classe " + c.nom + " absente : facultative, la coquille s’en passe");
      return static_cast<int>(c.methodes.size());
    }
    noter(false, "classe " + c.nom, "absente du runtime");
    return 0;
  }
  const std::string superclasse = introspection().superclasse(k) ? nomDe(introspection().superclasse(k)) : "";
  if (superclasse != c.superclasse)
    noter(false, "classe " + c.nom, "superclasse « " + superclasse + " », la documentation dit « " + c.superclasse + " »");
  int justes = 0;
  for (const auto& m : c.methodes) {
    const Method trouvee = methodeDe(k, m);
    if (!trouvee) {
      if (envoiFacultatif(c.nom, m.selecteur, m.deClasse)) {
        remarquer(nomMethode(c, m) + " absente : facultative, la coquille s’en passe");
        ++justes;
      } else {
        noter(false, nomMethode(c, m), "absente");
      }
      continue;
    }
    Class s = introspection().superclasse(k);
    if (!m.surcharge && s && methodeDe(s, m) == trouvee) {
      noter(false, nomMethode(c, m), "héritée de " + porteuse(k, m) + ", la documentation la déclare pour " + c.nom);
      continue;
    }
    ++justes;
  }
  return justes;
}

// La bibliothèque où chercher une fonction : son cadre, d’après sa page ; Foundation par
// Cocoa, qui le charge.
void* bibliothequeDuCadre(const std::string& cadre) {
  const char* chemin = cadre == "corefoundation"        ? cheminCoreFoundation
                       : cadre == "systemconfiguration" ? cheminSystemConfiguration
                       : cadre == "foundation"          ? cheminCocoa
                                                        : nullptr;
  return chemin ? dlopen(chemin, RTLD_LAZY | RTLD_GLOBAL) : nullptr;
}

}  // namespace

void verifierFidelite(std::string_view texte) {
  if (!introspection().erreur.empty()) return noter(false, "table de fidélité", introspection().erreur);
  const auto table = lireFidelite(texte);
  if (!table) return noter(false, "table de fidélité", table.erreur().message);
  int methodes = 0, justes = 0, classes = 0;
  for (const auto& c : table.valeur().classes) {
    if (c.interne) continue;  // privée chez Apple : rien ne s’en promet
    ++classes;
    methodes += static_cast<int>(c.methodes.size());
    justes += verifierClasse(c);
  }
  int protocoles = 0;
  for (const auto& p : table.valeur().protocoles) {
    if (protocole(p.nom.c_str()))
      ++protocoles;
    else
      noter(false, "protocole " + p.nom, "inconnu du runtime");
  }
  int fonctions = 0;
  for (const auto& f : table.valeur().fonctions) {
    const std::string cadre = cadreDeLaPage(f.page);
    void* b = bibliothequeDuCadre(cadre);
    if (b && dlsym(b, f.nom.c_str()))
      ++fonctions;
    else
      noter(false, "fonction " + f.nom, "introuvable (" + cadre + ")");
  }
  const std::string compte = std::to_string(justes) + " méthodes sur " + std::to_string(methodes) +
                             " à leur classe, " + std::to_string(classes) + " classes, " + std::to_string(protocoles) +
                             " protocoles sur " + std::to_string(table.valeur().protocoles.size()) + ", " +
                             std::to_string(fonctions) + " fonctions sur " +
                             std::to_string(table.valeur().fonctions.size());
  // Chaque écart a déjà sa ligne d’échec : le compte n’en ajoute pas.
  if (justes == methodes && protocoles == static_cast<int>(table.valeur().protocoles.size()) &&
      fonctions == static_cast<int>(table.valeur().fonctions.size()))
    noter(true, "table de fidélité de la plateforme simulée", compte);
  else
    remarquer("table de fidélité : " + compte);
}

}  // namespace ixo
