#pragma once
// Les utilisateurs d'ixo sont en français : GTK y pose la locale, et la virgule devient le
// séparateur décimal de snprintf et de strtod. Le temps d'un essai, la locale du processus
// est fr_FR.UTF-8 (que outils/installer.sh crée), puis elle revient.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace essai {

class EnFrancais : public ::testing::Test {
 protected:
  void SetUp() override {
    avant_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr)
        << "locale fr_FR.UTF-8 absente : bash outils/installer.sh la crée";
    char temoin[16];
    std::snprintf(temoin, sizeof temoin, "%g", 1.5);
    ASSERT_EQ(std::string(temoin), "1,5") << "la locale ne change pas le séparateur décimal";
  }
  void TearDown() override { std::setlocale(LC_ALL, avant_.c_str()); }

 private:
  std::string avant_;
};

}  // namespace essai
