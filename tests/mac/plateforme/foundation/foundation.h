#pragma once
// Foundation simulé : l’état de ses objets et ce que les tests en font.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/mac/plateforme/interne.h"

namespace sim {

struct Minuteur : ObjetSim {
  static constexpr const char* nomClasse = "NSTimer";
  double intervalle = 0;
  Ref cible;
  SEL selecteur = nullptr;
  Ref infos;
  bool repete = false;
  bool valide = true;
  std::vector<std::string> modes;  // modes de la boucle où il est programmé
};

// Les modes de la boucle principale (NSRunLoopMode) : la boucle ordinaire, une fenêtre
// modale (runModal), un menu ou un glissement suivi.
inline constexpr const char* modeOrdinaire = "kCFRunLoopDefaultMode";
inline constexpr const char* modeModal = "NSModalPanelRunLoopMode";
inline constexpr const char* modeSuivi = "NSEventTrackingRunLoopMode";
// Le mode où tourne la boucle à cet instant : ordinaire, sauf pendant runModal.
const char* modeCourant();
// Posé par AppKit le temps d’une boucle modale.
void entrerModal();
void sortirModal();

struct Progression : ObjetSim {
  static constexpr const char* nomClasse = "NSProgress";
  int64_t faits = 0;   // completedUnitCount
  int64_t total = -1;  // totalUnitCount ; -1 : inconnu
  // Ce que le programme pose sur une progression qu’il publie pour le Finder.
  std::string genre, operation;  // kind, fileOperationKind
  Ref fichier;                   // fileURL
  bool publiee = false;
  bool annulee = false;          // cancel, du Finder
};

// Le temps passe dans ce mode de la boucle : chaque minuteur valide qui y est programmé
// appelle sa cible une fois. Rend le nombre d’appels.
int declencherMinuteurs(const char* mode = modeCourant());
std::vector<id> minuteursActifs();
// Un NSProgress neuf (retenu : à relâcher par qui le tient).
id progression(int64_t faits, int64_t total);

// Les progressions publiées (publish, pas encore unpublish), comme le Finder les voit sur
// leurs fichiers ; l’utilisateur en annule une par la croix du Finder.
struct ProgressionPubliee {
  id progression;
  std::string genre, operation, fichier;  // fichier : chemin de fileURL
  int64_t faits, total;
};
std::vector<ProgressionPubliee> progressionsPubliees();
void annulerDepuisLeFinder(id progression);

struct Chaine : ObjetSim {
  static constexpr const char* nomClasse = "NSString";
  std::string octets;
  bool convertible = true;  // faux : UTF8String répond NULL (UTF-16 sans forme UTF-8)
};

struct Url : ObjetSim {
  static constexpr const char* nomClasse = "NSURL";
  std::string texte;  // absoluteString
  std::string schema;
  std::optional<std::string> hote;  // absent : host répond nil
  std::string chemin;               // décodé
};

struct Requete : ObjetSim {
  static constexpr const char* nomClasse = "NSURLRequest";
  Ref url;
};

struct Tableau : ObjetSim {
  static constexpr const char* nomClasse = "NSArray";
  std::vector<Ref> elements;
};

// NSDictionary, pontable avec CFDictionary : ce que CFNetwork rend des proxys du système, ce
// qu’ixo passe aux annonces de VoiceOver. Des paires clé → valeur, dans l’ordre donné.
struct Dictionnaire : ObjetSim {
  static constexpr const char* nomClasse = "NSDictionary";
  std::vector<std::pair<Ref, Ref>> entrees;  // clé, valeur
};
// La valeur d’une clé (une NSString de ce texte), nil sans elle.
id valeurPour(id dictionnaire, std::string_view cle);

struct Nombre : ObjetSim {
  static constexpr const char* nomClasse = "NSNumber";
  double valeur = 0;
};

struct ErreurNS : ObjetSim {
  static constexpr const char* nomClasse = "NSError";
  NSInteger code = 0;
  std::string domaine;
  std::optional<std::string> description;
};

// NSURLResponse et NSHTTPURLResponse (qui seule répond valueForHTTPHeaderField:).
struct ReponseURL : ObjetSim {
  static constexpr const char* nomClasse = "NSURLResponse";
  Ref url;
  std::string mime;
  std::vector<std::pair<std::string, std::string>> entetes;
  NSInteger statut = 200;
};

// NSNotification : ce qu’AppKit passe aux délégués (lancement, fermeture d’une fenêtre).
struct NotificationNS : ObjetSim {
  static constexpr const char* nomClasse = "NSNotification";
  std::string nom;
  id objet = nullptr;  // non retenu
};
// Une notification neuve, autolibérée.
id notification(std::string_view nom, id objet);

struct Reserve : ObjetSim {
  static constexpr const char* nomClasse = "NSAutoreleasePool";
  bool ouverte = false;
};

// ---- Côté test : objets tenus par le test (jamais libérés), en lecture.
id chaine(std::string_view texte);
id chaineNonConvertible();
id url(std::string_view texte);       // nil si NSURL la refuse
id urlFichier(std::string_view chemin);
id nombre(double valeur);
id erreur(NSInteger code, std::optional<std::string> description,
          std::string domaine = "NSURLErrorDomain");
id reponse(std::string_view adresse, std::string mime);
id reponseHTTP(std::string_view adresse, std::string mime,
               std::vector<std::pair<std::string, std::string>> entetes, NSInteger statut = 200);
id tableau(const std::vector<id>& elements);
id dictionnaire(const std::vector<std::pair<id, id>>& entrees);  // clés et valeurs retenues
std::string texte(id chaine);                     // contenu d’une NSString ; "" pour nil
std::vector<std::string> textesURL(id tableau);   // absoluteString de chaque NSURL
// Ce que NSLog a écrit au journal du système depuis la remise à zéro, message composé.
std::vector<std::string> messagesNSLog();

// performSelectorOnMainThread: en attente de la boucle principale.
std::size_t livraisonsEnAttente();
// Les dépôts faits depuis la remise à zéro, livrés ou non : attendre qu’un fil ait déposé
// sans se soucier de savoir si la boucle l’a déjà livré.
std::size_t depots();
bool livrer();            // une livraison, sur le fil principal ; faux s’il n’y en a pas
std::size_t livrerTout(); // jusqu’à ce que la file soit vide, dépôts en cours de route compris
// Attend qu’une livraison soit déposée (d’un autre fil) ; borne contre les blocages.
bool attendreLivraison(std::chrono::milliseconds delai);

// performSelector:withObject:afterDelay: en attente, leurs délais (s) dans l’ordre des dépôts.
std::vector<double> delaisEnAttente();
std::size_t echoirDelais();  // les exécute toutes, la plus proche d’abord

void cheminPaquet(std::string chemin);  // NSBundle mainBundle bundlePath
// NSBundle mainBundle bundleIdentifier : nil (nullopt) au départ, comme l’exécutable nu ;
// gardé d’un test à l’autre (un réglage du processus, pas un état de la plateforme).
void identifiantPaquet(std::optional<std::string> identifiant);
bool paquetIdentifie();
void corbeille(std::string dossier);    // où trashItemAtURL: déplace
std::vector<std::string> misALaCorbeille();

}  // namespace sim
