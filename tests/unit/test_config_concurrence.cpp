#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "common/config.h"
#include "test_config_outils.h"

namespace {

// Plusieurs fils à la fois sur verrouConfig : chaque écriture est un enregistrement cohérent,
// et une erreur en attente n'est remise qu'une fois.
TEST(ConfigConcurrence, VerrouMartele) {
  essai::Environnement env;
  constexpr int tours = 60;
  const std::vector<std::string> noms{"a", "b", "c", "d", "e", "f", "g", "h"};

  ixo::memoriser("depart");
  std::vector<std::thread> fils;
  std::vector<std::vector<std::string>> remises(3);
  for (int f = 0; f < 3; ++f) {
    fils.emplace_back([&, f] {
      for (int i = 0; i < tours; ++i) {
        ixo::memoriser(noms[(f * 3 + i) % noms.size()]);
        if (i % 4 == 0) ixo::oublier(noms[(f + i) % noms.size()]);
      }
    });
    fils.emplace_back([&, f] {
      for (int i = 0; i < tours; ++i) ixo::signalerErreur("message " + std::to_string(f) + "-" + std::to_string(i));
    });
    fils.emplace_back([&, f] {
      for (int i = 0; i < tours * 2; ++i) {
        const auto c = ixo::lireConfig();
        if (!c.erreur.empty()) remises[f].push_back(c.erreur);
        ASSERT_TRUE(c.recentes);
        EXPECT_LE(c.recentes->size(), 6u);
        EXPECT_EQ(std::set(c.recentes->begin(), c.recentes->end()).size(), c.recentes->size());
        if (!c.derniere.empty()) {
          EXPECT_EQ(c.recentes->front(), c.derniere);
        }
      }
    });
  }
  for (auto& t : fils) t.join();

  // Chaque message n'a été remis qu'une fois, quel que soit le lecteur.
  std::multiset<std::string> toutes;
  for (const auto& r : remises) toutes.insert(r.begin(), r.end());
  for (const auto& m : toutes) EXPECT_EQ(toutes.count(m), 1u) << m;

  // La dernière écriture est celle de l'état final.
  auto final = ixo::lireConfig();
  final.erreur.clear();
  EXPECT_EQ(essai::lire(env.fichierConfig()), ixo::encoderConfig(final));
}

}  // namespace
