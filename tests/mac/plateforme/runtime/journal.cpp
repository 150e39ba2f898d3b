// Le journal des messages reçus et le texte des valeurs qui y figurent.
#include <charconv>
#include <cstdio>
#include <mutex>

#include "tests/mac/plateforme/interne.h"

namespace sim {
namespace {

// Keeps one process-wide record of messages and turns receivers and arguments into the text it
// stores. The method wrapper calls noter only at depth zero of profondeur, so calls the platform
// makes to itself stay out. noter and noterFonction build an Entree and pass it to ajouter, which
// stores it under the journal's mutex and then tells the spy. Readers get copies, so later
// messages cannot change a result already taken.
struct Journal {
  std::mutex verrou;
  std::vector<Entree> entrees;
  std::function<void(const Entree&)> espion;
};

Journal& leJournal() {
  static Journal* j = new Journal;
  return *j;
}

// Shortest text that reads back to the same double: 20.0 gives "20" and 1.5 gives "1.5". to_chars
// writes no terminator, hence the explicit end pointer.
std::string nombre(double d) {
  char tampon[64];
  auto fin = std::to_chars(tampon, tampon + sizeof tampon, d).ptr;
  return std::string(tampon, fin);
}

}  // namespace

int& profondeur() {
  // One counter per thread, so a background thread starts at 0 and its messages are logged even
  // while the main thread is inside a platform method.
  thread_local int p = 0;
  return p;
}

std::string Entree::texte() const {
  // A function entry has no receiver, so its name stands without sign or brackets.
  std::string t = fonction ? selecteur : (deClasse ? "+[" : "-[") + classe + " " + selecteur + "]";
  for (std::size_t i = 0; i < arguments.size(); ++i) t += (i ? ", " : " ") + arguments[i];
  return t;
}

static void ajouter(Entree e) {
  Journal& j = leJournal();
  std::function<void(const Entree&)> espion;
  {
    std::lock_guard v(j.verrou);
    j.entrees.push_back(e);
    // The spy is copied under the lock and called after it is released, so it may itself call
    // journal() or viderJournal() without deadlocking.
    espion = j.espion;
  }
  if (espion) espion(e);
}

void noter(id receveur, SEL s, std::vector<std::string> arguments) {
  Entree e;
  e.receveur = receveur;
  e.deClasse = estClasse(receveur);
  e.classe = e.deClasse ? static_cast<Class>(receveur)->nom : receveur->isa->nom;
  e.selecteur = sel_getName(s);
  e.arguments = std::move(arguments);
  ajouter(std::move(e));
}

void noterFonction(std::string nom, std::vector<std::string> arguments) {
  Entree e;
  e.fonction = true;
  e.selecteur = std::move(nom);
  e.arguments = std::move(arguments);
  ajouter(std::move(e));
}

std::vector<Entree> journal() {
  Journal& j = leJournal();
  std::lock_guard v(j.verrou);
  return j.entrees;
}

std::vector<Entree> journal(std::string_view selecteur) {
  std::vector<Entree> choisies;
  for (auto& e : journal())
    if (e.selecteur == selecteur) choisies.push_back(e);
  return choisies;
}

std::vector<std::string> lignes() {
  std::vector<std::string> textes;
  for (auto& e : journal()) textes.push_back(e.texte());
  return textes;
}

void viderJournal() {
  Journal& j = leJournal();
  std::lock_guard v(j.verrou);
  j.entrees.clear();
}

void surMessage(std::function<void(const Entree&)> espion) {
  Journal& j = leJournal();
  std::lock_guard v(j.verrou);
  j.espion = std::move(espion);
}

std::string chaineCitee(std::string_view texte) {
  std::string t = "\"";
  // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and fall into
  // the control-character branch.
  for (unsigned char c : texte) {
    switch (c) {
      case '"': t += "\\\""; break;
      case '\\': t += "\\\\"; break;
      case '\n': t += "\\n"; break;
      case '\r': t += "\\r"; break;
      case '\t': t += "\\t"; break;
      default:
        if (c < 0x20) {
          char x[8];
          std::snprintf(x, sizeof x, "\\x%02x", c);
          t += x;
        } else {
          t += static_cast<char>(c);
        }
    }
  }
  return t + "\"";
}

std::string decrire(id objet) {
  if (!objet) return "nil";
  // Must come before any read through the pointer: a freed object is described by its address
  // alone.
  if (!vivant(objet)) {
    char x[32];
    std::snprintf(x, sizeof x, "<%p>", static_cast<void*>(objet));
    return x;
  }
  if (estClasse(objet)) return static_cast<Class>(objet)->nom;
  if (!estObjet(objet)) return "<bloc>";
  // The nearest class that has its own description wins, so a subclass inherits its parent's text.
  for (Class c = objet->isa; c; c = c->superclasse)
    if (c->decrire) return c->decrire(objet);
  return "<" + objet->isa->nom + "#" + std::to_string(static_cast<ObjetSim*>(objet)->numero) + ">";
}

std::string texteArgument(id objet) { return decrire(objet); }
std::string texteArgument(SEL s) { return std::string("@selector(") + sel_getName(s) + ")"; }
std::string texteArgument(BOOL b) {
  if (b == YES) return "YES";
  if (b == NO) return "NO";
  return "BOOL(" + std::to_string(b) + ")";  // ni 0 ni 1 : mauvais prototype chez l’appelant
}
std::string texteArgument(NSInteger n) { return std::to_string(n); }
std::string texteArgument(NSUInteger n) { return std::to_string(n); }
std::string texteArgument(double d) { return nombre(d); }
std::string texteArgument(CGPoint p) { return "{" + nombre(p.x) + ", " + nombre(p.y) + "}"; }
std::string texteArgument(CGSize s) { return "{" + nombre(s.width) + ", " + nombre(s.height) + "}"; }
// Nests the point and the size, as in "{{0, 0}, {800, 600}}".
std::string texteArgument(CGRect r) { return "{" + texteArgument(r.origin) + ", " + texteArgument(r.size) + "}"; }
std::string texteArgument(const char* c) { return c ? chaineCitee(c) : "NULL"; }
std::string texteArgument(id* p) { return p ? "<id*>" : "NULL"; }
std::string texteArgument(void* p) { return p ? "<void*>" : "NULL"; }

}  // namespace sim
