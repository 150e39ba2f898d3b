#pragma once
#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace ixo {

// Texte de l'entrée de bureau qui lance l'exécutable donné, ou rien quand le chemin ne peut
// pas s'y écrire sans ambiguïté (relatif, UTF-8 invalide, caractère de contrôle, « % »).
std::optional<std::string> entreeBureau(const std::string& executable);

// Chemins de l'entrée et de l'icône sous un dossier de données (XDG_DATA_HOME).
std::string cheminEntreeBureau(const std::string& donnees);
std::string cheminIcone(const std::string& donnees);

// Écrit l'entrée et l'icône ; rend le texte de l'erreur, vide en cas de succès.
std::string installerEntree(const std::string& donnees, const std::string& executable);

// Vrai quand l'exécutable est celui que pose le paquet (ou une installation par CMake) :
// PRÉFIXE/bin/ixo, avec l'entrée de bureau du paquet sous PRÉFIXE/share/applications.
bool installeParPaquet(const std::string& executable);

// Au premier affichage de la fenêtre : propose une fois d'ajouter ixo au menu des
// applications, sauf quand ixo y est déjà ou tourne depuis son paquet. Un refus ou un échec pose « ne-pas-installer ». Rien n'attend la réponse.
void proposerInstallation(GtkWindow* parent);

}  // namespace ixo
