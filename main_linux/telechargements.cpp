#include "main_linux/telechargements.h"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/dossiers.h"
#include "common/liste_telechargements.h"
#include "common/pont.h"
#include "common/progression.h"
#include "common/telechargement.h"
#include "main_linux/avis.h"
#include "main_linux/attention.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/menus.h"
#include "main_linux/origines.h"

namespace ixo {

namespace {

// Le bouton de la notice, dit comme sur un bureau Linux.
constexpr std::string_view actionNoticeLinux = "Afficher dans le dossier";

std::string dossierTelechargements() {
  if (const char* d = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); d && *d) return d;
  std::string maison = dossierPersonnel();
  if (maison.empty()) maison = g_get_home_dir();
  return joindreChemin(maison, "Downloads");
}

gboolean destination_cb(WebKitDownload* d, const char* suggestion, gpointer) {
  // Deux téléchargements du même nom avant que l'un n'existe sur disque : le second ne
  // doit pas recevoir le même chemin (WebKit refuserait d'écraser et il échouerait).
  std::vector<std::string> pris;
  for (const auto& [autre, t] : telechargements)
    if (autre != d && !t.chemin.empty()) pris.push_back(t.chemin);
  // WebKitGTK écrit d'abord sous « <nom>.wkdownload » : le nom doit tenir avec ce suffixe.
  const std::string chemin = cheminTelechargement(dossierTelechargements(), suggestion ? suggestion : "", pris,
                                                  longueurNomPour(suffixeTemporaireWebKitGTK));
  telechargements[d].chemin = chemin;
  webkit_download_set_destination(d, chemin.c_str());
  listeTelechargements().commencer(telechargements[d].numero, chemin);
  rafraichirMenuTelechargements();
  return TRUE;
}

// Au plus une mise à jour de la notice tous les dixièmes de seconde, et seulement quand
// son texte change.
constexpr gint64 intervalleProgression = 100 * 1000;

void donnees_cb(WebKitDownload* d, guint64, gpointer) {
  auto it = telechargements.find(d);
  if (it == telechargements.end() || it->second.chemin.empty() || it->second.annule) return;
  Telechargement& t = it->second;
  WebKitURIResponse* reponse = webkit_download_get_response(d);
  const auto total = reponse ? static_cast<std::int64_t>(webkit_uri_response_get_content_length(reponse)) : 0;
  const auto recus = static_cast<std::int64_t>(webkit_download_get_received_data_length(d));
  std::string avancement = texteProgression(recus, total);
  const gint64 maintenant = g_get_monotonic_time();
  if (avancement == t.avancement || (t.montre && maintenant - t.montre < intervalleProgression)) return;
  t.avancement = std::move(avancement);
  t.montre = maintenant;
  // Dans la page de l'instance seulement : ailleurs, le nom et l'avancement d'un fichier de
  // l'utilisateur ne regardent pas la page, la fenêtre le dit elle-même.
  if (documentInstance()) return evalJS(scriptNoticeProgression(t.numero, nomDeChemin(t.chemin), t.avancement));
  const std::uint64_t numero = t.numero;
  montrerAvis({std::string(titreNoticeProgression), std::string(nomDeChemin(t.chemin)) + " — " + t.avancement,
               std::string(actionAnnulerTelechargement), [numero] { annulerTelechargement(numero); }, numero, true});
}

// Ce que WebKit a pu laisser du fichier : seulement un fichier ordinaire au chemin que nous
// avons choisi pour ce téléchargement.
void retirerPartiel(const std::string& chemin) {
  GStatBuf etat;
  if (!chemin.empty() && g_lstat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode)) g_unlink(chemin.c_str());
}

void echec_cb(WebKitDownload* d, GError* erreur, gpointer) {
  telechargements[d].echoue = true;
  if (telechargements[d].annule) return;  // l'utilisateur le sait : pas d'avis d'échec
  // Même venu d'une fenêtre surgissante, l'avis s'affiche dans la vue principale.
  const std::string raison = erreur && erreur->message ? erreur->message : "";
  retirerAvis(telechargements[d].numero);
  if (documentInstance()) return evalJS(scriptNoticeEchec(titreNoticeEchec, raison));
  montrerAvis({std::string(titreNoticeEchec), raison});
}

void fini_cb(WebKitDownload* d, gpointer) {
  auto it = telechargements.find(d);
  if (it == telechargements.end()) return;
  const Telechargement t = it->second;
  telechargements.erase(it);
  listeTelechargements().finir(t.numero, t.annule  ? EtatTelechargement::annule
                                         : t.echoue ? EtatTelechargement::echoue
                                                    : EtatTelechargement::termine);
  rafraichirMenuTelechargements();
  if (t.annule) {
    retirerPartiel(t.chemin);
    retirerAvis(t.numero);
    if (documentInstance()) evalJS(scriptRetirerProgression(t.numero));
    return;
  }
  if (t.echoue || t.chemin.empty()) return;  // « finished » suit aussi un échec
  etatPrincipal().dernierFichier(t.chemin);
  retirerAvis(t.numero);
  if (documentInstance()) {
    evalJS(scriptNoticeSucces(titreNoticeSucces, nomDeChemin(t.chemin), actionNoticeLinux));
  } else {
    montrerAvis({std::string(titreNoticeSucces), std::string(nomDeChemin(t.chemin)), std::string(actionNoticeLinux),
                 [chemin = t.chemin] {
                   revelerFichier(chemin);
                   if (etatPrincipal().dernierFichier() == chemin) etatPrincipal().oublierDernierFichier();
                 }});
  }
  demanderAttention();
}

void commence_cb(WebKitNetworkSession*, WebKitDownload* d, gpointer) {
  static std::uint64_t prochainNumero = 1;
  telechargements[d] = {};
  telechargements[d].numero = prochainNumero++;
  g_signal_connect(d, "decide-destination", G_CALLBACK(destination_cb), nullptr);
  g_signal_connect(d, "received-data", G_CALLBACK(donnees_cb), nullptr);
  g_signal_connect(d, "failed", G_CALLBACK(echec_cb), nullptr);
  g_signal_connect(d, "finished", G_CALLBACK(fini_cb), nullptr);
}

void ouvrirDossier(const std::string& chemin) {
  g_autofree char* dossier = g_path_get_dirname(chemin.c_str());
  g_autofree char* uri = g_filename_to_uri(dossier, nullptr, nullptr);
  if (uri) ouvrirNavigateur(uri);
}

void montre_cb(GObject* bus, GAsyncResult* resultat, gpointer donnees) {
  auto* chemin = static_cast<std::string*>(donnees);
  g_autoptr(GError) erreur = nullptr;
  g_autoptr(GVariant) r = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), resultat, &erreur);
  // Pas de gestionnaire de fichiers sur le bus : on ouvre au moins le dossier.
  if (!r) ouvrirDossier(*chemin);
  delete chemin;
}

}  // namespace

void connecterTelechargements(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(commence_cb), nullptr);
}

void annulerTelechargement(std::uint64_t numero) {
  for (auto& [d, t] : telechargements)
    // Seulement un téléchargement en cours dont la notice a été montrée.
    if (t.numero == numero && !t.avancement.empty() && !t.annule && !t.echoue) {
      t.annule = true;
      webkit_download_cancel(d);
      return;
    }
}

void revelerFichier(const std::string& chemin) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  g_autofree char* uri = g_filename_to_uri(chemin.c_str(), nullptr, nullptr);
  if (!bus || !uri) {
    ouvrirDossier(chemin);
    return;
  }
  GVariantBuilder fichiers;
  g_variant_builder_init(&fichiers, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&fichiers, "s", uri);
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &fichiers, ""),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, montre_cb, new std::string(chemin));
}

}  // namespace ixo
