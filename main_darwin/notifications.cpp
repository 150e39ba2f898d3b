#include "main_darwin/notifications.h"

#include <dlfcn.h>

#include <deque>
#include <optional>
#include <vector>

#include "common/instance.h"
#include "main_darwin/alerte.h"
#include "main_darwin/chemins.h"
#include "main_darwin/dock.h"
#include "main_darwin/etat.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/file.h"

namespace ixo {
namespace {

constexpr NSUInteger optionsAutorisation = 1 | 2 | 4;       // UNAuthorizationOptionBadge | Sound | Alert
constexpr NSUInteger optionsPresentation = 2 | 8 | 16;      // Sound | List | Banner

id centre = nil;  // nil : pas de cadre, tout est refusé
RegistreNotifications registre;
std::deque<std::function<void(std::optional<bool>)>> questions;  // en attente de la réponse du système
std::optional<Badge> badgeApi;
std::optional<Badge> badgeEnvoye;

// void (^)(BOOL granted, NSError* error) : un bloc sans capture, global, que le système
// appelle sur un fil quelconque ; la réponse repart vers le fil principal.
using BlocAutorisation = BlocGlobal<void (*)(void*, BOOL, id)>;
constexpr DescripteurBloc descripteurAutorisation{0, sizeof(BlocAutorisation), "v@?B@"};

void repondreQuestions(bool accorde) {
  // Le système pose sa question une fois pour l’application : toutes les attentes ont la même réponse.
  auto attentes = std::move(questions);
  questions.clear();
  for (auto& reponse : attentes) reponse(accorde);
}

void autorisationRecue(void*, BOOL accorde, id) {
  surFilPrincipal([accorde] { repondreQuestions(accorde == YES); });
}

BlocAutorisation blocAutorisation{nullptr, drapeauxBlocGlobal, 0, autorisationRecue, &descripteurAutorisation};

id vueDe(uint64_t source) {
  if (vue && sourceDe(vue) == source) return vue;
  for (const auto& [v, f] : fenetresPopup)
    if (sourceDe(v) == source) return v;
  return nil;
}

void retirer(const std::vector<std::string>& ids) {
  if (!centre) return;
  for (const auto& i : ids) {
    registre.retirer(i);
    id liste = msg<id>(classe("NSArray"), "arrayWithObject:", nsStr(i));
    msg<void>(centre, "removeDeliveredNotificationsWithIdentifiers:", liste);
    msg<void>(centre, "removePendingNotificationRequestsWithIdentifiers:", liste);
  }
}

void envoyerBadge(const Badge& b) {
  if (badgeEnvoye == b || !appli) return;  // une page qui répète ne touche pas au Dock
  badgeEnvoye = b;
  etiquetteDockPage(texteBadge(b));
}

// L’instance que la vue principale montre, vide sur l’accueil.
std::string hoteAffiche() {
  const VuePrincipale& p = etatPrincipal();
  if (p.surAccueil() || p.instance().empty()) return "";
  return hoteInstance(p.instance());
}

// Les pages ouvertes de l’instance (vue principale et surgissantes) l’apprennent sans
// rechargement : le Notification du script suit.
void annoncerEtat(const std::string& hote, bool autorisees) {
  const std::string script = scriptEtatNotifications(autorisees);
  std::vector<id> vues;
  if (vue) vues.push_back(vue);
  for (const auto& [v, f] : fenetresPopup) vues.push_back(v);
  for (id v : vues)
    if (minusculesAscii(hoteDe(msg<id>(v, "URL"))) == hote)
      msg<void>(v, "evaluateJavaScript:completionHandler:", nsStr(script), nil);
}

}  // namespace

uint64_t sourceDe(id vueWeb) { return reinterpret_cast<uintptr_t>(vueWeb); }

void chargerNotifications() {
  if (chargerBibliotheque(cheminUserNotifications)) return;
  // L’isa des blocs globaux vient de la bibliothèque des blocs, déjà chargée avec le runtime.
  blocAutorisation.isa = dlsym(RTLD_DEFAULT, "_NSConcreteGlobalBlock");
}

void preparerNotifications() {
  centre = nil;
  id c = classe("UNUserNotificationCenter");
  if (!blocAutorisation.isa || !c) return;
  // Un nouveau lancement part sans notifications ni compte connus.
  registre = {};
  questions.clear();
  badgeApi.reset();
  badgeEnvoye.reset();
  // Sans identifiant de paquet (l’exécutable lancé hors d’ixo.app), le système lève une
  // exception au lieu de rendre un centre : les pages n’ont alors que des refus.
  if (!msg<id>(msg<id>(classe("NSBundle"), "mainBundle"), "bundleIdentifier")) return;
  centre = msg<id>(c, "currentNotificationCenter");
  msg<void>(centre, "setDelegate:", delegue);
}

void demanderNotifications(const std::string&, std::function<void(std::optional<bool>)> reponse) {
  if (!centre) return reponse(std::nullopt);  // sans centre : « denied », rien n’attend
  questions.push_back(std::move(reponse));
  if (questions.size() > 1) return;  // la question est déjà posée
  msg<void>(centre, "requestAuthorizationWithOptions:completionHandler:", optionsAutorisation,
            reinterpret_cast<id>(&blocAutorisation));
}

void montrerNotification(uint64_t source, const NotificationPage& n) {
  if (!centre) return;
  const auto ajout = registre.ajouter(RegistreNotifications::Horloge::now(), source, n.hote, n.tag, n.page);
  if (!ajout) return;  // rafale : jetée
  retirer(ajout->retirees);
  id contenu = msg<id>(msg<id>(classe("UNMutableNotificationContent"), "alloc"), "init");
  msg<void>(contenu, "setTitle:", nsStr(nomInstanceDe(n.hote)));
  msg<void>(contenu, "setSubtitle:", nsStr(n.titre));
  msg<void>(contenu, "setBody:", nsStr(n.corps));
  msg<void>(contenu, "setThreadIdentifier:", nsStr(n.hote));  // regroupées par instance
  if (!n.silencieux) msg<void>(contenu, "setSound:", msg<id>(classe("UNNotificationSound"), "defaultSound"));
  id requete = msg<id>(classe("UNNotificationRequest"), "requestWithIdentifier:content:trigger:", nsStr(ajout->id),
                       contenu, nil);
  msg<void>(contenu, "release");
  // Même identifiant pour un tag repris : le centre remplace la notification sur place.
  msg<void>(centre, "addNotificationRequest:withCompletionHandler:", requete, nil);
}

void fermerNotification(uint64_t source, uint64_t page) {
  const std::string id = registre.idDe(source, page);
  if (!id.empty()) retirer({id});
}

void evalDans(uint64_t source, const std::string& script) {
  if (id v = vueDe(source)) msg<void>(v, "evaluateJavaScript:completionHandler:", nsStr(script), nil);
}

namespace {

// Fil principal : la fenêtre qui a posté vient devant, puis sa page reçoit « click ».
void ouvrirDepuisNotification(const std::string& identifiant) {
  if (const auto entree = registre.trouver(identifiant)) {
    registre.retirer(identifiant);
    // Comme un navigateur : ixo vient devant, la fenêtre qui a posté aussi, puis la page
    // reçoit « click ».
    id v = vueDe(entree->source);
    id f = v == vue ? fenetre : (v ? fenetresPopup[v] : nil);
    msg<void>(f ? f : fenetre, "makeKeyAndOrderFront:", nil);
    msg<void>(appli, "activateIgnoringOtherApps:", YES);
    if (v) evalDans(entree->source, scriptClicNotification(entree->page));
  } else {
    // D’un lancement précédent ou d’une fenêtre fermée : ixo vient devant, sans plus.
    if (fenetre) msg<void>(fenetre, "makeKeyAndOrderFront:", nil);
    if (appli) msg<void>(appli, "activateIgnoringOtherApps:", YES);
  }
}

}  // namespace

void clicNotification(id reponse, id fin) {
  // Le centre appelle son délégué sur un fil à lui : on ne lit ici que la réponse, on rend
  // la main au système aussitôt, et le reste (fenêtres, registre) passe au fil principal.
  id requete = msg<id>(msg<id>(reponse, "notification"), "request");
  std::string identifiant = texteDe(msg<id>(requete, "identifier"));
  appelerBloc(fin);
  surFilPrincipal([identifiant = std::move(identifiant)] { ouvrirDepuisNotification(identifiant); });
}

void presenterNotification(id fin) {
  // Au premier plan aussi, la notification se montre : l’employé peut être dans une autre fenêtre d’ixo.
  appelerBloc(fin, optionsPresentation);
}

void montrerBadge(const Badge& b) {
  badgeApi = b;
  envoyerBadge(b);
}

void badgeDuTitre() {
  if (etatPrincipal().surAccueil() || !vue) {
    badgeApi.reset();
    return envoyerBadge(Badge{});
  }
  envoyerBadge(badgeAffiche(badgeApi, texteDe(msg<id>(vue, "title"))));
}

void titreDocument(const std::string& titre) {
  if (!etatPrincipal().surAccueil()) envoyerBadge(badgeAffiche(badgeApi, titre));
}

void oublierNotificationsDe(id vueWeb) { retirer(registre.retirerSource(sourceDe(vueWeb))); }

bool validerElementNotifications(id element) {
  const std::string hote = hoteAffiche();
  const ElementNotifications e = elementNotifications(hote, hote.empty() ? std::nullopt : reponseRetenue(hote));
  msg<void>(element, "setTitle:", nsStr(e.titre));
  msg<void>(element, "setState:", static_cast<NSInteger>(e.coche ? 1 : 0));  // NSControlStateValueOn / Off
  return e.actif;
}

void basculerNotificationsInstance() {
  const std::string hote = hoteAffiche();
  if (hote.empty()) return;
  if (!reponseBasculee(reponseRetenue(hote))) {
    // Un non vaut tout de suite : ixo ne montre plus rien de l’instance.
    if (retenirReponse(hote, false)) annoncerEtat(hote, false);
    return;
  }
  // Le Mac a sa propre autorisation, demandée d’abord : un oui d’ixo que le système refuserait
  // ne montrerait rien.
  demanderNotifications(hote, [hote](std::optional<bool> accorde) {
    if (accorde == true) {
      if (retenirReponse(hote, true)) annoncerEtat(hote, true);
      return;
    }
    if (!accorde) return;  // pas de centre de notifications sur ce système
    alerte("Notifications coupées sur ce Mac",
           "Autorisez ixo dans Réglages Système, rubrique Notifications, puis choisissez de nouveau « " +
               elementNotifications(hote, std::nullopt).titre + " » dans le menu ixo.",
           {"OK"});
  });
}

}  // namespace ixo
