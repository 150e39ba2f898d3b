// CFProxySupport : réglages du système, proxys pour une adresse, évaluation d’un script
// d’autoconfiguration. Copy… rend un objet au compte 1 que l’appelant rend par CFRelease ; la
// liste passée au rappel d’un script n’est à lui que le temps du rappel.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/mac/plateforme/cfnetwork/cfnetwork.h"
#include "tests/mac/plateforme/foundation/foundation.h"
#include "tests/mac/plateforme/systemconfiguration/systemconfiguration.h"

// Les constantes du cadre, des CFStringRef : des NSString ici, pontables comme les vraies.
extern "C" {
// These constants are null until chargerCFNetwork fills them at load time, so code that runs
// before that constructor would read null keys and types.
__attribute__((visibility("default"))) sim::id kCFProxyTypeKey = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyHostNameKey = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyPortNumberKey = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyAutoConfigurationURLKey = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyAutoConfigurationJavaScriptKey = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyTypeNone = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyTypeHTTP = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyTypeHTTPS = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyTypeSOCKS = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyTypeAutoConfigurationURL = nullptr;
__attribute__((visibility("default"))) sim::id kCFProxyTypeAutoConfigurationJavaScript = nullptr;
}

namespace sim {
namespace {

using Rappel = void (*)(void* client, const void* liste, const void* erreur);

// CFStreamClientContext : version, info, puis trois rappels facultatifs.
struct ContexteFlux {
  // executer casts the caller's pointer straight to this struct, so the order and types of the
  // fields are a binary contract with CFStreamClientContext and must not be rearranged.
  long version;
  void* info;
  void* (*retenir)(void*);
  void (*relacher)(void*);
  const void* (*decrire)(void*);
};

// One pending request. info is the value returned by the context's retain callback when there was
// one, and relacherInfo gives it back after the callback. source is only a key for questions to
// the loop, never dereferenced here.
struct Evaluation {
  std::string script, cible;
  Rappel rappel;
  void* info;
  void (*relacherInfo)(void*);
  const void* source;
};

struct EtatProxys {
  std::mutex verrou;
  ReglagesProxys reglages;
  std::vector<std::string> adresses;
  std::vector<Evaluation> evaluations;
  // Compared by address only and never dereferenced, so an entry may remain after the program has
  // released the dictionary.
  std::vector<id> reglagesRendus;  // ce que CopySystemProxySettings a rendu, pour le reconnaître
};
EtatProxys& etatP() {
  static EtatProxys* e = new EtatProxys;
  return *e;
}

id constanteType(const std::string& nom) {
  // Built on every call so that it reads the constants as they are now; a table initialised before
  // chargerCFNetwork ran would hold nulls.
  const std::pair<const char*, id> types[] = {
      {"kCFProxyTypeNone", kCFProxyTypeNone},
      {"kCFProxyTypeHTTP", kCFProxyTypeHTTP},
      {"kCFProxyTypeHTTPS", kCFProxyTypeHTTPS},
      {"kCFProxyTypeSOCKS", kCFProxyTypeSOCKS},
      {"kCFProxyTypeAutoConfigurationURL", kCFProxyTypeAutoConfigurationURL},
      {"kCFProxyTypeAutoConfigurationJavaScript", kCFProxyTypeAutoConfigurationJavaScript},
  };
  for (const auto& [n, c] : types)
    if (nom == n) return c;
  // A mistyped type in a test stops here instead of producing a dictionary with a null type.
  abandonner("proxy simulé de type inconnu : " + nom);
}

// Chaque proxy est un dictionnaire qui a kCFProxyTypeKey ; hôte et port sauf pour un script,
// qui a son adresse ou son texte.
// https://developer.apple.com/documentation/cfnetwork/cfnetworkcopyproxiesforurl(_:_:)
id liste(const std::vector<ProxySysteme>& proxys) {
  std::vector<id> dictionnaires;
  for (const auto& p : proxys) {
    std::vector<std::pair<id, id>> entrees{{kCFProxyTypeKey, constanteType(p.type)}};
    // Holds the objects created for this proxy so they can be released once the dictionary has
    // them. For an HTTPS proxy there are three entries but two objects here, host and port: the
    // type is a shared constant and must not be released. For kCFProxyTypeNone it stays empty.
    std::vector<id> tenus;
    auto tenir = [&](id o) {
      tenus.push_back(o);
      return o;
    };
    if (p.type == "kCFProxyTypeAutoConfigurationURL") {
      entrees.emplace_back(kCFProxyAutoConfigurationURLKey, tenir(url(p.script)));
    } else if (p.type == "kCFProxyTypeAutoConfigurationJavaScript") {
      entrees.emplace_back(kCFProxyAutoConfigurationJavaScriptKey, tenir(chaine(p.script)));
    } else if (p.type != "kCFProxyTypeNone") {
      entrees.emplace_back(kCFProxyHostNameKey, tenir(chaine(p.hote)));
      entrees.emplace_back(kCFProxyPortNumberKey, tenir(nombre(static_cast<double>(p.port))));
    }
    dictionnaires.push_back(dictionnaire(entrees));
    for (id o : tenus) relacher(o);
  }
  id t = tableau(dictionnaires);
  // The array keeps the dictionaries from here on. The array itself goes to the caller with its
  // creation reference: CFNetworkCopyProxiesForURL passes that on to the program, repondreScripts
  // releases it.
  for (id d : dictionnaires) relacher(d);
  return t;
}

id objetDe(const void* p, const char* fonction, const char* classe) {
  auto* o = static_cast<id>(const_cast<void*>(p));
  // The order counts: null is ruled out first, then a pointer that is no known object, and only
  // then is the class looked at.
  if (!o || !estObjet(o) || !estSorteDe(o, classeInterne(classe)))
    abandonner(std::string(fonction) + " : " + classe + " attendu");
  return o;
}

const void* executer(const char* fonction, std::string script, const void* cible, Rappel rappel, void* contexte) {
  // The address is copied as text, so the pending evaluation does not depend on the caller keeping
  // its URL object.
  const std::string adresse = comme<Url>(objetDe(cible, fonction, "NSURL"))->texte;
  if (!rappel) abandonner(std::string(fonction) + " : rappel nul");
  auto* ctx = static_cast<ContexteFlux*>(contexte);
  if (!ctx) abandonner(std::string(fonction) + " : contexte nul");
  // ContexteFlux describes only the version 0 layout, so any other version is refused before its
  // callbacks are used.
  if (ctx->version != 0) abandonner(std::string(fonction) + " : version de contexte non nulle");
  // Le contexte est copié, son info retenue par son rappel s’il y en a un.
  void* info = ctx->retenir ? ctx->retenir(ctx->info) : ctx->info;
  // The callback and the context are logged as fixed words, which keeps the journal line
  // independent of pointer values. This must precede the move of script below.
  noterFonction(fonction, {chaineCitee(script), chaineCitee(adresse), "rappel", "contexte"});
  // Made before the lock is taken, so the loop's own mutex is not needed while this one is held.
  // The pointer is both the program's handle and the key by which rappeler finds out whether the
  // evaluation may run.
  const void* source = nouvelleSourceBoucle(std::string(fonction) + " " + adresse);
  std::lock_guard garde(etatP().verrou);
  etatP().evaluations.push_back({std::move(script), adresse, rappel, info, ctx->relacher, source});
  return source;
}

// Les évaluations programmées partent, les autres attendent ; une source rendue avant son
// rappel ne rappelle plus.
int rappeler(id listeRendue, id erreurRendue) {
  if (!estFilPrincipal()) abandonner("script d’autoconfiguration rappelé hors du fil principal");
  // Evaluations ready to run are taken out under the lock and called after it is released: a
  // callback may start another evaluation, which takes the same non-recursive mutex. One started
  // that way waits for the next call.
  std::vector<Evaluation> parties;
  {
    // sourceVivante and sourceProgrammee take the loop's mutex while this one is held. Code
    // holding the loop's mutex must therefore never take this one, or the two could deadlock.
    std::lock_guard garde(etatP().verrou);
    auto& e = etatP().evaluations;
    // With three entries, one whose source was released, one scheduled and one not scheduled, the
    // first is dropped without a callback, the second moves to parties and the third stays; the
    // function returns 1. The iterator advances only when nothing was erased.
    for (auto it = e.begin(); it != e.end();) {
      if (!sourceVivante(it->source)) {
        it = e.erase(it);
      } else if (sourceProgrammee(it->source)) {
        parties.push_back(*it);
        it = e.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& ev : parties) {
    VersProgramme vers;
    ReserveLocale reserve;
    ev.rappel(ev.info, listeRendue, erreurRendue);
    // Comes after the callback, which still receives info as its client argument.
    if (ev.relacherInfo) ev.relacherInfo(ev.info);
  }
  return static_cast<int>(parties.size());
}

}  // namespace

// Hands out the live settings, not a copy: a change applies to the next CFNetwork call. The
// reference survives a reset, which assigns new values in place.
ReglagesProxys& reglagesProxys() { return etatP().reglages; }

std::vector<std::string> adressesDemandees() {
  std::lock_guard garde(etatP().verrou);
  return etatP().adresses;
}

std::vector<EvaluationScript> evaluationsEnAttente() {
  std::lock_guard garde(etatP().verrou);
  std::vector<EvaluationScript> v;
  // Entries whose source was released are hidden here but not erased; rappeler does the erasing.
  for (const auto& e : etatP().evaluations)
    if (sourceVivante(e.source)) v.push_back({e.script, e.cible, sourceProgrammee(e.source)});
  return v;
}

int repondreScripts(const std::vector<ProxySysteme>& proxys) {
  // The prefix covers both script types, by address and by text. The check runs before liste
  // creates anything; an empty list passes and gives an empty array.
  for (const auto& p : proxys)
    if (p.type.starts_with("kCFProxyTypeAutoConfiguration"))
      abandonner("la liste d’un script n’a pas d’entrée de script (cfnetworkexecuteproxyautoconfigurationurl)");
  id l = liste(proxys);
  // All callbacks of this round receive the same array, which is released once afterwards, even if
  // n is 0.
  const int n = rappeler(l, nullptr);
  relacher(l);
  return n;
}

int echouerScripts() {
  // Here the callbacks get a null list and this error, the reverse of repondreScripts; both go
  // through the same selection of scheduled sources.
  id e = erreur(-1, std::string("script d’autoconfiguration illisible"), "kCFErrorDomainCFNetwork");
  const int n = rappeler(nullptr, e);
  relacher(e);
  return n;
}

}  // namespace sim

extern "C" {

// https://developer.apple.com/documentation/cfnetwork/cfnetworkcopysystemproxysettings()
// NULL sans réglages ; sinon un dictionnaire que l’appelant rend.
__attribute__((visibility("default"))) const void* CFNetworkCopySystemProxySettings() {
  sim::noterFonction("CFNetworkCopySystemProxySettings", {});
  std::lock_guard garde(sim::etatP().verrou);
  if (!sim::etatP().reglages.reglages) return nullptr;
  // Left empty because its content is never read: CFNetworkCopyProxiesForURL only recognises it by
  // its address.
  sim::id d = sim::dictionnaire({});
  sim::etatP().reglagesRendus.push_back(d);
  return d;
}

// https://developer.apple.com/documentation/cfnetwork/cfnetworkcopyproxiesforurl(_:_:)
__attribute__((visibility("default"))) const void* CFNetworkCopyProxiesForURL(const void* adresse,
                                                                              const void* reglages) {
  sim::id u = sim::objetDe(adresse, "CFNetworkCopyProxiesForURL", "NSURL");
  sim::objetDe(reglages, "CFNetworkCopyProxiesForURL", "NSDictionary");
  const std::string texte = sim::comme<sim::Url>(u)->texte;
  sim::noterFonction("CFNetworkCopyProxiesForURL", {sim::chaineCitee(texte), "réglages"});
  std::vector<sim::ProxySysteme> proxys;
  {
    std::lock_guard garde(sim::etatP().verrou);
    bool connus = false;
    // Identity decides, not content: an empty dictionary built by the program itself is refused,
    // while any one returned since the last reset is accepted.
    for (sim::id r : sim::etatP().reglagesRendus) connus = connus || r == reglages;
    if (!connus) sim::abandonner("CFNetworkCopyProxiesForURL : des réglages que CFNetworkCopySystemProxySettings n’a pas rendus");
    sim::etatP().adresses.push_back(texte);
    // Copied under the lock so that the dictionaries can be built after it is released.
    proxys = sim::etatP().reglages.pourAdresse;
  }
  return sim::liste(proxys);
}

// https://developer.apple.com/documentation/cfnetwork/cfnetworkexecuteproxyautoconfigurationurl(_:_:_:_:)
// Une source que l’appelant programme ; le rappel vient quand le script a fini.
__attribute__((visibility("default"))) const void* CFNetworkExecuteProxyAutoConfigurationURL(
    const void* script, const void* cible, sim::Rappel rappel, void* contexte) {
  sim::id u = sim::objetDe(script, "CFNetworkExecuteProxyAutoConfigurationURL", "NSURL");
  return sim::executer("CFNetworkExecuteProxyAutoConfigurationURL", sim::comme<sim::Url>(u)->texte, cible, rappel,
                       contexte);
}

// https://developer.apple.com/documentation/cfnetwork/cfnetworkexecuteproxyautoconfigurationscript(_:_:_:_:)
__attribute__((visibility("default"))) const void* CFNetworkExecuteProxyAutoConfigurationScript(
    const void* script, const void* cible, sim::Rappel rappel, void* contexte) {
  sim::id s = sim::objetDe(script, "CFNetworkExecuteProxyAutoConfigurationScript", "NSString");
  // Here the script's own text goes into Evaluation::script, where the URL variant stores an
  // address.
  return sim::executer("CFNetworkExecuteProxyAutoConfigurationScript", sim::texte(s), cible, rappel, contexte);
}

}  // extern "C"

// Runs when the library is loaded. The table holds the addresses of the exported variables,
// because the loop below has to write into them.
__attribute__((constructor)) static void chargerCFNetwork() {
  // Leurs valeurs, celles du cadre : le nom même de chaque constante.
  const std::pair<sim::id*, const char*> constantes[] = {
      {&kCFProxyTypeKey, "kCFProxyTypeKey"},
      {&kCFProxyHostNameKey, "kCFProxyHostNameKey"},
      {&kCFProxyPortNumberKey, "kCFProxyPortNumberKey"},
      {&kCFProxyAutoConfigurationURLKey, "kCFProxyAutoConfigurationURLKey"},
      {&kCFProxyAutoConfigurationJavaScriptKey, "kCFProxyAutoConfigurationJavaScriptKey"},
      {&kCFProxyTypeNone, "kCFProxyTypeNone"},
      {&kCFProxyTypeHTTP, "kCFProxyTypeHTTP"},
      {&kCFProxyTypeHTTPS, "kCFProxyTypeHTTPS"},
      {&kCFProxyTypeSOCKS, "kCFProxyTypeSOCKS"},
      {&kCFProxyTypeAutoConfigurationURL, "kCFProxyTypeAutoConfigurationURL"},
      {&kCFProxyTypeAutoConfigurationJavaScript, "kCFProxyTypeAutoConfigurationJavaScript"},
  };
  // These strings are never released: they serve as keys and types for the whole process, and the
  // reset below leaves them alone.
  for (const auto& [c, nom] : constantes) {
    *c = sim::chaine(nom);
    sim::declarerFonction(nom);
  }
  for (const char* f : {"CFNetworkCopySystemProxySettings", "CFNetworkCopyProxiesForURL",
                        "CFNetworkExecuteProxyAutoConfigurationURL", "CFNetworkExecuteProxyAutoConfigurationScript"})
    sim::declarerFonction(f);
  // A reset returns to a single kCFProxyTypeNone proxy, the default of ReglagesProxys. Pending
  // evaluations are forgotten without a callback, and dictionaries returned earlier are no longer
  // recognised.
  sim::surReinitialisation([] {
    std::lock_guard garde(sim::etatP().verrou);
    sim::etatP().reglages = {};
    sim::etatP().adresses.clear();
    sim::etatP().evaluations.clear();
    sim::etatP().reglagesRendus.clear();
  });
}
