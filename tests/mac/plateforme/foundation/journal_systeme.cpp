// NSLog : le message composé va au journal du système ; ici, le test le relit. Le format suit
// celui de NSString, dont seuls %@ (une NSString) et %% sont simulés : tout autre arrête.
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
namespace {

// The lock covers each access to lignes here: NSLog appends under it, messagesNSLog copies under
// it, and the reset handler empties the list under it.
struct Messages {
  std::mutex verrou;
  std::vector<std::string> lignes;
};
// Allocated once and never deleted, so a call to NSLog during process exit still finds the lock
// and the list.
Messages& messages() {
  static Messages* m = new Messages;
  return *m;
}

}  // namespace

std::vector<std::string> messagesNSLog() {
  std::lock_guard garde(messages().verrou);
  return messages().lignes;
}

}  // namespace sim

extern "C" __attribute__((visibility("default"))) void NSLog(sim::id format, ...) {
  if (!format) sim::abandonner("NSLog : format nil");
  const std::string f = sim::texte(sim::comme<sim::Chaine>(format));
  std::string ligne;
  va_list arguments;
  va_start(arguments, format);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      ligne += f[i];
      continue;
    }
    // A lone % at the end of the format gives '\0' here and falls into the refusal below. Example:
    // "%@ : 100%%" with the argument "a" composes "a : 100%".
    const char suite = i + 1 < f.size() ? f[i + 1] : '\0';
    ++i;
    if (suite == '%') {
      ligne += '%';
    } else if (suite == '@') {
      // Each %@ consumes one argument, even a nil one, which is written as "(null)" without being
      // converted to a Chaine.
      sim::id objet = va_arg(arguments, sim::id);
      ligne += objet ? sim::texte(sim::comme<sim::Chaine>(objet)) : "(null)";
    } else {
      va_end(arguments);
      sim::abandonner("NSLog : spécification « %" + std::string(1, suite) + " » non simulée (seuls %@ et %%)");
    }
  }
  va_end(arguments);
  sim::noterFonction("NSLog", {sim::chaineCitee(f), sim::chaineCitee(ligne)});
  std::lock_guard garde(sim::messages().verrou);
  sim::messages().lignes.push_back(ligne);
}

__attribute__((constructor)) static void chargerJournalSysteme() {
  sim::declarerFonction("NSLog");
  sim::surReinitialisation([] {
    std::lock_guard garde(sim::messages().verrou);
    sim::messages().lignes.clear();
  });
}
