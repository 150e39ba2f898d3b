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
#include "main_darwin/origines.h"
#include "main_darwin/recherche.h"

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
  // La fenêtre est à nous (alloc) jusqu’à sa fermeture ; son délégué apprend la fermeture
  // par la case.
  id f = nouvelleFenetre(titrePopup, cadre);
  msg<void>(f, "setDelegate:", delegue);
  // WebKit exige une vue faite avec la configuration qu’il passe.
  id v = nouvelleVue(configuration, cadre);
  // Une fenêtre de plus ne fait pas une nouvelle part : celle de l’arbre de l’ouvrante.
  heriterLimite(ouvrante, v, action);
  installerRecherche(f, v, cadre);
  // Tenue par son conteneur : le +1 de alloc est rendu, WebKit reçoit la vue à +0.
  msg<id>(v, "autorelease");
  installerBandeau(f, v, false);
  msg<void>(f, "center");
  msg<void>(f, "makeKeyAndOrderFront:", nil);
  fenetresPopup[v] = f;
  // Son about:blank est de la page qui l’ouvre, telle que WebKit la donne.
  heriterOrigine(v, origineWebKit(msg<id>(msg<id>(action, "sourceFrame"), "securityOrigin")));
  return v;
}

namespace {

// Fermée par sa page ou par sa case : la page s’arrête (médias, minuteurs, connexions),
// plus rien ne la rappelle, puis fenêtre et vue sont rendues.
void liberer(id vueWeb, id f) {
  fenetresPopup.erase(vueWeb);
  oublierLimite(vueWeb);
  oublierNotificationsDe(vueWeb);
  msg<void>(vueWeb, "setNavigationDelegate:", nil);
  msg<void>(vueWeb, "setUIDelegate:", nil);
  msg<void>(vueWeb, "stopLoading");
  // Un document vide décharge la page même si quelqu’un tient encore la vue.
  msg<id>(vueWeb, "loadHTMLString:baseURL:", nsStr(""), nil);
  msg<void>(f, "setDelegate:", nil);
  oublierRecherche(f);
  // Rendue après la fin de l’événement : AppKit peut encore s’en servir jusque-là.
  msg<id>(f, "autorelease");
}

}  // namespace

void fermerPopup(id vueWeb) {
  // Seules les fenêtres surgissantes : une page de la vue principale ne ferme pas l’application.
  auto it = fenetresPopup.find(vueWeb);
  if (it == fenetresPopup.end()) return;
  id f = it->second;
  // Avant close : windowWillClose: ne la trouvera plus.
  liberer(vueWeb, f);
  msg<void>(f, "close");
}

void fenetreFermee(id notification) {
  id f = msg<id>(notification, "object");
  for (const auto& [v, fenetrePopup] : fenetresPopup)
    if (fenetrePopup == f) return liberer(v, f);
}

void navigationFinie(id vueWeb) {
  if (vueWeb == vue) return badgeDuTitre();
  auto it = fenetresPopup.find(vueWeb);
  // Notre page d’erreur garde le titre que la fenêtre avait.
  if (it == fenetresPopup.end() || pageIxo(vueWeb)) return;
  // Le titre porte toujours l’hôte : une page ne se donne pas un autre nom.
  const std::string titre = texteDe(msg<id>(vueWeb, "title"));
  msg<void>(it->second, "setTitle:", nsStr(titrePopupPour(etatPrincipal().instance(), origineVue(vueWeb), titre)));
}

}  // namespace ixo
