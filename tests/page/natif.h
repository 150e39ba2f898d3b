#pragma once
// Le côté natif que joue le banc : le vrai répartiteur de common/ et les vrais réglages,
// dans un HOME temporaire, avec un résolveur de table à la place du DNS.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/repartiteur.h"
#include "common/nom.h"
#include "tests/page/banc.h"

namespace banc {

class Natif {
 public:
  // Les hôtes absents de la table sont introuvables.
  struct Resolveur {
    std::mutex verrou;
    std::condition_variable reveil;
    bool bloque = false;
    std::map<std::string, ixo::Resolution> hotes;
  };

  Natif(Vue& vue, std::string page);
  ~Natif();
  Natif(const Natif&) = delete;
  Natif& operator=(const Natif&) = delete;

  // La page d'accueil avec un jeton neuf, que le natif attend désormais d'elle.
  std::string accueil();

  // Écrit config.json puis relit les réglages comme au démarrage.
  void ecrireReglages(const std::string& texte);
  std::string lireReglages() const;

  // Le résolveur retient ses réponses jusqu'à debloquer().
  void bloquer();
  void debloquer();
  void repondreHote(const std::string& hote, ixo::Resolution r);

  ixo::EtatVue etat;
  ixo::Origine origine;  // celle du document qui poste, telle que la coquille la verrait
  std::vector<std::string> navigations;

 private:
  Vue& vue_;
  std::string page_;
  std::string home_;
  std::shared_ptr<Resolveur> resolveur_;
  ixo::Resolveur ancien_;
  ixo::Coquille coquille_;
};

}  // namespace banc
