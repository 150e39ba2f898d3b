#include "main_darwin/navigation.h"

namespace ixo {
namespace {
constexpr NSInteger permettre = 1;  // WKNavigationActionPolicyAllow, même valeur pour la réponse
}  // namespace

// En attendant les règles de navigation : tout se charge dans la vue, mais WebKit reçoit
// toujours sa réponse, sans quoi la navigation resterait suspendue.
void deciderAction(id, id, id decision) { appelerBloc(decision, permettre); }

void deciderReponse(id, id, id decision) { appelerBloc(decision, permettre); }

void echecProvisoire(id, id) {}

}  // namespace ixo
