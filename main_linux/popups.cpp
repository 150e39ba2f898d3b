#include "main_linux/popups.h"

#include <optional>
#include <string>

#include "common/popup.h"
#include "main_linux/bandeau.h"
#include "main_linux/echecs.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/politique.h"
#include "common/ouverture.h"

namespace ixo {

namespace {

// La géométrie de WebKitGTK ne dit jamais « pas de taille » (sans dimensions, elle donne
// celle de la fenêtre ouvrante). Ce script, dans tous les cadres, dit juste avant chaque
// window.open quelles dimensions la page a nommées ; le message arrive avant « create ».
constexpr const char* scriptFenetres = R"JS((function () {
  if (window.__ixoFenetres) return;
  window.__ixoFenetres = true;
  var ouvrir = window.open;
  var nomme = function (f, cle) {
    return new RegExp('(^|[\\s,])(inner)?' + cle + '\\s*=', 'i').test(f);
  };
  window.open = function (url, cible, options) {
    try {
      var f = options === undefined ? '' : String(options);
      var a = (url === undefined || url === null || url === '') ? 'about:blank'
        : new URL(String(url), document.baseURI).href;
      window.webkit.messageHandlers.ixoFenetre.postMessage(
        {adresse: a, largeur: nomme(f, 'width'), hauteur: nomme(f, 'height')});
    } catch (e) {}
    return ouvrir.apply(this, arguments);
  };
})();)JS";

struct Dimensions {
  std::string adresse;
  bool largeur = false;
  bool hauteur = false;
};
std::optional<Dimensions> annoncee;  // la dernière annonce, consommée par le « create » suivant

bool proprieteVraie(JSCValue* objet, const char* nom) {
  g_autoptr(JSCValue) v = jsc_value_object_get_property(objet, nom);
  return v && jsc_value_to_boolean(v);
}

void annonce_cb(WebKitUserContentManager*, JSCValue* valeur, gpointer) {
  annoncee.reset();
  if (!jsc_value_is_object(valeur)) return;
  g_autoptr(JSCValue) adresse = jsc_value_object_get_property(valeur, "adresse");
  if (!adresse || !jsc_value_is_string(adresse)) return;
  g_autofree char* texte = jsc_value_to_string(adresse);
  annoncee = Dimensions{texte ? texte : "", proprieteVraie(valeur, "largeur"), proprieteVraie(valeur, "hauteur")};
}

struct Demande {
  DemandeFenetre fenetre;
  bool largeurNommee = false;
  bool hauteurNommee = false;
};

void fenetreDetruite_cb(GtkWidget*, gpointer v) {
  fenetresPopup.erase(static_cast<WebKitWebView*>(v));
  oublierLimite(static_cast<WebKitWebView*>(v));
  oublierEchec(static_cast<WebKitWebView*>(v));
}

void pret_cb(WebKitWebView* v, gpointer donnees) {
  // « Ouvrir le lien dans une nouvelle fenêtre » du menu de la page émet « ready-to-show »
  // deux fois pour la même vue (vu) : la seconde ferait une autre fenêtre, vide.
  if (fenetresPopup.count(v)) return;
  Demande* demande = static_cast<Demande*>(donnees);
  // Les dimensions nommées prennent la valeur que WebKit a retenue (bornée à l'écran).
  GdkRectangle g{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(v), &g);
  DemandeFenetre d = demande->fenetre;
  if (demande->largeurNommee) d.largeur = g.width;
  if (demande->hauteurNommee) d.hauteur = g.height;
  const DecisionFenetre decision = deciderFenetre(d);
  GtkWindow* w = nouvelleFenetre(std::string(titrePopup), static_cast<int>(decision.largeur),
                                 static_cast<int>(decision.hauteur));
  // La page a demandé une taille de contenu : pas de barre de menus qui la rognerait. Les
  // raccourcis de l'application restent actifs.
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(w), FALSE);
  gtk_window_set_child(w, habiller(v, false));
  fenetresPopup[v] = w;
  // Le premier document a pu se valider avant « ready-to-show ».
  majBandeau(v);
  titrerPopup(v);
  g_signal_connect(w, "destroy", G_CALLBACK(fenetreDetruite_cb), v);
  gtk_window_present(w);
}

}  // namespace

void connecterFenetresDemandees(WebKitUserContentManager* ucm) {
  WebKitUserScript* s = webkit_user_script_new(scriptFenetres, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, s);
  webkit_user_script_unref(s);
  g_signal_connect(ucm, "script-message-received::ixoFenetre", G_CALLBACK(annonce_cb), nullptr);
  webkit_user_content_manager_register_script_message_handler(ucm, "ixoFenetre", nullptr);
}

GtkWidget* creer_cb(WebKitWebView* ouvrante, WebKitNavigationAction* action, gpointer) {
  if (anticipee(ouvrante)) return nullptr;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto* demande = new Demande;
  demande->fenetre.urlPresente = uri != nullptr;
  demande->fenetre.adresse = uri ? uri : "";
  demande->fenetre.hote = hoteDe(uri);
  // Un lien ou un formulaire vers une nouvelle fenêtre ne nomme jamais de taille.
  if (annoncee && annoncee->adresse == demande->fenetre.adresse &&
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER) {
    demande->largeurNommee = annoncee->largeur;
    demande->hauteurNommee = annoncee->hauteur;
  }
  annoncee.reset();
  // La décision ne dépend que de la présence des dimensions ; leurs valeurs viennent plus tard.
  DemandeFenetre d = demande->fenetre;
  if (demande->largeurNommee) d.largeur = 0;
  if (demande->hauteurNommee) d.hauteur = 0;
  const DecisionFenetre decision = deciderFenetre(d);
  const bool geste = webkit_navigation_action_is_user_gesture(action);
  if (decision.sansVue) {
    delete demande;
    // Seulement sur un geste, que WebKitGTK dit ici : une page de réunion renvoie vers son
    // application par une navigation, pas par une fenêtre. Puis la limite de l'arbre.
    if (!decision.adresse.empty() && geste &&
        limiteSysteme(ouvrante).autoriserSchema(LimiteSysteme::Horloge::now(), Cadre::inconnu, true))
      ouvrirNavigateur(decision.adresse);
    return nullptr;
  }
  if (decision.versNavigateur) {
    delete demande;
    if (estAdresseWeb(decision.adresse) && limiteSysteme(ouvrante).autoriserNavigateur(LimiteSysteme::Horloge::now()))
      ouvrirNavigateur(decision.adresse);
    return nullptr;
  }
  WebKitWebView* v = nouvelleVueLiee(ouvrante);
  // Une fenêtre de plus ne fait pas une nouvelle part : celle de l'arbre de l'ouvrante.
  heriterLimite(ouvrante, v, uri, geste);
  g_signal_connect_data(v, "ready-to-show", G_CALLBACK(pret_cb), demande,
                        [](gpointer d, GClosure*) { delete static_cast<Demande*>(d); }, G_CONNECT_DEFAULT);
  return GTK_WIDGET(v);
}

void fermerVue_cb(WebKitWebView* v, gpointer) {
  // Seule une fenêtre surgissante se ferme à la demande de sa page, jamais la principale.
  auto it = fenetresPopup.find(v);
  if (it != fenetresPopup.end()) gtk_window_destroy(it->second);
}

}  // namespace ixo
