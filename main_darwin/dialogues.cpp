#include "main_darwin/dialogues.h"

namespace ixo {
namespace {
constexpr NSInteger demander = 0;  // WKPermissionDecisionPrompt : WebKit demande lui-même
}  // namespace

// En attendant les dialogues natifs : la page reçoit toujours une réponse, la plus
// prudente (aucun fichier, pas de confirmation, WebKit décide de la caméra).
void choisirFichiers(id, id fin) { appelerBloc(fin, nil); }

void alerteJS(id, id fin) { appelerBloc(fin); }

void confirmationJS(id, id fin) { appelerBloc(fin, NO); }

void permissionCapture(id, id decision) { appelerBloc(decision, demander); }

}  // namespace ixo
