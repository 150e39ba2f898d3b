#include "main_darwin/dialogues.h"

#include "common/permission.h"
#include "main_darwin/alerte.h"
#include "main_darwin/etat.h"
#include "main_darwin/origines.h"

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

void permissionCapture(id origine, NSInteger type, id decision) {
  // L’origine que WebKit donne, protocole compris : en clair, une page glissée sous l’hôte de
  // l’instance aurait la caméra.
  const Origine o = origineWebKit(origine);
  const SuiteCapture suite = deciderCapture(o, etatPrincipal().instance(), captureRetenue(o.hote));
  switch (suite) {
    case SuiteCapture::accorder: return appelerBloc(decision, static_cast<NSInteger>(DecisionPermission::accorder));
    case SuiteCapture::refuser: return appelerBloc(decision, static_cast<NSInteger>(DecisionPermission::refuser));
    case SuiteCapture::questionMoteur:
      // Un autre site : la question de WebKit, qui nomme son origine.
      return appelerBloc(decision, static_cast<NSInteger>(DecisionPermission::demander));
    case SuiteCapture::questionIxo: break;
  }
  // Une autre instance du service : la question d’ixo, dont la réponse est retenue pour son hôte.
  const bool oui = alerte(titreQuestionCapture, texteQuestionCapture(o, etatPrincipal().instance(), type != 1, type != 0),
                          {boutonAutoriserCapture, boutonRefuserCapture}) == 0;
  retenirCapture(o.hote, oui);
  appelerBloc(decision, static_cast<NSInteger>(oui ? DecisionPermission::accorder : DecisionPermission::refuser));
}

}  // namespace ixo
