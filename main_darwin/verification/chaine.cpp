// Les actions des menus trouvent-elles leur répondeur ? Une action sans cible part le long de
// la chaîne des répondeurs de la fenêtre clé : la vue web (premier répondeur), son conteneur,
// la fenêtre, le délégué de la fenêtre (les fenêtres surgissantes), l’application, son
// délégué. Le premier qui y répond la reçoit : si c’est une autre classe que celle que la
// coquille attend, l’action n’arrive pas où il faut.
#include <string>

#include "common/liste_telechargements.h"
#include "common/menus.h"
#include "main_darwin/delegue.h"
#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/verification.h"

namespace ixo {
namespace {

// Ce que la coquille fait elle-même : elle l’attend chez son délégué, personne avant lui.
constexpr std::string_view actionRecherche = "performTextFinderAction:";
// WebKit les reçoit pour la page ; la documentation ne les donne à aucune classe de la
// chaîne, la plateforme simulée non plus : sans moteur de page, on ne les demande pas.
constexpr std::string_view actionsDeLaPage[] = {"undo:", "redo:", "cut:", "copy:", "paste:", "pasteAsPlainText:",
                                                "selectAll:", "showGuessPanel:", "checkSpelling:",
                                                "toggleContinuousSpellChecking:", "toggleGrammarChecking:",
                                                "toggleAutomaticSpellingCorrection:"};

bool dansLaPage(std::string_view action) {
  for (auto a : actionsDeLaPage)
    if (a == action) return true;
  return false;
}

Class classeDelegue() {
  static Class c = [] {
    const char* nom = "IxoDelegueVerification";
    if (Class trouvee = classe(nom)) return trouvee;
    auto creee = creerClasseDelegue(nom);
    return creee ? creee.valeur() : Class{nil};
  }();
  return c;
}

struct Maillon {
  const char* nom;
  Class classe;
};

}  // namespace

void verifierActionsMenus(bool actionsDeLaPage) {
  Class delegueC = classeDelegue();
  if (!delegueC) return noter(false, "actions des menus", "classe du délégué impossible à créer");
  const Maillon chaine[] = {{"WKWebView", classe("WKWebView")},
                            {"NSView (conteneur)", classe("NSView")},
                            {"NSWindow", classe("NSWindow")},
                            {"le délégué de la fenêtre", delegueC},
                            {"NSApplication", classe("NSApplication")},
                            {"le délégué de l’application", delegueC}};
  int actions = 0, trouvees = 0, nonVerifiees = 0;
  for (const Menu& m : barreMenus())
    for (const ElementMenu* pe : elementsAPlat(m)) {
      const ElementMenu& e = *pe;
      if (e.separateur || e.action.empty() || e.action == actionListeTelechargements) continue;
      ++actions;
      const std::string action(e.action);
      const SEL s = sel(action);
      const std::string quoi = "action " + action + " (« " + e.titre + " »)";
      if (e.cible != Destinataire::aucune) {
        // Une cible : la vue principale ou le délégué, et rien d’autre ne la reçoit.
        Class c = e.cible == Destinataire::vue ? classe("WKWebView") : delegueC;
        if (vrai(c, "instancesRespondToSelector:", s))
          ++trouvees;
        else
          noter(false, quoi, std::string("sa cible, ") + (e.cible == Destinataire::vue ? "WKWebView" : "le délégué") +
                                 ", n’y répond pas");
        continue;
      }
      const Maillon* repondant = nullptr;
      for (const Maillon& maillon : chaine)
        if (maillon.classe && vrai(maillon.classe, "instancesRespondToSelector:", s)) {
          repondant = &maillon;
          break;
        }
      if (e.action == actionRecherche) {
        // Un répondeur avant le délégué prendrait l’action, et la recherche ne s’ouvrirait pas.
        if (repondant && repondant->classe == delegueC)
          ++trouvees;
        else
          noter(false, quoi, repondant ? std::string("prise par ") + repondant->nom + " avant le délégué"
                                       : "le délégué n’y répond pas");
        continue;
      }
      if (repondant) {
        ++trouvees;
        if (dansLaPage(e.action)) remarquer(action + " → " + repondant->nom);
      } else if (!actionsDeLaPage && dansLaPage(e.action)) {
        ++nonVerifiees;
        remarquer(action + " : à WebKit dans la page, non vérifiée sans moteur de page");
      } else {
        noter(false, quoi, "personne dans la chaîne des répondeurs n’y répond : l’élément resterait gris");
      }
    }
  const int verifiees = actions - nonVerifiees;
  if (trouvees == verifiees)
    noter(true, "actions des menus",
          std::to_string(trouvees) + " sur " + std::to_string(verifiees) + " trouvent leur répondeur" +
              (nonVerifiees ? ", " + std::to_string(nonVerifiees) + " de la page non vérifiées" : ""));
}

}  // namespace ixo
