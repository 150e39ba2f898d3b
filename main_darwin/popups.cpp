#include "main_darwin/popups.h"

#include <optional>

#include "common/bandeau.h"
#include "common/ouverture.h"
#include "common/popup.h"
#include "main_darwin/bandeau.h"
#include "main_darwin/etat.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/navigation.h"
#include "main_darwin/notifications.h"

namespace ixo {
namespace {

std::optional<double> mesure(id nombre) {
  if (!nombre) return std::nullopt;
  return msg<double>(nombre, "doubleValue");
}

}  // namespace

id creerPopup(id ouvrante, id configuration, id action, id caracteristiques) {
  id url = msg<id>(msg<id>(action, "request"), "URL");
  DemandeFenetre demande;
  demande.largeur = mesure(msg<id>(caracteristiques, "width"));
  // Chaque côté vaut seul : une hauteur sans largeur suffit à faire une fenêtre.
  demande.hauteur = mesure(msg<id>(caracteristiques, "height"));
  demande.urlPresente = url != nil;
  demande.hote = hoteDe(url);
  demande.adresse = texteDe(msg<id>(url, "absoluteString"));
  const DecisionFenetre d = deciderFenetre(demande);
  if (d.sansVue) {
    // WebKit ne dit pas ici si un geste précède window.open (un lien activé, si) : comme un
    // lien vers ce schéma depuis le cadre qui demande la fenêtre, dans la limite de l’arbre.
    if (!d.adresse.empty() && limiteSysteme(ouvrante).autoriserSchema(LimiteSysteme::Horloge::now(),
                                                                       cadreAction(action), gesteAction(action)))
      ouvrirNavigateur(d.adresse);
    return nil;
  }
  if (d.versNavigateur) {
    // Seul le web part au navigateur : sinon une page ferait ouvrir au système un fichier,
    // un partage ou le gestionnaire d’un schéma quelconque, sans un clic.
    if (estAdresseWeb(d.adresse) && limiteSysteme(ouvrante).autoriserNavigateur(LimiteSysteme::Horloge::now()))
      ouvrirNavigateur(d.adresse);
    return nil;
  }
  const NSRect cadre{{0, 0}, {d.largeur, d.hauteur}};
  id f = nouvelleFenetre(titrePopup, cadre);
  // WebKit exige une vue faite avec la configuration qu’il passe.
  id v = nouvelleVue(configuration, cadre);
  // Une fenêtre de plus ne fait pas une nouvelle part : celle de l’arbre de l’ouvrante.
  heriterLimite(ouvrante, v, action);
  msg<void>(f, "setContentView:", v);
  installerBandeau(f, v, false);
  msg<void>(f, "center");
  msg<void>(f, "makeKeyAndOrderFront:", nil);
  fenetresPopup[v] = f;
  return v;
}

void fermerPopup(id vueWeb) {
  // Seules les fenêtres surgissantes : une page de la vue principale ne ferme pas l’application.
  auto it = fenetresPopup.find(vueWeb);
  if (it == fenetresPopup.end()) return;
  id f = it->second;
  fenetresPopup.erase(it);
  oublierLimite(vueWeb);
  oublierNotificationsDe(vueWeb);
  msg<void>(f, "close");
}

void navigationFinie(id vueWeb) {
  if (vueWeb == vue) return badgeDuTitre();
  auto it = fenetresPopup.find(vueWeb);
  if (it == fenetresPopup.end()) return;
  // Hors du service, la fenêtre porte le nom de l’hôte : une page ne se donne pas un autre nom.
  if (const auto b = bandeauPour(texteDe(msg<id>(msg<id>(vueWeb, "URL"), "absoluteString"))))
    return msg<void>(it->second, "setTitle:", nsStr(titreHote(b->hote)));
  const std::string titre = texteDe(msg<id>(vueWeb, "title"));
  // Une page sans titre laisse celui de la précédente.
  if (!titre.empty()) msg<void>(it->second, "setTitle:", nsStr(titre));
}

}  // namespace ixo
