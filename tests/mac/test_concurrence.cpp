// La file vers le fil principal et le cache des sélecteurs, pris de plusieurs fils.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "main_darwin/etat.h"
#include "main_darwin/file.h"
#include "main_darwin/objc.h"
#include "tests/mac/plateforme/banc.h"

namespace {

using ixo::id;
using ixo::msg;

// Comme le vrai délégué : ixoFile: vide la file.
id delegueDeTest() {
  // Created once and kept for the process, like the class behind it. Its one method drains the
  // whole queue, so a single delivery can run several tasks.
  static id d = [] {
    auto classe = ixo::creerClasse("DelegueDeFile", "NSObject", {},
                                   {ixo::methode("ixoFile:", [](id, ixo::SEL, id) { ixo::executerFile(); })});
    EXPECT_TRUE(classe.ok());
    return msg<id>(classe.valeur(), "new");
  }();
  return d;
}

// Vrai si un autre fil peut prendre le verrou à cet instant.
bool libre(std::mutex& m) {
  // The attempt needs its own thread because calling try_lock on a std::mutex that the calling
  // thread already holds is undefined. The join makes pris safe to read afterwards.
  bool pris = false;
  std::thread([&] {
    pris = m.try_lock();
    if (pris) m.unlock();
  }).join();
  return pris;
}

class File : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
    // surFilPrincipal posts its deliveries to this object, so it must be set before a test
    // deposits anything.
    ixo::delegue = delegueDeTest();
  }
};

TEST_F(File, DeuxDepotsUneLivraison) {
  std::vector<int> ordre;
  ixo::surFilPrincipal([&] { ordre.push_back(1); });
  ixo::surFilPrincipal([&] { ordre.push_back(2); });
  EXPECT_TRUE(ordre.empty());  // rien ne tourne avant la boucle
  // Deposits aren't merged: each one posts its own delivery, even though the first delivery will
  // run both tasks.
  ASSERT_EQ(sim::livraisonsEnAttente(), 2u);
  EXPECT_TRUE(sim::livrer());
  EXPECT_EQ(ordre, (std::vector<int>{1, 2}));
  EXPECT_TRUE(sim::livrer());  // la seconde livraison trouve la file vide
  EXPECT_EQ(ordre, (std::vector<int>{1, 2}));
  EXPECT_FALSE(sim::livrer());
}

TEST_F(File, LivraisonSansRien) {
  ixo::executerFile();
  std::lock_guard verrou(ixo::verrouFile);
  EXPECT_TRUE(ixo::fileAttente.empty());
}

TEST_F(File, UneTacheQuiEnDeposeUneAutre) {
  std::vector<std::string> ordre;
  ixo::surFilPrincipal([&] {
    // Deposited while the queue is being drained, this task waits for its own delivery. The
    // running drain doesn't pick it up, so a task that keeps depositing can't hold the main
    // thread.
    ixo::surFilPrincipal([&] { ordre.push_back("seconde"); });
    ordre.push_back("première");
  });
  sim::livrer();
  EXPECT_EQ(ordre, std::vector<std::string>{"première"});
  sim::livrer();
  EXPECT_EQ(ordre, (std::vector<std::string>{"première", "seconde"}));
}

TEST_F(File, DepotEnvoyeHorsDesVerrous) {
  std::vector<std::string> vus;
  sim::surMessage([&](const sim::Entree& e) {
    vus.push_back(e.texte());
    // The callback runs in the middle of the send. If the sender still held a lock here, a
    // receiver that needed it would block.
    EXPECT_TRUE(libre(ixo::verrouFile));
    EXPECT_TRUE(libre(ixo::verrouSel));
  });
  ixo::surFilPrincipal([] {});
  // The callback is removed before the queue is drained, so vus holds just the one message from
  // the deposit.
  sim::surMessage(nullptr);
  EXPECT_EQ(vus, std::vector<std::string>{
                     "-[DelegueDeFile performSelectorOnMainThread:withObject:waitUntilDone:] "
                     "@selector(ixoFile:), nil, NO"});
  sim::livrerTout();
}

TEST_F(File, DesDepotsDeNombreuxFilsNeSePerdentPas) {
  constexpr int fils = 8, parFil = 200;
  std::vector<std::vector<int>> vus(fils);
  // The latch holds the threads until all 8 have started, to make their deposits overlap.
  std::latch depart(fils);
  std::vector<std::thread> t;
  for (int f = 0; f < fils; ++f)
    t.emplace_back([&, f] {
      depart.arrive_and_wait();
      // No lock is needed around vus, because the tasks themselves run on the main thread, inside
      // livrer.
      for (int i = 0; i < parFil; ++i) ixo::surFilPrincipal([&vus, f, i] { vus[f].push_back(i); });
    });
  // Le fil principal livre pendant que les autres déposent.
  std::size_t livrees = 0;
  // This counts deliveries, not tasks: 8 × 200 = 1600 are expected, and many may find the queue
  // already emptied by an earlier one.
  while (livrees < fils * parFil) {
    if (sim::livrer())
      ++livrees;
    else
      ASSERT_TRUE(sim::attendreLivraison(std::chrono::seconds(10)));
  }
  for (auto& x : t) x.join();
  EXPECT_FALSE(sim::livrer());
  for (int f = 0; f < fils; ++f) {
    ASSERT_EQ(vus[f].size(), std::size_t{parFil}) << f;
    for (int i = 0; i < parFil; ++i) EXPECT_EQ(vus[f][i], i);  // l’ordre de chaque fil est gardé
  }
}

TEST_F(File, DeuxFilsPourUnNouveauNomObtiennentUnSelecteur) {
  for (int k = 0; k < 50; ++k) {
    // A new name for each round, since a name already in the cache would no longer exercise the
    // race.
    const std::string nom = "course" + std::to_string(k) + ":";
    ixo::SEL obtenus[2];
    std::latch depart(2);
    std::thread a([&] {
      depart.arrive_and_wait();
      obtenus[0] = ixo::sel(nom);
    });
    std::thread b([&] {
      depart.arrive_and_wait();
      obtenus[1] = ixo::sel(nom);
    });
    a.join();
    b.join();
    EXPECT_EQ(obtenus[0], obtenus[1]) << nom;
    // Equal results aren't enough: the runtime must also have been asked just once for this name,
    // even with both threads missing the cache.
    EXPECT_EQ(sim::enregistrements(nom), 1) << nom;
  }
}

}  // namespace
