#include "tests/page/natif.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/config.h"
#include "common/domaine.h"
#include "common/pont.h"

namespace banc {

Natif::Natif(Vue& vue, std::string page) : vue_(vue), page_(std::move(page)) {
  gchar* dossier = g_dir_make_tmp("ixo-page-XXXXXX", nullptr);
  EXPECT_NE(dossier, nullptr);
  home_ = dossier ? dossier : "";
  g_free(dossier);
  setenv("HOME", home_.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  {
    std::lock_guard<std::mutex> l(ixo::verrouConfig);
    ixo::cfg = ixo::config{};
  }

  // Le résolveur vit aussi longtemps que le dernier fil de vérification qui le tient.
  resolveur_ = std::make_shared<Resolveur>();
  ancien_ = ixo::remplacerResolveur([r = resolveur_](const std::string& hote) {
    std::unique_lock<std::mutex> l(r->verrou);
    r->reveil.wait(l, [&] { return !r->bloque; });
    const auto i = r->hotes.find(hote);
    return i == r->hotes.end() ? ixo::Resolution::introuvable : i->second;
  });

  coquille_.evalJS = [this](const std::string& s) { vue_.evalJS(s); };
  coquille_.afficherAccueil = [this] {
    etat.surAccueil = etat.documentAccueil = true;
    webkit_web_view_load_html(vue_.vue(), page_.c_str(), nullptr);
  };
  coquille_.naviguer = [this](const std::string& nom) {
    etat.surAccueil = etat.documentAccueil = false;
    navigations.push_back(nom);
    webkit_web_view_load_html(vue_.vue(), ("<p>instance " + nom + "</p>").c_str(), nullptr);
  };
  coquille_.surFilPrincipal = [](std::function<void()> f) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer d) {
          (*static_cast<std::function<void()>*>(d))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(f)), +[](gpointer d) { delete static_cast<std::function<void()>*>(d); });
  };
  coquille_.revelerFichier = [](const std::string&) {};
  etat.surAccueil = etat.documentAccueil = true;
  vue_.recevoir = [this](const std::string& corps) { repartir(corps); };
}

Natif::~Natif() {
  vue_.recevoir = nullptr;
  debloquer();
  ixo::remplacerResolveur(ancien_);
  std::error_code e;
  if (!home_.empty()) std::filesystem::remove_all(home_, e);
}

#ifdef IXO_BANC_REPARTITEUR
void Natif::repartir(const std::string& corps) { ixo::recevoirMessage(coquille_, etat, corps); }
#else
// En attendant le répartiteur de common/ : le même chemin, avec les vraies fonctions des
// réglages et des noms, la vérification sur un fil et le retour par la boucle principale.
void Natif::repartir(const std::string& corps) {
  const auto m = ixo::decoderMessage(corps);
  if (!m) return;
  const auto& c = coquille_;
  if (m->Method == "config" && etat.surAccueil) {
    ixo::repondreJS(c.evalJS, m->ID, true, ixo::lireConfig());
  } else if (m->Method == "oublier" && etat.surAccueil) {
    ixo::repondreJS(c.evalJS, m->ID, true, ixo::oublier(ixo::param(*m, 0)));
  } else if (m->Method == "changer") {
    c.afficherAccueil();
  } else if (m->Method == "ouvrir" && etat.surAccueil) {
    std::thread([c, id = m->ID, nom = ixo::param(*m, 0)] {
      std::optional<ixo::Erreur> erreur;
      std::string normalise;
      if (auto r = ixo::normaliser(nom)) {
        normalise = r.valeur();
        erreur = ixo::verifier(normalise);
      } else {
        erreur = r.erreur();
      }
      c.surFilPrincipal([c, id, erreur, normalise] {
        if (erreur) return ixo::repondreJS(c.evalJS, id, false, *erreur);
        ixo::memoriser(normalise);
        ixo::repondreJS(c.evalJS, id, true, normalise + "." + std::string(ixo::domaineService));
        c.naviguer(normalise);
      });
    }).detach();
  }
}
#endif

void Natif::ecrireReglages(const std::string& texte) {
  const std::string dossier = ixo::dossierAppli();
  std::filesystem::create_directories(dossier);
  std::ofstream(dossier + "/config.json", std::ios::binary) << texte;
  ixo::chargerConfig();
}

std::string Natif::lireReglages() const {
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
