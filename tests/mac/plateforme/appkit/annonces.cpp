// Les annonces que VoiceOver lit : NSAccessibilityPostNotificationWithUserInfo et les
// constantes de ses notifications, sous leurs vrais noms et avec leurs vraies valeurs.
#include "tests/mac/plateforme/appkit/interne_appkit.h"
#include "tests/mac/plateforme/foundation/foundation.h"
#include "tests/mac/plateforme/journal.h"

extern "C" {
// https://developer.apple.com/documentation/appkit/nsaccessibility-swift.struct/notification/announcementrequested
__attribute__((visibility("default"))) sim::id NSAccessibilityAnnouncementRequestedNotification = nullptr;
// https://developer.apple.com/documentation/appkit/nsaccessibility-swift.struct/notificationuserinfokey/announcement
__attribute__((visibility("default"))) sim::id NSAccessibilityAnnouncementKey = nullptr;
// https://developer.apple.com/documentation/appkit/nsaccessibility-swift.struct/notificationuserinfokey/priority
__attribute__((visibility("default"))) sim::id NSAccessibilityPriorityKey = nullptr;
}

namespace sim {

// The vector lives on the heap and is not freed, so no static destructor can take it away while
// the process is exiting.
std::vector<Annonce>& listeAnnonces() {
  static auto* l = new std::vector<Annonce>;
  return *l;
}

// Callers get a reference to the live list, not a snapshot: a later post or reset changes what
// they see and can invalidate their iterators.
const std::vector<Annonce>& annonces() { return listeAnnonces(); }
void remettreAnnonces() { listeAnnonces().clear(); }

// The three exported constants stay nil until this runs from the constructor in appkit.cpp.
void enregistrerAnnonces() {
  NSAccessibilityAnnouncementRequestedNotification = chaine("AXAnnouncementRequested");
  NSAccessibilityAnnouncementKey = chaine("AXAnnouncementKey");
  NSAccessibilityPriorityKey = chaine("AXPriorityKey");
}

}  // namespace sim

// https://developer.apple.com/documentation/appkit/nsaccessibilitypostnotificationwithuserinfo(_:_:_:)
// Une annonce demande son texte sous la clé de l’annonce (et sa priorité, facultative).
extern "C" __attribute__((visibility("default"))) void NSAccessibilityPostNotificationWithUserInfo(sim::id element,
                                                                                                  sim::id notification,
                                                                                                  sim::id infos) {
  if (!sim::estFilPrincipal()) sim::abandonner("NSAccessibilityPostNotificationWithUserInfo hors du fil principal");
  if (!element || !notification) sim::abandonner("NSAccessibilityPostNotificationWithUserInfo : nil");
  sim::Annonce a;
  a.element = element;
  a.notification = sim::texte(notification);
  if (infos) {
    // Lookup uses literal keys rather than the exported constants, so these strings must stay
    // identical to those set in enregistrerAnnonces. With nil infos the text stays empty and the
    // priority stays -1.
    a.texte = sim::texte(sim::valeurPour(infos, "AXAnnouncementKey"));
    if (sim::id p = sim::valeurPour(infos, "AXPriorityKey")) a.priorite = static_cast<long>(sim::comme<sim::Nombre>(p)->valeur);
  }
  // The journal gets the call before the list does. The list keeps element as a bare pointer, so a
  // test may compare it later but should not assume the object is still alive.
  sim::noterFonction("NSAccessibilityPostNotificationWithUserInfo", {sim::decrire(element), a.notification, a.texte});
  sim::listeAnnonces().push_back(a);
}
