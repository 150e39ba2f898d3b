#include "main_darwin/dialogues.h"

#include "common/permission.h"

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

// En attendant les alertes natives : la page reçoit toujours une réponse, la plus prudente.
void alerteJS(id, id fin) { appelerBloc(fin); }

void confirmationJS(id, id fin) { appelerBloc(fin, NO); }

void permissionCapture(id origine, id decision) {
  // Le protocole compte aussi : en clair, une page glissée sous un hôte du service aurait la caméra.
  const DecisionPermission d =
      deciderCapture(texteDe(msg<id>(origine, "protocol")), texteDe(msg<id>(origine, "host")));
  appelerBloc(decision, static_cast<NSInteger>(d));
}

}  // namespace ixo
