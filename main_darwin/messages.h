#pragma once
// Les messages que les pages postent au gestionnaire « ixo », remis au répartiteur commun
// avec les opérations de la coquille.
#include <string>

#include "common/repartiteur.h"
#include "main_darwin/objc.h"

namespace ixo {

// Les opérations de la coquille macOS que le répartiteur peut demander.
const Coquille& coquille();

// Le fichier montré dans le Finder.
void revelerFichier(const std::string& chemin);

// message : le WKScriptMessage reçu par le délégué.
void recevoirScript(id message);

}  // namespace ixo
