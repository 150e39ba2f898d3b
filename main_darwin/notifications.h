#pragma once
// Notifications des pages par le centre de notifications du système (UserNotifications),
// et compte sur l’icône du Dock.
#include <cstdint>
#include <string>

#include "common/repartiteur.h"
#include "main_darwin/objc.h"

namespace ixo {

// Le cadre, chargé avant la classe déléguée pour qu’elle en adopte le protocole ; puis le
// délégué devient celui du centre. Sans cadre, les pages sont refusées.
void chargerNotifications();
void preparerNotifications();

// Les opérations que le répartiteur demande (Coquille).
void demanderNotifications(const std::string& hote, std::function<void(std::optional<bool>)> reponse);
void montrerNotification(uint64_t source, const NotificationPage& n);
void fermerNotification(uint64_t source, uint64_t page);
void montrerBadge(const Badge& b);
void evalDans(uint64_t source, const std::string& script);
uint64_t sourceDe(id vueWeb);

// Délégué du centre : le clic, et la présentation quand ixo est au premier plan.
void clicNotification(id reponse, id fin);
void presenterNotification(id fin);

// La vue principale a fini un chargement : le « (N) » de son titre compte, sauf si la page
// se sert de setAppBadge ; l’accueil n’a pas de compte.
void badgeDuTitre();
// Le titre du document principal a changé (script de la page, par le pont).
void titreDocument(const std::string& titre);
// Une fenêtre surgissante s’en va : ses notifications sont retirées.
void oublierNotificationsDe(id vueWeb);

// L’élément « Notifications de « acme » » du menu ixo, validé par AppKit avant de se montrer :
// titre et coche de l’instance affichée ; faux (grisé) sur l’accueil.
bool validerElementNotifications(id element);
// Son action : un refus se lève (le système consulté d’abord), une autorisation se retire.
void basculerNotificationsInstance();

}  // namespace ixo
