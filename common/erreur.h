#pragma once
#include <string>
#include <utility>
#include <variant>

namespace ixo {

// Une erreur porte le texte français complet destiné à l'utilisateur, sans préfixe ni code.
struct Erreur {
  std::string message;
  // Un échec de connexion (ni un nom refusé, ni une instance inconnue) : le retour du réseau
  // peut le réparer.
  bool connexion = false;
  bool operator==(const Erreur&) const = default;
};

// Une valeur ou une erreur ; les échecs sont des valeurs, jamais des exceptions.
template <class T>
class Resultat {
 public:
  Resultat(T valeur) : etat_(std::move(valeur)) {}
  Resultat(Erreur erreur) : etat_(std::move(erreur)) {}

  bool ok() const { return etat_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& valeur() const { return std::get<0>(etat_); }
  const Erreur& erreur() const { return std::get<1>(etat_); }

 private:
  std::variant<T, Erreur> etat_;
};

}  // namespace ixo
