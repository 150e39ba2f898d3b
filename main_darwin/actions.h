#pragma once
// Les actions de l’application : fin après la dernière fenêtre, changement d’instance,
// aide et site du service.
namespace ixo {

bool terminerApresDerniereFenetre();
void changerInstance();
void aide();
void site();

}  // namespace ixo
