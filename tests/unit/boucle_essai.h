#pragma once
// Une boucle principale pour les essais : le fil du test en est le fil principal. Les dépôts
// attendent dans une file ; les minuteurs échoient quand le test le dit (echoir), ou à leur
// heure quand il fait tourner la boucle en temps réel (tournerJusqua).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/boucle.h"
#include "common/nom.h"

namespace essai {

using namespace std::chrono_literals;

class BoucleEssai {
 public:
  // Partagé avec ce qui poste encore après la fin du test (un fil de vérification en retard).
  struct Etat {
    struct Minuteur {
      std::uint64_t numero;
      std::chrono::steady_clock::time_point quand;
      std::chrono::milliseconds delai;
      std::function<void()> tache;
    };
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<void()>> file;
    std::vector<Minuteur> minuteurs;
    std::uint64_t numero = 0;
    std::size_t depots = 0;
  };

  ixo::BouclePrincipale port() const {
    auto e = e_;
    return {
        [e](std::function<void()> tache) {
          std::lock_guard l(e->m);
          e->file.push_back(std::move(tache));
          ++e->depots;
          e->cv.notify_all();
        },
        [e](std::chrono::milliseconds delai, std::function<void()> tache) -> std::function<void()> {
          std::lock_guard l(e->m);
          const auto numero = ++e->numero;
          e->minuteurs.push_back({numero, std::chrono::steady_clock::now() + delai, delai, std::move(tache)});
          return [e, numero] {
            std::lock_guard l(e->m);
            std::erase_if(e->minuteurs, [&](const Etat::Minuteur& m) { return m.numero == numero; });
          };
        },
    };
  }

  // Attend au plus limite le prochain dépôt et l'exécute ; faux s'il n'en vient pas.
  bool executerProchaine(std::chrono::milliseconds limite = 20s) {
    std::function<void()> f;
    {
      std::unique_lock l(e_->m);
      if (!e_->cv.wait_for(l, limite, [&] { return !e_->file.empty(); })) return false;
      f = std::move(e_->file.front());
      e_->file.pop_front();
    }
    f();
    return true;
  }

  // Les minuteurs en attente échoient tous, dans l'ordre de leur délai ; rend leur nombre.
  std::size_t echoir() {
    std::vector<Etat::Minuteur> dus;
    {
      std::lock_guard l(e_->m);
      dus.swap(e_->minuteurs);
    }
    std::stable_sort(dus.begin(), dus.end(), [](const auto& a, const auto& b) { return a.delai < b.delai; });
    for (auto& m : dus) m.tache();
    return dus.size();
  }

  std::vector<std::chrono::milliseconds> delais() const {
    std::lock_guard l(e_->m);
    std::vector<std::chrono::milliseconds> d;
    for (const auto& m : e_->minuteurs) d.push_back(m.delai);
    return d;
  }

  std::size_t depots() const {
    std::lock_guard l(e_->m);
    return e_->depots;
  }

  std::size_t enFile() const {
    std::lock_guard l(e_->m);
    return e_->file.size();
  }

  // Temps réel : chaque dépôt dès qu'il arrive, chaque minuteur à son heure, jusqu'à ce que
  // fini() soit vrai (vrai rendu) ou que limite passe (faux).
  bool tournerJusqua(const std::function<bool()>& fini, std::chrono::milliseconds limite) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (!fini()) {
      std::function<void()> f;
      {
        std::unique_lock l(e_->m);
        const auto maintenant = std::chrono::steady_clock::now();
        if (maintenant >= fin) return false;
        auto prochain = fin;
        for (const auto& m : e_->minuteurs) prochain = std::min(prochain, m.quand);
        e_->cv.wait_until(l, prochain, [&] { return !e_->file.empty(); });
        if (!e_->file.empty()) {
          f = std::move(e_->file.front());
          e_->file.pop_front();
        } else {
          const auto du = std::min_element(e_->minuteurs.begin(), e_->minuteurs.end(),
                                           [](const auto& a, const auto& b) { return a.quand < b.quand; });
          if (du != e_->minuteurs.end() && du->quand <= std::chrono::steady_clock::now()) {
            f = std::move(du->tache);
            e_->minuteurs.erase(du);
          }
        }
      }
      if (f) f();
    }
    return true;
  }

 private:
  std::shared_ptr<Etat> e_ = std::make_shared<Etat>();
};

// verifier, puis la boucle tourne en temps réel jusqu'à son issue ; nullopt dans l'optional
// extérieur si rien n'est venu dans la limite.
inline std::optional<std::optional<ixo::Erreur>> verifierEnAttendant(
    const std::string& nom, std::chrono::steady_clock::duration echeance = ixo::delaiVerification,
    std::chrono::milliseconds limite = 20s) {
  BoucleEssai boucle;
  std::optional<std::optional<ixo::Erreur>> issue;
  int appels = 0;
  ixo::verifier(nom, boucle.port(), [&](std::optional<ixo::Erreur> e) {
    ++appels;
    issue = std::move(e);
  }, echeance);
  if (appels != 0) return std::nullopt;  // jamais depuis verifier
  boucle.tournerJusqua([&] { return issue.has_value(); }, limite);
  return issue;
}

}  // namespace essai
