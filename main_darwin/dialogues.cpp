#include "main_darwin/dialogues.h"

#include "common/permission.h"
#include "main_darwin/alerte.h"

namespace ixo {
namespace {
constexpr NSInteger reponseOK = 1;  // NSModalResponseOK
}  // namespace

void choisirFichiers(id parametres, id fin) {
  id panneau = msg<id>(classe("NSOpenPanel"), "openPanel");
  msg<void>(panneau, "setCanChooseFiles:", YES);
  msg<void>(panneau, "setAllowsMultipleSelection:", msg<BOOL>(parametres, "allowsMultipleSelection"));
  // Un système plus ancien ne sait pas si la page accepte des dossiers : le panneau garde son choix.
  if (repond(parametres, "allowsDirectories"))
    msg<void>(panneau, "setCanChooseDirectories:", msg<BOOL>(parametres, "allowsDirectories"));
  if (msg<NSInteger>(panneau, "runModal") == reponseOK) return appelerBloc(fin, msg<id>(panneau, "URLs"));
  appelerBloc(fin, nil);
}

void alerteJS(id message, id fin) {
  alerte(titreDialogue, texteDe(message), {boutonOK});
  appelerBloc(fin);
}

void confirmationJS(id message, id fin) {
  // Toute autre fin que « OK » vaut non.
  const bool oui = confirmationAcceptee(alerte(titreDialogue, texteDe(message), {boutonOK, boutonAnnuler}));
  appelerBloc(fin, oui ? YES : NO);
}

void permissionCapture(id origine, id decision) {
  // Le protocole compte aussi : en clair, une page glissée sous un hôte du service aurait la caméra.
  const DecisionPermission d =
      deciderCapture(texteDe(msg<id>(origine, "protocol")), texteDe(msg<id>(origine, "host")));
  appelerBloc(decision, static_cast<NSInteger>(d));
}

}  // namespace ixo
