// UNUserNotificationCenter et ses objets : contenu, son, requête, notification, réponse.
// Le centre s’utilise de tout fil, comme le vrai ; la question d’autorisation répond par un
// bloc du programme, appelé sur un autre fil.
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "tests/mac/plateforme/banc.h"
#include "tests/mac/plateforme/usernotifications/usernotifications.h"

namespace sim {
namespace {

// Simulates the notification centre: the program files requests and authorization questions, and
// the test reads them back or plays the user's part. Adding a request stores a snapshot of its
// texts for the test and a reference to the request itself, both under its identifier.
// cliquerNotification and presenterNotification wrap that stored request in a notification and
// call the delegate on another thread, then check that it called its block exactly once. One lock
// guards the shared state, and it is released before any call into the program.
struct ContenuUN : ObjetSim {
  static constexpr const char* nomClasse = "UNNotificationContent";
  std::string titre, sousTitre, corps, fil;
  Ref son;
};

struct RequeteUN : ObjetSim {
  static constexpr const char* nomClasse = "UNNotificationRequest";
  std::string identifiant;
  Ref contenu;
};

struct NotificationUN : ObjetSim {
  static constexpr const char* nomClasse = "UNNotification";
  Ref requete;
};

struct ReponseUN : ObjetSim {
  static constexpr const char* nomClasse = "UNNotificationResponse";
  Ref notification;
  std::string action;
};

// montrees and requetes share their keys and are filled and erased together. questions holds the
// blocks still waiting for an answer, while options keeps the options of each question asked, even
// after it is answered.
struct Etat {
  std::mutex verrou;
  id delegue = nullptr;  // non retenu, comme le vrai (weak)
  std::deque<BlocProgramme*> questions;
  std::vector<NSUInteger> options;
  std::map<std::string, NotificationMontree> montrees;
  std::map<std::string, Ref> requetes;
  std::vector<std::string> retires;
};
Etat& etat() {
  static Etat* e = new Etat;
  return *e;
}

// Un bloc void (^)(BOOL granted, NSError* error) fait par le programme.
BlocProgramme* verifierBloc(id bloc, const char* methode) { return verifierBlocGlobal(bloc, methode, "v@?B@"); }

std::vector<std::string> textes(id tableau) {
  std::vector<std::string> r;
  if (!tableau) abandonner("identifiants : tableau nul");
  for (const Ref& e : comme<Tableau>(tableau)->elements) r.push_back(texte(e.get()));
  return r;
}

// ---- UNUserNotificationCenter
// https://developer.apple.com/documentation/usernotifications/unusernotificationcenter/current()
// Hors d’un paquet identifié, le vrai lève une exception (NSInternalInconsistencyException).
id currentNotificationCenter(id self, SEL) {
  if (!paquetIdentifie())
    abandonner("+[UNUserNotificationCenter currentNotificationCenter] : le paquet principal n’a pas d’identifiant");
  // Created on the first call and then shared by all callers. A reset clears the state of the
  // centre but not this object.
  static id centre = allouerInstance(static_cast<Class>(self));
  return centre;
}
void setDelegate(id, SEL, id d) {
  std::lock_guard g(etat().verrou);
  etat().delegue = d;
}
id delegate(id, SEL) {
  std::lock_guard g(etat().verrou);
  return etat().delegue;
}
void requestAuthorization(id, SEL, NSUInteger options, id fin) {
  // The block is checked when the question is asked, so a wrong signature stops here and not
  // later, when the test answers.
  auto* l = verifierBloc(fin, "requestAuthorizationWithOptions:completionHandler:");
  std::lock_guard g(etat().verrou);
  etat().questions.push_back(l);
  etat().options.push_back(options);
}
void addNotificationRequest(id, SEL, id requete, id fin) {
  if (fin) abandonner("addNotificationRequest:withCompletionHandler: : seul un bloc nul est simulé");
  auto* r = comme<RequeteUN>(requete);
  // Goes through the request to its content, whose texts are copied below: changing the content
  // after the call does not change what the test sees as shown.
  auto* c = comme<ContenuUN>(r->contenu.get());
  std::lock_guard g(etat().verrou);
  // Même identifiant : le système remplace la notification sur place.
  etat().montrees[r->identifiant] = {c->titre, c->sousTitre, c->corps, c->fil, static_cast<bool>(c->son)};
  etat().requetes[r->identifiant] = Ref(requete);
}
void removeDelivered(id, SEL, id identifiants) {
  std::lock_guard g(etat().verrou);
  for (const auto& i : textes(identifiants)) {
    // Recorded even when the centre has no such notification, so the test sees each identifier the
    // program asked to remove.
    etat().retires.push_back(i);
    etat().montrees.erase(i);
    etat().requetes.erase(i);
  }
}
// Nothing can be pending, since requestWithIdentifier refuses triggers and a request is shown as
// soon as it is added. The call only checks that the identifiers can be read.
void removePending(id, SEL, id identifiants) { textes(identifiants); }

// ---- ContenuUN, son, requête
void setTitle(id self, SEL, id t) { comme<ContenuUN>(self)->titre = texte(t); }
void setSubtitle(id self, SEL, id t) { comme<ContenuUN>(self)->sousTitre = texte(t); }
void setBody(id self, SEL, id t) { comme<ContenuUN>(self)->corps = texte(t); }
void setThreadIdentifier(id self, SEL, id t) { comme<ContenuUN>(self)->fil = texte(t); }
void setSound(id self, SEL, id s) { comme<ContenuUN>(self)->son = s; }
id defaultSound(id self, SEL) {
  static id son = allouerInstance(static_cast<Class>(self));
  return son;
}
id requestWithIdentifier(id self, SEL, id identifiant, id contenu, id declencheur) {
  if (!identifiant || !contenu) abandonner("requestWithIdentifier:content:trigger: : identifiant et contenu requis");
  if (declencheur) abandonner("requestWithIdentifier:content:trigger: : seule la livraison immédiate est simulée");
  auto* r = static_cast<RequeteUN*>(allouerInstance(static_cast<Class>(self)));
  r->identifiant = texte(identifiant);
  // The request refers to the content object itself; its texts are copied only when the request is
  // added to the centre.
  r->contenu = contenu;
  // Needs an open autorelease pool on this thread, otherwise autoliberer aborts.
  return autoliberer(r);
}
id identifier(id self, SEL) { return autoliberer(chaine(comme<RequeteUN>(self)->identifiant)); }
// Hands out the object the request holds, without an extra reference, unlike identifier, which
// builds a new string on each call.
id requestContent(id self, SEL) { return comme<RequeteUN>(self)->contenu.get(); }
id notificationRequest(id self, SEL) { return comme<NotificationUN>(self)->requete.get(); }
id responseNotification(id self, SEL) { return comme<ReponseUN>(self)->notification.get(); }
id actionIdentifier(id self, SEL) { return autoliberer(chaine(comme<ReponseUN>(self)->action)); }

std::string decrireContenu(id o) {
  auto* c = static_cast<ContenuUN*>(o);
  return "<UNNotificationContent " + chaineCitee(c->titre) + ">";
}

void remettre() {
  std::lock_guard g(etat().verrou);
  etat().delegue = nullptr;
  etat().questions.clear();
  etat().options.clear();
  etat().montrees.clear();
  etat().requetes.clear();
  etat().retires.clear();
}

// Wraps a stored request in a new notification; an identifier the centre does not know aborts. The
// centre's lock is held while the runtime takes its own, so the two must not be taken in the
// opposite order elsewhere.
Ref notificationDe(const std::string& identifiant) {
  std::lock_guard g(etat().verrou);
  auto it = etat().requetes.find(identifiant);
  if (it == etat().requetes.end()) abandonner("notification inconnue du centre : " + identifiant);
  auto* n = static_cast<NotificationUN*>(allouerInstance(classeInterne("UNNotification")));
  n->requete = it->second;
  // The Ref has to take the object before relacher gives up a count, because an object whose count
  // reaches zero is destroyed at once.
  Ref r(n);
  relacher(n);
  return r;
}

}  // namespace

std::size_t questionsEnAttente() {
  std::lock_guard g(etat().verrou);
  return etat().questions.size();
}

std::vector<NSUInteger> optionsDemandees() {
  std::lock_guard g(etat().verrou);
  return etat().options;
}

// Answers the oldest question and returns false when none is waiting. With two questions pending,
// two calls are needed.
bool repondreAutorisation(bool accorde) {
  BlocProgramme* l = nullptr;
  {
    std::lock_guard g(etat().verrou);
    if (etat().questions.empty()) return false;
    l = etat().questions.front();
    // Removed before the block runs, and the lock ends with this scope, so the block may ask the
    // centre again without blocking or being answered twice.
    etat().questions.pop_front();
  }
  // A block takes itself as first argument. The error is null even on a refusal. join makes the
  // answer complete by the time the function returns.
  std::thread([l, accorde] { reinterpret_cast<void (*)(void*, BOOL, id)>(l->invoke)(l, accorde ? YES : NO, nullptr); }).join();
  return true;
}

std::map<std::string, NotificationMontree> notificationsMontrees() {
  std::lock_guard g(etat().verrou);
  return etat().montrees;
}

std::vector<std::string> identifiantsRetires() {
  std::lock_guard g(etat().verrou);
  return etat().retires;
}

bool cliquerNotification(const std::string& identifiant) {
  id d = nullptr;
  {
    std::lock_guard g(etat().verrou);
    d = etat().delegue;
  }
  const char* nom = "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:";
  // false means the delegate is absent or does not implement the method. An unknown identifier is
  // a different case and aborts in the next step.
  if (!d || !chercherMethode(d->isa, selecteur(nom))) return false;
  Ref notification = notificationDe(identifiant);
  auto* r = static_cast<ReponseUN*>(allouerInstance(classeInterne("UNNotificationResponse")));
  r->notification = notification;
  r->action = "com.apple.UNNotificationDefaultActionIdentifier";
  // Le système appelle le délégué du centre sur un fil à lui, pas sur le fil principal.
  Bloc<> fin(Bloc<>::deToutFil);
  // Calls the class method directly, with the class as self, so the delegate receives the same
  // shared centre as the program.
  id centre = currentNotificationCenter(objet(classeInterne("UNUserNotificationCenter")), nullptr);
  // The lambda captures local variables by reference, which holds only because join waits for the
  // thread before they go away.
  std::thread([&] { rappelerDeCeFil<void>(d, nom, centre, objet(r), fin.poignee()); }).join();
  // Gives up this function's hold on the response once the delegate has returned.
  relacher(r);
  if (fin.appels().size() != 1) abandonner(std::string(nom) + " : bloc appelé " + std::to_string(fin.appels().size()) + " fois");
  // Cliquée, elle quitte le centre de notifications, comme sur le système.
  std::lock_guard g(etat().verrou);
  etat().montrees.erase(identifiant);
  etat().requetes.erase(identifiant);
  return true;
}

// Returns the options that the delegate passes to its block, or nullopt when it cannot be asked.
// Unlike a click, this leaves the notification in the centre.
std::optional<NSUInteger> presenterNotification(const std::string& identifiant) {
  id d = nullptr;
  {
    std::lock_guard g(etat().verrou);
    d = etat().delegue;
  }
  const char* nom = "userNotificationCenter:willPresentNotification:withCompletionHandler:";
  if (!d || !chercherMethode(d->isa, selecteur(nom))) return std::nullopt;
  Ref notification = notificationDe(identifiant);
  Bloc<NSUInteger> fin(Bloc<NSUInteger>::deToutFil);
  id centre = currentNotificationCenter(objet(classeInterne("UNUserNotificationCenter")), nullptr);
  std::thread([&] { rappelerDeCeFil<void>(d, nom, centre, notification.get(), fin.poignee()); }).join();
  if (fin.appels().size() != 1) abandonner(std::string(nom) + " : bloc appelé " + std::to_string(fin.appels().size()) + " fois");
  // Reading the first call is possible only after the check above, which guarantees that there is
  // exactly one.
  return std::get<0>(fin.appels()[0]);
}

}  // namespace sim

__attribute__((constructor)) static void chargerUserNotifications() {
  using namespace sim;
  // https://developer.apple.com/documentation/usernotifications/unusernotificationcenterdelegate
  DeclarationProtocole("UNUserNotificationCenterDelegate")
      .facultative<void, id, id, TypeBloc>("userNotificationCenter:willPresentNotification:withCompletionHandler:")
      .facultative<void, id, id, TypeBloc>(
          "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:")
      .facultative<void, id, id>("userNotificationCenter:openSettingsForNotification:");
  Classe<>("UNUserNotificationCenter", "NSObject")
      .deClasseToutFil<&currentNotificationCenter>("currentNotificationCenter")
      .toutFil<&setDelegate>("setDelegate:")
      .toutFil<&delegate>("delegate")
      .toutFil<&requestAuthorization>("requestAuthorizationWithOptions:completionHandler:")
      .toutFil<&addNotificationRequest>("addNotificationRequest:withCompletionHandler:")
      .toutFil<&removeDelivered>("removeDeliveredNotificationsWithIdentifiers:")
      .toutFil<&removePending>("removePendingNotificationRequestsWithIdentifiers:")
      .enregistrer();
  Classe<ContenuUN>("UNNotificationContent", "NSObject").decrire(&decrireContenu).enregistrer();
  // Shares the ContenuUN storage with its parent, but the setters are registered here alone:
  // sending setTitle: to a plain UNNotificationContent is an unrecognized selector.
  Classe<ContenuUN>("UNMutableNotificationContent", "UNNotificationContent")
      .toutFil<&setTitle>("setTitle:")
      .toutFil<&setSubtitle>("setSubtitle:")
      .toutFil<&setBody>("setBody:")
      .toutFil<&setThreadIdentifier>("setThreadIdentifier:")
      .toutFil<&setSound>("setSound:")
      .enregistrer();
  Classe<>("UNNotificationSound", "NSObject").deClasseToutFil<&defaultSound>("defaultSound").enregistrer();
  Classe<RequeteUN>("UNNotificationRequest", "NSObject")
      .deClasseToutFil<&requestWithIdentifier>("requestWithIdentifier:content:trigger:")
      .toutFil<&identifier>("identifier")
      .toutFil<&requestContent>("content")
      .enregistrer();
  Classe<NotificationUN>("UNNotification", "NSObject").toutFil<&notificationRequest>("request").enregistrer();
  Classe<ReponseUN>("UNNotificationResponse", "NSObject")
      .toutFil<&responseNotification>("notification")
      .toutFil<&actionIdentifier>("actionIdentifier")
      .enregistrer();
  // Has remettre run at each reset, so questions, notifications and the delegate do not pass from
  // one test to the next.
  surReinitialisation(&remettre);
}
