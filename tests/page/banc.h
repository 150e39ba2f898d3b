#pragma once
// Banc d'essai des pages : une vraie WebKitWebView (WebKitGTK 6.0, GTK 4) sous Xvfb, avec
// le pont injecté au début des documents du cadre principal et le gestionnaire « ixo »,
// dont le test joue le côté natif.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace banc {

// Une fois par processus, avant toute vue.
void initialiser();

// Avant initialiser : un écran Xvfb à ce seul processus, pour les tests qui tapent de vraies
// touches (une fenêtre d'un autre test ouverte à côté leur prendrait le clavier). Faux s'il
// n'a pas pu démarrer ; il s'arrête avec le processus.
bool ecranPrive();

// Fait tourner la boucle principale jusqu'à ce que fini() soit vrai ; faux à l'échéance.
bool tourner(const std::function<bool()>& fini, double secondes = 5);

// Ce que le bureau demande, par les réglages de GTK que WebKit suit (prefers-color-scheme,
// prefers-reduced-motion) : les pages ouvertes le voient sans rechargement.
void apparence(bool sombre, bool moinsDeMouvement = false);

class Vue {
 public:
  Vue();
  ~Vue();
  Vue(const Vue&) = delete;
  Vue& operator=(const Vue&) = delete;

  // Script ajouté à la fin des documents, comme la coquille le fait pour l'astuce du Dock.
  void ajouterScriptFin(const std::string& source, bool tousLesCadres);
  // Script ajouté au début des documents du cadre principal, après le pont (notifications).
  void ajouterScriptDebut(const std::string& source);

  // Charge un document HTML (base nulle : about:blank) et attend la fin du chargement.
  bool charger(const std::string& html);

  // Corps d'une fonction asynchrone exécuté dans la page ; rend la valeur (promesse
  // attendue) en JSON, ou null si elle n'en a pas. Une exception échoue le test.
  nlohmann::json executer(const std::string& corps);

  // Attend qu'une expression de la page devienne vraie.
  bool attendre(const std::string& condition, double secondes = 5);

  // Comme evalJS de la coquille : évaluer sans attendre ni regarder le résultat.
  void evaluer(const std::string& script);

  // Capture de ce que montre la vue, en PNG.
  bool capturer(const std::string& chemin);
  // La page posée : police chargée, fondus finis (les animations sans fin exceptées).
  bool poser();
  // Posée, l'image à jour, puis capturée.
  bool capturerPosee(const std::string& chemin);

  // De vraies touches du clavier (noms de xdotool : « Tab », « shift+Tab »), la fenêtre de la
  // vue ayant le clavier ; faux si l'écran ne les a pas prises.
  bool touches(const std::vector<std::string>& noms);

  // Le côté natif. Par défaut, rien : les messages sont seulement consignés, sans leurs
  // jetons (le secret du pont, celui de l'accueil), notés à part dans le même ordre.
  std::function<void(const std::string& corps)> recevoir;
  std::vector<std::string> messages;
  struct Jetons {
    std::string pont, accueil;
    bool operator==(const Jetons&) const = default;
  };
  std::vector<Jetons> jetons;

  // Fonction d'évaluation donnée au côté natif ; retenir garde les scripts pour plus tard.
  void evalJS(const std::string& script);
  bool retenir = false;
  void relacher();

  WebKitWebView* vue() const { return vue_; }

 private:
  static void messageRecu(WebKitUserContentManager*, JSCValue* valeur, gpointer moi);
  GtkWidget* fenetre_;
  WebKitWebView* vue_;
  WebKitUserContentManager* contenu_;
  std::vector<std::string> retenus_;
};

}  // namespace banc
