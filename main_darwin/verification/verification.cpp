#include "main_darwin/verification/verification.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "main_darwin/chemins.h"
#include "main_darwin/proxys.h"
#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/fidelite.h"

namespace ixo {

// Stays nil when sansPage is set or when a step before the view fails; verifierPage assigns it
// just before loading the page.
id vueVerification = nil;

namespace {

// Les systèmes plus anciens refusent l’espace (nil), les plus récents l’encodent : la
// coquille vérifie ses adresses avant, et traite nil comme un refus.
void verifierAdresseAvecEspace() {
  // Two outcomes pass, nil and the %20 form; anything else fails, because the shell would then
  // meet an address it does not expect.
  const std::string quoi = "URLWithString: sur une adresse avec une espace";
  // The address is only parsed here; nothing is loaded from it.
  id url = nsURL("https://exemple.invalid/a b");
  if (!url) return noter(true, quoi, "nil (refusée)");
  const std::string texte = texteDe(msg<id>(url, "absoluteString"));
  // Compared in full, so the encoding may change the space and nothing else.
  if (texte == "https://exemple.invalid/a%20b") return noter(true, quoi, "encodée en %20");
  noter(false, quoi, "ni nil ni encodée : « " + texte + " »");
}

// There is no default case, so a compiler can warn when a new Resolution is left out. echec leaves
// the switch to share the final return, which also covers a value outside the enumeration.
const char* texteResolution(Resolution r) {
  switch (r) {
    case Resolution::trouve:
      return "trouvé";
    case Resolution::introuvable:
      return "introuvable";
    case Resolution::echec:
      break;
  }
  return "échec";
}

// Hors ligne, le résolveur doit échouer : s’il disait le nom introuvable, la coquille
// annoncerait une instance inexistante au lieu d’un réseau coupé.
void verifierResolveur(const ReglagesVerification& reglages) {
  // The expected verdict depends on the network state announced in the settings, which is not
  // detected here: a wrong horsLigne makes the check fail.
  const Resolution attendue = reglages.horsLigne ? Resolution::echec : Resolution::introuvable;
  const Resolution obtenue = reglages.resolveur(nomAbsent);
  // trouve fails in both modes. On a mismatch the detail gives both verdicts: online with a
  // failing resolver, it reads "échec, attendu introuvable".
  noter(obtenue == attendue,
        std::string("résolveur, ") + nomAbsent + (reglages.horsLigne ? ", réseau coupé" : ", en ligne"),
        std::string(texteResolution(obtenue)) + (obtenue == attendue ? "" : std::string(", attendu ") +
                                                                               texteResolution(attendue)));
}

// Les proxys que le système donne pour une adresse https : CFNetwork répond (sans proxy,
// « direct:// »), et la liste s’écrit, scripts d’autoconfiguration nommés sans être évalués,
// pour qu’on la lise sur le poste d’une entreprise.
void verifierProxys() {
  installerChercheurProxys();
  const std::string adresse = std::string("https://") + nomAbsent + "/";
  const auto proxys = proxysImmediats(adresse);
  if (!proxys || proxys->empty()) return noter(false, "proxys du système pour " + adresse, "CFNetwork ne dit rien");
  std::string liste;
  for (const auto& p : *proxys) liste += (liste.empty() ? "" : ", ") + p;
  noter(true, "proxys du système pour " + adresse, liste);
}

// La page d’accueil est chargée sans adresse de base ; la coquille reconnaît ses messages
// à l’adresse about:blank du cadre principal.
void recevoirMessage(id, SEL, id, id message) {
  // The page posts its own location.href, but that body is not read: what is checked is the
  // address WebKit gives for the sending frame.
  id cadre = msg<id>(message, "frameInfo");
  // An inner frame can also be at about:blank, so the address alone would not prove that the
  // message came from the page itself.
  const bool principal = vrai(cadre, "isMainFrame");
  const std::string adresse = texteDe(msg<id>(msg<id>(msg<id>(cadre, "request"), "URL"), "absoluteString"));
  noter(principal && adresse == "about:blank", "page sans adresse de base : request.URL du cadre",
        "« " + adresse + " »" + (principal ? "" : ", cadre intérieur"));
  // The first message settles the check, passed or failed. Leaving here skips the end of
  // verifierPage and the pool drain in verifierSysteme.
  std::exit(conclure());
}

// Runs on the main thread, queued by the waiting thread of verifierPage. If the page has answered,
// the process has already ended, so reaching this point means that no message came.
void delaiDepasse(id, SEL, id) {
  noter(false, "page sans adresse de base", "aucun message de la page en 10 s");
  std::exit(conclure());
}

// Returns only if the handler class cannot be created or if the loop gives control back; otherwise
// one of the two callbacks above ends the process.
int verifierPage() {
  const char* nomClasse = "IxoVerification";
  Class c = classe(nomClasse);
  // Class names are unique within an Objective-C process, so a class registered by an earlier call
  // is reused instead of being created again.
  if (!c) {
    // The first selector is the one WebKit calls on a script message handler; the second is
    // private to this check and serves the timeout.
    auto creee = creerClasse(nomClasse, "NSObject", {"WKScriptMessageHandler"},
                             {methode("userContentController:didReceiveScriptMessage:", &recevoirMessage),
                              methode("ixoDelai:", &delaiDepasse)});
    if (!creee) {
      noter(false, "classe du gestionnaire", creee.erreur().message);
      return conclure();
    }
    c = creee.valeur();
  }
  // The reference given by new is not released here, so the pointer captured by the waiting thread
  // stays valid for the whole delay.
  id gestionnaire = msg<id>(c, "new");
  id appli = msg<id>(classe("NSApplication"), "sharedApplication");
  msg<BOOL>(appli, "setActivationPolicy:", NSInteger{2});  // interdite : ni Dock ni menu
  id configuration = msg<id>(classe("WKWebViewConfiguration"), "new");
  // Must come before the page is loaded: its script runs at once and would not find the handler,
  // leaving only the timeout to end the check.
  msg<void>(msg<id>(configuration, "userContentController"), "addScriptMessageHandler:name:", gestionnaire,
            nsStr(gestionnaireVerification));
  vueVerification = msg<id>(msg<id>(classe("WKWebView"), "alloc"), "initWithFrame:configuration:",
                            NSRect{{0, 0}, {320, 240}}, configuration);
  // Built from the same constant as the registration above, so the name used by the script and the
  // registered one cannot drift apart.
  const std::string page = std::string("<!doctype html><script>webkit.messageHandlers.") +
                           gestionnaireVerification + ".postMessage(location.href)</script>";
  // The nil base address is the very case being checked: it is what gives the main frame the
  // address about:blank.
  msg<id>(vueVerification, "loadHTMLString:baseURL:", nsStr(page), nil);
  // The wait needs its own thread because run occupies the main one. It is detached, as nobody
  // joins it: when the page answers first, the process exits while it still sleeps.
  std::thread([gestionnaire] {
    std::this_thread::sleep_for(std::chrono::seconds(10));
    // Goes back to the main thread so that bilan is touched there only; NO means this thread does
    // not wait for the result.
    msg<void>(gestionnaire, "performSelectorOnMainThread:withObject:waitUntilDone:", sel("ixoDelai:"), nil, NO);
  }).detach();
  // La réponse de la page finit le processus depuis la boucle.
  msg<void>(appli, "run");
  // Reached only if run returns, which counts as a failure since neither callback has concluded.
  noter(false, "page sans adresse de base", "la boucle a rendu la main sans message de la page");
  return conclure();
}

}  // namespace

int verifierSysteme(const ReglagesVerification& reglages, std::FILE* sortie) {
  commencerBilan(sortie);
  if (auto erreur = chargerRuntime()) {
    noter(false, "runtime Objective-C", erreur->message);
    return conclure();
  }
  for (const char* chemin : {cheminCocoa, cheminWebKit, cheminUserNotifications})
    if (auto erreur = chargerBibliotheque(chemin)) {
      noter(false, chemin, erreur->message);
      return conclure();
    }
  id reserve = msg<id>(classe("NSAutoreleasePool"), "new");
  verifierEnvois();
  verifierFidelite(texteFidelite());
  verifierSymboles();
  verifierSymbolesSF();
  verifierActionsMenus(reglages.actionsDeLaPage);
  verifierAdresseAvecEspace();
  verifierResolveur(reglages);
  verifierProxys();
  if (!reglages.paquet.empty()) verifierPaquet(reglages.paquet, reglages.outilCodesign);
  const int code = reglages.sansPage ? conclure() : verifierPage();
  msg<void>(reserve, "drain");
  return code;
}

}  // namespace ixo
