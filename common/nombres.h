#pragma once
// Les nombres de nos fichiers, messages et scripts : toujours le point décimal, quelle que
// soit la locale que GTK pose pour le reste du programme (virgule en français).
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

#include <optional>
#include <string>
#include <string_view>

namespace ixo {

// Le temps de sa vie, le fil courant écrit et lit les nombres en locale C (snprintf, strtod,
// le lecteur JSON qui s'appuie sur eux) ; la locale d'avant revient ensuite. Les autres fils
// ne sont pas touchés.
class NombresC {
 public:
  NombresC();
  ~NombresC();
  NombresC(const NombresC&) = delete;
  NombresC& operator=(const NombresC&) = delete;

 private:
  locale_t avant_;
};

// Le texte le plus court qui se relit en exactement le même double (« 1.2 », « 0.75 »,
// « 3 ») ; un nombre non fini n'a pas de texte JSON : vide.
std::string texteDecimal(double valeur);

// Un nombre décimal écrit en entier avec un point (« -1.5e3 »), sans espace autour ; rien
// pour tout autre texte. Au-delà de la portée d'un double : l'infini du même signe.
std::optional<double> lireDecimal(std::string_view texte);

}  // namespace ixo
