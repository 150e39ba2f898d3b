#include "main_darwin/proxys.h"

#include <dlfcn.h>

#include <memory>
#include <utility>

#include "common/nom.h"
#include "main_darwin/objc.h"

namespace ixo {
namespace {

// CFProxyAutoConfigurationResultCallback : le client, la liste (CFArrayRef) ou l’erreur.
using RappelScript = void (*)(void* client, const void* liste, const void* erreur);

// CFStreamClientContext : version, info, puis trois rappels facultatifs.
struct ContexteFlux {
  long version = 0;  // CFIndex
  void* info = nullptr;
  void* (*retenir)(void*) = nullptr;
  void (*relacher)(void*) = nullptr;
  const void* (*decrire)(void*) = nullptr;
};

// Les fonctions du cadre sous leurs prototypes (CFDictionaryRef, CFArrayRef, CFURLRef,
// CFRunLoopSourceRef sont des pointeurs), et ce que la coquille y prend de CoreFoundation.
struct CFNetwork {
  const void* (*copierReglages)() = nullptr;
  const void* (*copierProxys)(const void* adresse, const void* reglages) = nullptr;
  const void* (*executerScriptURL)(const void* script, const void* cible, RappelScript rappel,
                                   ContexteFlux* contexte) = nullptr;
  const void* (*executerScript)(const void* script, const void* cible, RappelScript rappel,
                                ContexteFlux* contexte) = nullptr;
  void (*liberer)(const void* objet) = nullptr;
  const void* (*bouclePrincipale)() = nullptr;
  void (*ajouterSource)(const void* boucle, const void* source, const void* mode) = nullptr;
  void (*retirerSource)(const void* boucle, const void* source, const void* mode) = nullptr;
  const void* const* modesCommuns = nullptr;
  // Les clés et les types : l’adresse de constantes CFStringRef, pontées en NSString.
  id* cleType = nullptr;
  id* cleHote = nullptr;
  id* clePort = nullptr;
  id* cleScriptURL = nullptr;
  id* cleScript = nullptr;
  id* aucun = nullptr;
  id* http = nullptr;
  id* https = nullptr;
  id* socks = nullptr;
  id* scriptURL = nullptr;
  id* script = nullptr;
};

CFNetwork* cadre = nullptr;  // posé une fois au lancement, puis seulement lu

template <class F>
bool prendre(void* bibliotheque, const char* nom, F& fonction) {
  fonction = reinterpret_cast<F>(dlsym(bibliotheque, nom));
  return fonction != nullptr;
}

id objet(const void* p) { return reinterpret_cast<id>(const_cast<void*>(p)); }

// Une constante absente (un système plus ancien) ne reconnaît rien.
id valeur(id* constante) { return constante ? *constante : nil; }
bool estType(id type, id* constante) {
  return type && valeur(constante) && vrai(type, "isEqualToString:", valeur(constante));
}

// Un élément de la liste du système : un proxy déjà dit, ou un script à évaluer (son adresse
// ou son texte).
struct Element {
  std::string proxy{};
  std::string scriptURL{};
  std::string script{};
};

// Un dictionnaire de CFNetwork, dans la forme que lit lireProxy. « HTTPS » est le proxy des
// adresses https : un proxy HTTP qu’on traverse par CONNECT, comme « HTTP ».
Element lire(id proxy) {
  const CFNetwork& c = *cadre;
  id type = msg<id>(proxy, "objectForKey:", valeur(c.cleType));
  if (estType(type, c.aucun)) return {"direct://"};
  if (estType(type, c.scriptURL))
    return {"", texteDe(msg<id>(msg<id>(proxy, "objectForKey:", valeur(c.cleScriptURL)), "absoluteString"))};
  if (estType(type, c.script)) return {"", "", texteDe(msg<id>(proxy, "objectForKey:", valeur(c.cleScript)))};
  const std::string hote = texteDe(msg<id>(proxy, "objectForKey:", valeur(c.cleHote)));
  const NSInteger port = msg<NSInteger>(msg<id>(proxy, "objectForKey:", valeur(c.clePort)), "integerValue");
  const std::string adresse = hote.find(':') != std::string::npos ? "[" + hote + "]" : hote;
  const std::string suite = adresse + ":" + std::to_string(port);
  if (estType(type, c.http) || estType(type, c.https)) return {"http://" + suite};
  if (estType(type, c.socks)) return {"socks://" + suite};
  return {};  // un autre type (FTP…) ne sert pas une adresse https
}

std::vector<Element> lireListe(id liste) {
  std::vector<Element> elements;
  const NSUInteger n = msg<NSUInteger>(liste, "count");
  for (NSUInteger i = 0; i < n; ++i) elements.push_back(lire(msg<id>(liste, "objectAtIndex:", i)));
  return elements;
}

// Une recherche en cours : ce qu’il reste à lire, ce qui est trouvé, la source du script en
// cours d’évaluation. Vit jusqu’à la réponse, qu’elle donne une fois.
struct Recherche {
  std::string adresse;
  std::vector<Element> restants;
  std::vector<std::string> trouves;
  ReponseProxys reponse;
  const void* source = nullptr;
};

void poursuivre(std::unique_ptr<Recherche> r);

// Le rappel du script, sur la boucle principale : sa liste prend sa place, dans l’ordre.
void scriptEvalue(void* client, const void* liste, const void* erreur) {
  std::unique_ptr<Recherche> r(static_cast<Recherche*>(client));
  const CFNetwork& c = *cadre;
  c.retirerSource(c.bouclePrincipale(), r->source, *c.modesCommuns);
  c.liberer(r->source);
  r->source = nullptr;
  // Un script illisible : le système ne sait pas dire par où passer.
  if (!liste || erreur) return r->reponse(std::nullopt);
  for (auto& e : lireListe(objet(liste)))
    if (!e.proxy.empty()) r->trouves.push_back(std::move(e.proxy));
  poursuivre(std::move(r));
}

void poursuivre(std::unique_ptr<Recherche> r) {
  const CFNetwork& c = *cadre;
  while (!r->restants.empty()) {
    Element e = std::move(r->restants.front());
    r->restants.erase(r->restants.begin());
    if (e.scriptURL.empty() && e.script.empty()) {
      if (!e.proxy.empty()) r->trouves.push_back(std::move(e.proxy));
      continue;
    }
    id cible = nsURL(r->adresse);
    id script = e.scriptURL.empty() ? nsStr(e.script) : nsURL(e.scriptURL);
    const auto executer = e.scriptURL.empty() ? c.executerScript : c.executerScriptURL;
    if (!cible || !script || !executer) return r->reponse(std::nullopt);
    ContexteFlux contexte;  // copié par le cadre
    contexte.info = r.get();
    const void* source = executer(script, cible, scriptEvalue, &contexte);
    if (!source) return r->reponse(std::nullopt);
    r->source = source;
    c.ajouterSource(c.bouclePrincipale(), source, *c.modesCommuns);
    r.release();  // à scriptEvalue désormais
    return;
  }
  auto reponse = std::move(r->reponse);
  reponse(std::move(r->trouves));
}

std::optional<std::vector<Element>> listeDuSysteme(const std::string& adresse) {
  const CFNetwork& c = *cadre;
  id url = nsURL(adresse);
  const void* reglages = c.copierReglages();
  if (!url || !reglages) {
    if (reglages) c.liberer(reglages);
    return std::nullopt;
  }
  const void* liste = c.copierProxys(url, reglages);
  c.liberer(reglages);
  if (!liste) return std::nullopt;
  auto elements = lireListe(objet(liste));
  c.liberer(liste);
  return elements;
}

// Fil principal : les réglages se lisent tout de suite ; un script s’évalue sur la boucle.
void chercherProxys(const std::string& adresse, ReponseProxys reponse) {
  auto elements = listeDuSysteme(adresse);
  // Sans réglages du tout, le système n’a pas de proxy à donner : le résolveur du poste.
  if (!elements) return reponse(std::vector<std::string>{});
  auto r = std::make_unique<Recherche>();
  r->adresse = adresse;
  r->restants = std::move(*elements);
  r->reponse = std::move(reponse);
  poursuivre(std::move(r));
}

}  // namespace

void installerChercheurProxys(const char* chemin) {
  // Mode 9 de macOS, comme les cadres ; la bibliothèque n’est jamais déchargée.
  void* b = dlopen(chemin, RTLD_LAZY | RTLD_GLOBAL);
  if (!b) return;
  // Déjà lu par ce processus (un second lancement de la même coquille, ixo-verifier) : le même
  // cadre, gardé tel quel ; une recherche en cours s’en sert peut-être encore.
  if (cadre) return (void)remplacerChercheurProxys(chercherProxys);
  auto* c = new CFNetwork;
  if (!prendre(b, "CFNetworkCopySystemProxySettings", c->copierReglages) ||
      !prendre(b, "CFNetworkCopyProxiesForURL", c->copierProxys) ||
      !prendre(b, "CFNetworkExecuteProxyAutoConfigurationURL", c->executerScriptURL) ||
      !prendre(b, "CFNetworkExecuteProxyAutoConfigurationScript", c->executerScript) ||
      !prendre(b, "CFRelease", c->liberer) || !prendre(b, "CFRunLoopGetMain", c->bouclePrincipale) ||
      !prendre(b, "CFRunLoopAddSource", c->ajouterSource) || !prendre(b, "CFRunLoopRemoveSource", c->retirerSource)) {
    delete c;
    return;
  }
  c->modesCommuns = static_cast<const void* const*>(dlsym(b, "kCFRunLoopCommonModes"));
  // Sans la clé du type, ni le type « aucun », rien ne se lit : pas de chercheur.
  const bool cles = prendre(b, "kCFProxyTypeKey", c->cleType) && prendre(b, "kCFProxyTypeNone", c->aucun);
  prendre(b, "kCFProxyHostNameKey", c->cleHote);
  prendre(b, "kCFProxyPortNumberKey", c->clePort);
  prendre(b, "kCFProxyAutoConfigurationURLKey", c->cleScriptURL);
  prendre(b, "kCFProxyAutoConfigurationJavaScriptKey", c->cleScript);
  prendre(b, "kCFProxyTypeHTTP", c->http);
  prendre(b, "kCFProxyTypeHTTPS", c->https);
  prendre(b, "kCFProxyTypeSOCKS", c->socks);
  prendre(b, "kCFProxyTypeAutoConfigurationURL", c->scriptURL);
  prendre(b, "kCFProxyTypeAutoConfigurationJavaScript", c->script);
  if (!c->modesCommuns || !cles) {
    delete c;
    return;
  }
  cadre = c;
  remplacerChercheurProxys(chercherProxys);
}

std::optional<std::vector<std::string>> proxysImmediats(const std::string& adresse) {
  if (!cadre) return std::nullopt;
  auto elements = listeDuSysteme(adresse);
  if (!elements) return std::nullopt;
  std::vector<std::string> textes;
  for (auto& e : *elements)
    textes.push_back(!e.scriptURL.empty() ? "script:" + e.scriptURL : !e.script.empty() ? "script:(texte)" : e.proxy);
  return textes;
}

}  // namespace ixo
