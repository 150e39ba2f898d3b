/*
 * Turns the text of the fidelity table into a TableFidelite, then compares it with the runtime and
 * libraries of the Mac it runs on. lireFidelite does the parsing and stops at the first bad line;
 * verifierFidelite walks the result and hands classes, protocols and symbols to helpers. The
 * helpers report each mismatch through noter and return how many entries were right, which
 * verifierFidelite compares with how many were declared. The introspection error has to be tested
 * before the helpers run, because several of the function pointers are called without a null test.
 */
#include "main_darwin/verification/fidelite.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "main_darwin/chemins.h"
#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/introspection.h"
#include "main_darwin/verification/verification.h"
#include "ressources/ixo_fidelite.h"

namespace ixo {
namespace {

constexpr std::string_view prefixePage = "https://developer.apple.com/documentation/";

// Splits on any whitespace, so tabs, repeated spaces and a trailing carriage return disappear. A
// blank line gives an empty vector.
std::vector<std::string> mots(std::string_view ligne) {
  std::vector<std::string> m;
  std::istringstream flux{std::string(ligne)};
  for (std::string mot; flux >> mot;) m.push_back(mot);
  return m;
}

Erreur faute(int ligne, const std::string& texte) {
  return Erreur{"fidélité, ligne " + std::to_string(ligne) + " : " + texte};
}

// The size must exceed that of the prefix, so the bare documentation root is refused as a page.
bool pageValide(const std::string& page) { return page.size() > prefixePage.size() && page.starts_with(prefixePage); }

}  // namespace

// Child lines (adopte, +, -, requise, facultative) carry no parent name: they attach to the last
// class or protocol read, so the order of lines matters. The first fault ends the reading and no
// partial table is returned.
Resultat<TableFidelite> lireFidelite(std::string_view texte) {
  TableFidelite table;
  bool enProtocole = false;  // les dernières lignes décrivent un protocole
  int numero = 0;
  std::size_t debut = 0;
  // The test is <= so that the last line is read even without a final newline. A text that ends in
  // a newline gives one more empty line, which is skipped, and an empty text gives an empty table.
  while (debut <= texte.size()) {
    // find returns npos on the last line; min brings it back to the end of the text.
    const std::size_t fin = std::min(texte.find('\n', debut), texte.size());
    std::string_view ligne = texte.substr(debut, fin - debut);
    debut = fin + 1;
    // Counted before blank lines and comments are skipped, so the number in an error is the one an
    // editor shows.
    ++numero;
    if (const auto diese = ligne.find('#'); diese != std::string_view::npos) ligne = ligne.substr(0, diese);
    const auto m = mots(ligne);
    if (m.empty()) continue;
    const std::string& genre = m[0];
    if (genre == "classe") {
      if (m.size() != 4) return faute(numero, "« classe NOM SUPERCLASSE PAGE » attendu");
      ClasseFidele c;
      c.nom = m[1];
      // A dash stands for no superclass and is stored as an empty string, the same form
      // verifierClasse gives to a root class.
      c.superclasse = m[2] == "-" ? std::string() : m[2];
      c.interne = m[3] == "interne";
      if (!c.interne && !pageValide(m[3])) return faute(numero, "page d’Apple attendue pour " + c.nom);
      if (!c.interne) c.page = m[3];
      c.ligne = numero;
      // The number of the earlier line is quoted, so both descriptions can be found at once.
      for (const auto& autre : table.classes)
        if (autre.nom == c.nom) return faute(numero, c.nom + " déjà décrite ligne " + std::to_string(autre.ligne));
      table.classes.push_back(std::move(c));
    } else if (genre == "adopte") {
      if (table.classes.empty()) return faute(numero, "« adopte » hors d’une classe");
      if (m.size() != 3 || !pageValide(m[2])) return faute(numero, "« adopte PROTOCOLE PAGE » attendu");
      table.classes.back().adoptions.push_back({m[1], m[2]});
    } else if (genre == "+" || genre == "-") {
      if (table.classes.empty()) return faute(numero, "méthode hors d’une classe");
      // The reference is valid only until the next push_back on table.classes, so it must not
      // outlive this line of the table.
      ClasseFidele& c = table.classes.back();
      if (c.interne) return faute(numero, c.nom + " est interne : aucune méthode");
      // Three words make a plain method, four an override, and the fourth must then be exactly «
      // surcharge ».
      if (m.size() < 3 || m.size() > 4 || (m.size() == 4 && m[3] != "surcharge"))
        return faute(numero, "« +|- SÉLECTEUR PAGE [surcharge] » attendu");
      if (!pageValide(m[2])) return faute(numero, "page d’Apple attendue pour " + m[1]);
      MethodeFidele methode{genre == "+", m[1], m[2], m.size() == 4, numero};
      // Kind and selector are compared together: +description and -description may both stand in
      // one class, but not twice the same.
      for (const auto& autre : c.methodes)
        if (autre.deClasse == methode.deClasse && autre.selecteur == methode.selecteur)
          return faute(numero, genre + m[1] + " déjà décrite ligne " + std::to_string(autre.ligne));
      c.methodes.push_back(std::move(methode));
    } else if (genre == "symbole") {
      if (m.size() != 4) return faute(numero, "« symbole BIBLIOTHÈQUE NOM PAGE » attendu");
      if (m[1] != "SystemConfiguration" && m[1] != "CFNetwork" && m[1] != "CoreFoundation" && m[1] != "Foundation")
        return faute(numero, "« " + m[1] + " » : SystemConfiguration, CFNetwork, CoreFoundation ou Foundation attendu");
      // La page est celle de la bibliothèque même, pas d’une autre qui en parlerait.
      std::string racine = std::string(prefixePage) + m[1] + "/";
      // The path is compared in lower case: SystemConfiguration gives a root that ends in «
      // systemconfiguration/ ». The unsigned char parameter matters, since tolower is undefined
      // for negative values.
      std::transform(racine.begin(), racine.end(), racine.begin(), [](unsigned char c) { return std::tolower(c); });
      if (!m[3].starts_with(racine)) return faute(numero, "page de " + m[1] + " attendue pour " + m[2]);
      for (const auto& autre : table.symboles)
        if (autre.nom == m[2]) return faute(numero, m[2] + " déjà décrit ligne " + std::to_string(autre.ligne));
      table.symboles.push_back({m[1], m[2], m[3], numero});
    } else if (genre == "protocole") {
      if (m.size() != 3 || !pageValide(m[2])) return faute(numero, "« protocole NOM PAGE » attendu");
      table.protocoles.push_back({m[1], m[2], {}});
      enProtocole = true;
    } else if (genre == "requise" || genre == "facultative") {
      // Once this flag is true at least one protocol has been pushed, so back() below is valid.
      if (!enProtocole) return faute(numero, "méthode de protocole hors d’un protocole");
      // The types must begin with a one-character result, then the receiver « @ » and the selector
      // « : », as in « v@:@ ». The size is tested first so that indexes 1 and 2 exist.
      if (m.size() != 3 || m[2].size() < 3 || m[2][1] != '@' || m[2][2] != ':')
        return faute(numero, "« " + genre + " SÉLECTEUR TYPES » attendu (types : résultat, puis « @: »)");
      ProtocoleFidele& p = table.protocoles.back();
      for (const auto& autre : p.methodes)
        if (autre.selecteur == m[1]) return faute(numero, m[1] + " déjà décrite ligne " + std::to_string(autre.ligne));
      p.methodes.push_back({m[1], m[2], genre == "requise", numero});
    } else {
      return faute(numero, "« " + genre + " » : classe, adopte, +, -, protocole, requise, facultative ou symbole attendu");
    }
    // A class closes the current protocol: a requise line after it is refused until another
    // protocole line comes.
    if (genre == "classe") enProtocole = false;
  }
  return table;
}

std::string_view texteFidelite() { return ressources::fidelite; }

// Reduces a type string to what verifierMethodesProtocole compares; both sides must go through it.
// For example « c24@0:8@?16 » loses its offsets, its c becomes B and the block mark goes, which
// leaves « B@:@ ».
std::string encodageABI(std::string_view types) {
  std::string n;
  int accolades = 0;  // dans une structure, le nom et les champs restent tels quels
  for (char x : types) {
    if (x == '{') ++accolades;
    if (x == '}') --accolades;
    // The closing brace is tested apart because it has just brought the count back to 0 and must
    // still be copied. Inside braces only digits are dropped, so a field of type c stays c.
    if (accolades > 0 || x == '}') {
      if (x < '0' || x > '9') n += x;
      continue;
    }
    if ((x >= '0' && x <= '9') || x == 'r' || x == 'n' || x == 'N' || x == 'o' || x == 'O' || x == 'R' || x == 'V')
      continue;
    // The question mark goes only after an @, where it marks a block. In « ^? », a function
    // pointer, it stays.
    if (x == '?' && !n.empty() && n.back() == '@') continue;
    n += x == 'c' ? 'B' : x;
  }
  return n;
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
  // Climbs while the parent yields the same Method pointer. If the parent of c has it and the
  // grandparent does not, k stops at the parent.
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
      // An absent optional class counts all its methods as right, so the totals in
      // verifierFidelite still match.
      return static_cast<int>(c.methodes.size());
    }
    noter(false, "classe " + c.nom, "absente du runtime");
    return 0;
  }
  const std::string superclasse = introspection().superclasse(k) ? nomDe(introspection().superclasse(k)) : "";
  // A wrong superclass is reported, but the methods are still checked.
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
    // The same pointer from the superclass means that the class does not implement the method
    // itself. An override skips this test and only has to be found.
    if (!m.surcharge && s && methodeDe(s, m) == trouvee) {
      noter(false, nomMethode(c, m), "héritée de " + porteuse(k, m) + ", la documentation la déclare pour " + c.nom);
      continue;
    }
    ++justes;
  }
  return justes;
}

// Chaque méthode que la table donne au protocole : le runtime la connaît, requise ou non
// comme la page le dit, et ses types passent par l’ABI comme ceux de la table.
int verifierMethodesProtocole(const ProtocoleFidele& p, Protocole proto) {
  const auto decrire = introspection().descriptionMethode;
  if (!decrire) return 0;  // l’erreur d’introspection est déjà notée
  int justes = 0;
  for (const auto& m : p.methodes) {
    const std::string quoi = "protocole " + p.nom + ", " + m.selecteur;
    // The runtime looks only among methods of the requested kind, so a null name may just mean
    // that the table has the wrong one.
    const DescriptionMethode d = decrire(proto, sel(m.selecteur), m.requise, true);
    if (!d.nom) {
      // Asks again with the opposite kind, to tell a method misfiled as required or optional from
      // one the runtime does not know.
      const DescriptionMethode autre = decrire(proto, sel(m.selecteur), !m.requise, true);
      noter(false, quoi, autre.nom ? std::string(m.requise ? "facultative" : "requise") + " pour le runtime"
                                   : "inconnue du runtime");
      continue;
    }
    const std::string types = d.types ? d.types : "";
    if (encodageABI(types) != encodageABI(m.types)) {
      noter(false, quoi, "types « " + types + " », la table dit « " + m.types + " »");
      continue;
    }
    ++justes;
  }
  return justes;
}

}  // namespace

// Un symbole de la table, là où le système le met : dans son cadre (Foundation par Cocoa, qui le
// charge).
bool symbolePresent(const SymboleFidele& s) {
  const char* chemin = s.bibliotheque == "SystemConfiguration" ? cheminSystemConfiguration
                       : s.bibliotheque == "CFNetwork"         ? cheminCFNetwork
                       : s.bibliotheque == "CoreFoundation"    ? cheminCoreFoundation
                                                               : cheminCocoa;  // Foundation, que Cocoa charge
  // The handle is never closed, so the library stays loaded. A library that cannot be opened
  // counts as a missing symbol.
  void* b = dlopen(chemin, RTLD_LAZY | RTLD_GLOBAL);
  return b && dlsym(b, s.nom.c_str());
}

void verifierFidelite(std::string_view texte) {
  // Without the runtime functions no comparison is possible, so one failure is noted and the table
  // is not even read.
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
  int protocoles = 0, declarees = 0, declareesJustes = 0;
  for (const auto& p : table.valeur().protocoles) {
    // Added before the protocol is looked up, so the methods of an unknown protocol still weigh in
    // the declared total.
    declarees += static_cast<int>(p.methodes.size());
    Protocole proto = protocole(p.nom.c_str());
    if (!proto) {
      noter(false, "protocole " + p.nom, "inconnu du runtime");
      continue;
    }
    ++protocoles;
    declareesJustes += verifierMethodesProtocole(p, proto);
  }
  int symboles = 0;
  for (const auto& s : table.valeur().symboles) {
    if (symbolePresent(s))
      ++symboles;
    else
      noter(false, "symbole " + s.nom, "absent de " + s.bibliotheque);
  }
  const std::string compte = std::to_string(justes) + " méthodes sur " + std::to_string(methodes) +
                             " à leur classe, " + std::to_string(classes) + " classes, " + std::to_string(protocoles) +
                             " protocoles sur " + std::to_string(table.valeur().protocoles.size()) + ", " +
                             std::to_string(declareesJustes) + " méthodes de protocole sur " +
                             std::to_string(declarees) + ", " + std::to_string(symboles) + " symboles sur " +
                             std::to_string(table.valeur().symboles.size());
  // Chaque écart a déjà sa ligne d’échec : le compte n’en ajoute pas.
  if (justes == methodes && protocoles == static_cast<int>(table.valeur().protocoles.size()) &&
      declareesJustes == declarees && symboles == static_cast<int>(table.valeur().symboles.size()))
    noter(true, "table de fidélité de la plateforme simulée", compte);
  else
    remarquer("table de fidélité : " + compte);
}

}  // namespace ixo
