/*
 * Connects the web view to the application's dispatcher. A message posted by the page goes to
 * ixo::recevoirMessage, which acts back through the callbacks set on coquille_; these update etat,
 * record navigations and load documents. Host lookups share a locked table with the test, which
 * can hold them midway. HOME and the resolver belong to the whole process, so two live instances
 * would disturb each other.
 */
#include "tests/page/natif.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/accueil.h"
#include "common/config.h"
#include "common/jeton.h"

namespace banc {

// HOME must point to the new directory before any settings are read or written. The environment
// changes outlast the object.
Natif::Natif(Vue& vue, std::string page) : vue_(vue), page_(std::move(page)) {
  gchar* dossier = g_dir_make_tmp("ixo-page-XXXXXX", nullptr);
  EXPECT_NE(dossier, nullptr);
  home_ = dossier ? dossier : "";
  g_free(dossier);
  setenv("HOME", home_.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  ixo::poserReglages(nullptr);

  // Le résolveur vit aussi longtemps que le dernier fil de vérification qui le tient.
  resolveur_ = std::make_shared<Resolveur>();
  // The wait releases the mutex, so repondreHote() can still fill the table while lookups are
  // held. The table is read after waking, so such a late answer counts.
  ancien_ = ixo::remplacerResolveur([r = resolveur_](const std::string& hote) {
    std::unique_lock<std::mutex> l(r->verrou);
    r->reveil.wait(l, [&] { return !r->bloque; });
    const auto i = r->hotes.find(hote);
    return i == r->hotes.end() ? ixo::Resolution::introuvable : i->second;
  });

  coquille_.vue.evalJS = [this](const std::string& s) { vue_.evalJS(s); };
  coquille_.vue.afficherAccueil = [this] {
    etat.surAccueil = etat.documentAccueil = true;
    webkit_web_view_load_html(vue_.vue(), accueil().c_str(), nullptr);
  };
  coquille_.vue.naviguer = [this](const std::string& nom) {
    etat.surAccueil = etat.documentAccueil = false;
    etat.jetonAccueil.clear();
    navigations.push_back(nom);
    webkit_web_view_load_html(vue_.vue(), ("<p>instance " + nom + "</p>").c_str(), nullptr);
  };
  // The function moves to the heap because it runs later, when the main loop turns; the destroy
  // callback frees it once the source is removed.
  coquille_.systeme.surFilPrincipal = [](std::function<void()> f) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer d) {
          (*static_cast<std::function<void()>*>(d))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(f)), +[](gpointer d) { delete static_cast<std::function<void()>*>(d); });
  };
  // accueil() draws a new token each time, so one from an earlier home page no longer matches.
  coquille_.vue.accueilActuel = [this](const std::string& jeton) {
    return etat.surAccueil && etat.documentAccueil && jeton == etat.jetonAccueil;
  };
  coquille_.vue.etat = [this] { return etat; };
  coquille_.telechargements = ixo::Coquille::Telechargements{
      .revelerFichier = [](const std::string&) {},
      .oublierDernierFichier = [this] { etat.dernierFichier.clear(); },
      .annuler = [](std::uint64_t) {}};
  etat.surAccueil = etat.documentAccueil = true;
  // Comme sous Linux : tout arrive comme de la vue principale, dont le document validé est
  // celui de l'adresse de base du banc.
  vue_.recevoir = [this](const std::string& corps) {
    ixo::Expediteur e;
    e.origine = origine;
    ixo::recevoirMessage(coquille_, etat, e, corps);
  };
}

// Messages are cut off first, since their handler captures this; held lookups are then released,
// or their threads would wait forever.
Natif::~Natif() {
  vue_.recevoir = nullptr;
  debloquer();
  ixo::remplacerResolveur(ancien_);
  ixo::attendreEcritures();  // rien n'écrit plus dans le dossier qui s'en va
  std::error_code e;
  if (!home_.empty()) std::filesystem::remove_all(home_, e);
}


std::string Natif::accueil() {
  etat.jetonAccueil = ixo::nouveauJeton();
  return ixo::poserJeton(page_, etat.jetonAccueil);
}

void Natif::ecrireReglages(const std::string& texte) {
  const std::string dossier = ixo::dossierAppli();
  std::filesystem::create_directories(dossier);
  // The temporary stream closes at the end of this statement, so chargerConfig() reads a complete
  // file.
  std::ofstream(dossier + "/config.json", std::ios::binary) << texte;
  ixo::chargerConfig();
}

// Gives an empty string if the file does not exist.
std::string Natif::lireReglages() const {
  ixo::attendreEcritures();
  std::ifstream f(ixo::dossierAppli() + "/config.json", std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Natif::bloquer() {
  std::lock_guard<std::mutex> l(resolveur_->verrou);
  resolveur_->bloque = true;
}

void Natif::debloquer() {
  {
    std::lock_guard<std::mutex> l(resolveur_->verrou);
    resolveur_->bloque = false;
  }
  resolveur_->reveil.notify_all();
}

void Natif::repondreHote(const std::string& hote, ixo::Resolution r) {
  std::lock_guard<std::mutex> l(resolveur_->verrou);
  resolveur_->hotes[hote] = r;
}

}  // namespace banc
