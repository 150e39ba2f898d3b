#pragma once
// UserNotifications simulé : le centre des notifications de l’application, ce qu’il a
// montré et retiré, la question d’autorisation, et le système qui renvoie un clic au
// délégué du centre.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/mac/plateforme/interne.h"

namespace sim {

struct NotificationMontree {
  std::string titre, sousTitre, corps, fil;
  bool son = false;
  bool operator==(const NotificationMontree&) const = default;
};

// Le côté test.
std::size_t questionsEnAttente();         // requestAuthorizationWithOptions: sans réponse encore
std::vector<NSUInteger> optionsDemandees();  // les options de chaque question, dans l’ordre
// L’utilisateur répond à la plus ancienne question : le bloc est appelé sur un autre fil,
// comme le fait le système. Faux s’il n’y a pas de question.
bool repondreAutorisation(bool accorde);
// Les notifications présentes au centre (livrées, pas encore retirées), par identifiant.
std::map<std::string, NotificationMontree> notificationsMontrees();
std::vector<std::string> identifiantsRetires();  // dans l’ordre des retraits
// Un clic sur la notification : le délégué du centre reçoit la réponse et doit appeler
// son bloc une fois. Faux si le centre n’a pas de délégué.
bool cliquerNotification(const std::string& identifiant);
// L’application est au premier plan à l’arrivée : les options que le délégué rend.
std::optional<NSUInteger> presenterNotification(const std::string& identifiant);

}  // namespace sim
