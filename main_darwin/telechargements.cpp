#include "main_darwin/telechargements.h"

#include <dlfcn.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/dossiers.h"
#include "common/liste_telechargements.h"
#include "common/pont.h"
#include "common/progression.h"
#include "common/telechargement.h"
#include "main_darwin/dock.h"
#include "main_darwin/avis.h"
#include "main_darwin/etat.h"
#include "main_darwin/origines.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/menus.h"
#include "main_darwin/messages.h"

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

// Ce que la notice de la page sait d’un téléchargement en cours.
struct Suivi {
  std::uint64_t numero = 0;
  std::string avancement;  // le dernier texte montré, vide tant que rien n’est annoncé
  bool annule = false;
  id finder = nil;  // la progression publiée sur le fichier, tenue jusqu’à la fin
};
std::map<id, Suivi> suivis;
std::uint64_t prochainNumero = 1;
id minuteur = nil;  // relève les progressions tant qu’un téléchargement court

// Sur le fil principal, à intervalle : WKDownload.progress se lit ici plutôt que par
// observation (ses notifications peuvent venir d’un autre fil).
constexpr double intervalleProgression = 0.25;

// L’icône du Dock porte l’avancement, comme pour les téléchargements du système ; posée
// seulement quand elle change.
void poserBadge(const std::string& texte) { etiquetteDockTelechargements(texte); }

void arreterMinuteurSiPlusRien() {
  if (suivis.empty()) poserBadge("");
  if (!minuteur || !suivis.empty()) return;
  msg<void>(minuteur, "invalidate");
  minuteur = nil;
}

// Une constante NSString de Foundation, par son nom ; nil si le système ne l’a pas.
id constanteFoundation(const char* nom) {
  auto* adresse = static_cast<id*>(dlsym(RTLD_DEFAULT, nom));
  return adresse ? *adresse : nil;
}

// Le Finder montre l’avancement sur le fichier lui-même (et sa croix l’annule), comme
// pour les téléchargements des applications du système.
id publierPourLeFinder(const std::string& chemin) {
  id genre = constanteFoundation("NSProgressKindFile");
  id operation = constanteFoundation("NSProgressFileOperationKindDownloading");
  id classeProgres = classe("NSProgress");
  if (!genre || !operation || !classeProgres) return nil;
  id p = msg<id>(classeProgres, "alloc");
  p = msg<id>(p, "initWithParent:userInfo:", id{nil}, id{nil});
  if (!p) return nil;
  // fileURL et fileOperationKind manquent aux systèmes plus anciens.
  if (!repond(p, "setFileURL:") || !repond(p, "setFileOperationKind:")) {
    msg<void>(p, "release");
    return nil;
  }
  msg<void>(p, "setKind:", genre);
  msg<void>(p, "setFileOperationKind:", operation);
  msg<void>(p, "setFileURL:", msg<id>(classe("NSURL"), "fileURLWithPath:", nsStr(chemin)));
  msg<void>(p, "setTotalUnitCount:", NSInteger{-1});
  msg<void>(p, "publish");
  return p;
}

void retirerDuFinder(id p) {
  if (!p) return;
  msg<void>(p, "unpublish");
  msg<void>(p, "release");
}

// Dans les modes communs de la boucle : l’avancement continue pendant qu’un menu ou une
// boîte modale est ouvert, où le mode ordinaire s’arrête.
void demarrerMinuteur() {
  id modes = constanteFoundation("NSRunLoopCommonModes");
  id boucle = msg<id>(classe("NSRunLoop"), "mainRunLoop");
  if (!modes || !boucle) {
    minuteur = msg<id>(classe("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:",
                       intervalleProgression, delegue, sel("ixoProgres:"), nil, YES);
    return;
  }
  minuteur = msg<id>(classe("NSTimer"), "timerWithTimeInterval:target:selector:userInfo:repeats:",
                     intervalleProgression, delegue, sel("ixoProgres:"), nil, YES);
  msg<void>(boucle, "addTimer:forMode:", minuteur, modes);
}

void oublierSuivi(id telechargement) {
  if (auto s = suivis.find(telechargement); s != suivis.end()) retirerDuFinder(s->second.finder);
  suivis.erase(telechargement);
  arreterMinuteurSiPlusRien();
}

// Ce que WebKit a pu laisser : seulement un fichier ordinaire au chemin choisi pour lui.
void retirerPartiel(const std::string& chemin) {
  struct stat etat;
  if (!chemin.empty() && ::lstat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode)) ::unlink(chemin.c_str());
}

void finirDansLaListe(id telechargement, EtatTelechargement etat) {
  const auto suivi = suivis.find(telechargement);
  if (suivi == suivis.end()) return;
  listeTelechargements().finir(suivi->second.numero, etat);
  rafraichirMenuTelechargements();
}

}  // namespace

void afficherTelechargement(NSInteger numero) {
  if (numero <= 0) return;
  if (auto chemin = listeTelechargements().aReveler(static_cast<std::uint64_t>(numero))) revelerFichier(*chemin);
}

void releverProgressions() {
  std::vector<Avancement> enCours;
  for (auto& [t, suivi] : suivis) {
    auto chemin = telechargements.find(t);
    if (suivi.annule || chemin == telechargements.end() || !repond(t, "progress")) continue;
    id progres = msg<id>(t, "progress");
    if (!progres) continue;
    // int64_t sous les deux architectures 64 bits : le registre d’un NSInteger.
    const Avancement a{msg<NSInteger>(progres, "completedUnitCount"), msg<NSInteger>(progres, "totalUnitCount")};
    enCours.push_back(a);
    if (suivi.finder) {
      // La croix du Finder vaut « Annuler ».
      if (vrai(suivi.finder, "isCancelled")) {
        suivi.annule = true;
        msg<void>(t, "cancel:", nil);
        continue;
      }
      // int64_t se passe comme NSInteger : même largeur, même registre.
      msg<void>(suivi.finder, "setTotalUnitCount:", static_cast<NSInteger>(a.total));
      msg<void>(suivi.finder, "setCompletedUnitCount:", static_cast<NSInteger>(a.recus));
    }
    const std::string avancement = texteProgression(a.recus, a.total);
    if (avancement == suivi.avancement) continue;
    suivi.avancement = avancement;
    // Dans la page de l’instance seulement : ailleurs, le nom et l’avancement d’un fichier de
    // l’utilisateur ne regardent pas la page, la fenêtre le dit elle-même.
    if (documentInstance()) {
      evalJS(scriptNoticeProgression(suivi.numero, nomDeChemin(chemin->second), avancement));
      continue;
    }
    const std::uint64_t numero = suivi.numero;
    montrerAvis({std::string(titreNoticeProgression), std::string(nomDeChemin(chemin->second)) + " — " + avancement,
                 std::string(actionAnnulerTelechargement), [numero] { annulerTelechargement(numero); }, numero, true});
  }
  poserBadge(texteBadgeDock(enCours));
}

void annulerTelechargement(std::uint64_t numero) {
  for (auto& [t, suivi] : suivis)
    // Seulement un téléchargement en cours dont la notice a été montrée.
    if (suivi.numero == numero && !suivi.avancement.empty() && !suivi.annule) {
      suivi.annule = true;
      msg<void>(t, "cancel:", nil);
      return;
    }
}

void oublierTelechargements() {
  telechargements.clear();
  for (auto& [t, suivi] : suivis) retirerDuFinder(suivi.finder);
  suivis.clear();
  arreterMinuteurSiPlusRien();
}

void suivreTelechargement(id telechargement) { msg<void>(telechargement, "setDelegate:", delegue); }

void choisirDestination(id telechargement, id nomSuggere, id fin) {
  // Les noms déjà promis aux téléchargements en cours sont pris, même avant leur fichier.
  std::vector<std::string> pris;
  for (auto& [t, chemin] : telechargements)
    if (t != telechargement) pris.push_back(chemin);
  // WKDownload écrit à la destination même, sans nom temporaire à côté.
  const std::string chemin =
      cheminTelechargement(dossierTelechargements(), texteDe(nomSuggere), pris, longueurNomPour(""));
  telechargements[telechargement] = chemin;
  suivis[telechargement].numero = prochainNumero++;
  suivis[telechargement].finder = publierPourLeFinder(chemin);
  listeTelechargements().commencer(suivis[telechargement].numero, chemin);
  rafraichirMenuTelechargements();
  if (!minuteur) demarrerMinuteur();
  appelerBloc(fin, msg<id>(classe("NSURL"), "fileURLWithPath:", nsStr(chemin)));
}

void telechargementFini(id telechargement) {
  auto it = telechargements.find(telechargement);
  // Sans destination connue, il n’y a pas de fichier à montrer.
  if (it == telechargements.end()) return;
  const std::string chemin = it->second;
  const std::uint64_t numero = suivis.count(telechargement) ? suivis[telechargement].numero : 0;
  telechargements.erase(it);
  finirDansLaListe(telechargement, EtatTelechargement::termine);
  oublierSuivi(telechargement);
  etatPrincipal().dernierFichier(chemin);
  retirerAvis(numero);
  // Toujours dans la fenêtre principale, même pour un téléchargement venu d’une fenêtre
  // surgissante ; dans la page seulement si c’est celle de l’instance.
  if (documentInstance()) {
    evalJS(scriptNoticeSucces(titreNoticeSucces, nomDeChemin(chemin), actionNoticeSucces));
  } else {
    montrerAvis({std::string(titreNoticeSucces), std::string(nomDeChemin(chemin)), std::string(actionNoticeSucces),
                 [chemin] {
                   revelerFichier(chemin);
                   if (etatPrincipal().dernierFichier() == chemin) etatPrincipal().oublierDernierFichier();
                 }});
  }
  msg<NSInteger>(appli, "requestUserAttention:", demandeInformative);
}

void telechargementEchoue(id telechargement, id erreur) {
  const auto suivi = suivis.find(telechargement);
  if (suivi != suivis.end() && suivi->second.annule) {
    // L’utilisateur l’a voulu : pas d’avis d’échec, et rien ne reste du fichier.
    const std::uint64_t numero = suivi->second.numero;
    if (auto it = telechargements.find(telechargement); it != telechargements.end()) retirerPartiel(it->second);
    telechargements.erase(telechargement);
    finirDansLaListe(telechargement, EtatTelechargement::annule);
    oublierSuivi(telechargement);
    retirerAvis(numero);
    if (documentInstance()) evalJS(scriptRetirerProgression(numero));
    return;
  }
  if (suivi != suivis.end()) retirerAvis(suivi->second.numero);
  telechargements.erase(telechargement);
  finirDansLaListe(telechargement, EtatTelechargement::echoue);
  oublierSuivi(telechargement);
  const std::string raison = texteDe(msg<id>(erreur, "localizedDescription"));
  if (documentInstance()) return evalJS(scriptNoticeEchec(titreNoticeEchec, raison));
  montrerAvis({std::string(titreNoticeEchec), raison});
}

}  // namespace ixo
