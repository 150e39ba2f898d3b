#include "main_darwin/telechargements.h"

#include <cstdlib>
#include <vector>

#include "common/dossiers.h"
#include "common/pont.h"
#include "common/telechargement.h"
#include "main_darwin/etat.h"
#include "main_darwin/fenetres.h"

namespace ixo {
namespace {

constexpr NSUInteger demandeInformative = 10;  // NSInformationalRequest : un seul rebond

// Sans dossier personnel, le dossier temporaire, comme pour les réglages : jamais un
// chemin relatif au dossier courant.
std::string dossierTelechargements() {
  std::string base = dossierPersonnel();
  if (base.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && *tmp ? tmp : "/tmp";
  }
  return joindreChemin(base, "Downloads");
}

}  // namespace

void suivreTelechargement(id telechargement) { msg<void>(telechargement, "setDelegate:", delegue); }

void choisirDestination(id telechargement, id nomSuggere, id fin) {
  // Les noms déjà promis aux téléchargements en cours sont pris, même avant leur fichier.
  std::vector<std::string> pris;
  for (auto& [t, chemin] : telechargements)
    if (t != telechargement) pris.push_back(chemin);
  const std::string chemin = cheminTelechargement(dossierTelechargements(), texteDe(nomSuggere), pris);
  telechargements[telechargement] = chemin;
  appelerBloc(fin, msg<id>(classe("NSURL"), "fileURLWithPath:", nsStr(chemin)));
}

void telechargementFini(id telechargement) {
  auto it = telechargements.find(telechargement);
  // Sans destination connue, il n’y a pas de fichier à montrer.
  if (it == telechargements.end()) return;
  const std::string chemin = it->second;
  telechargements.erase(it);
  dernierFichier = chemin;
  // Toujours dans la vue principale, même pour un téléchargement venu d’une fenêtre surgissante.
  evalJS(scriptNoticeSucces(titreNoticeSucces, nomDeChemin(chemin), actionNoticeSucces));
  msg<NSInteger>(appli, "requestUserAttention:", demandeInformative);
}

void telechargementEchoue(id telechargement, id erreur) {
  telechargements.erase(telechargement);
  evalJS(scriptNoticeEchec(titreNoticeEchec, texteDe(msg<id>(erreur, "localizedDescription"))));
}

}  // namespace ixo
