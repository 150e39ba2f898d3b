#pragma once
// Le runtime Objective-C vu du C++ : atteint par son chemin, sans en-tête du système.
// Chaque message part par objc_msgSend vu sous le prototype C exact de la méthode.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/erreur.h"
#include "main_darwin/geometrie.h"

namespace ixo {

struct objc_object;
struct objc_selector;
struct objc_protocol;

using id = objc_object*;
using Class = id;  // une classe reçoit des messages comme tout objet
using SEL = objc_selector*;
using Protocole = objc_protocol*;
using IMP = void (*)();
using NSInteger = long;  // long et non int64_t : sur macOS int64_t est long long
using NSUInteger = unsigned long;
// BOOL suit l’ABI de l’architecture, pas le système.
#if defined(__aarch64__)
using BOOL = bool;
#else
using BOOL = signed char;
#endif

inline constexpr id nil = nullptr;
inline constexpr BOOL YES = 1;
inline constexpr BOOL NO = 0;

// Charge le runtime (une fois) avec liaison immédiate et symboles globaux ; rien si déjà fait.
std::optional<Erreur> chargerRuntime();
// Charge un cadre d’application : ses classes entrent dans le runtime. L’erreur porte le
// texte du chargeur.
std::optional<Erreur> chargerBibliotheque(const char* chemin);

Class classe(const char* nom);          // nil pour un nom que le runtime ne connaît pas
Protocole protocole(const char* nom);   // idem

// Le seul accès aux sélecteurs : chaque nom est enregistré une fois, au premier envoi.
SEL sel(std::string_view nom);
// Jamais détruits : un fil détaché peut encore envoyer un message pendant exit.
extern std::map<std::string, SEL, std::less<>>& selecteurs;
extern std::mutex& verrouSel;

namespace detail {

template <class T>
inline constexpr bool argumentAdmis =
    std::is_same_v<T, id> || std::is_same_v<T, SEL> || std::is_same_v<T, BOOL> ||
    std::is_same_v<T, NSInteger> || std::is_same_v<T, NSUInteger> || std::is_same_v<T, double> ||
    std::is_same_v<T, NSPoint> || std::is_same_v<T, NSSize> || std::is_same_v<T, NSRect> ||
    std::is_same_v<T, const char*> || std::is_same_v<T, id*> || std::is_same_v<T, void*>;

template <class T>
inline constexpr bool resultatAdmis =
    std::is_void_v<T> || std::is_same_v<T, id> || std::is_same_v<T, BOOL> ||
    std::is_same_v<T, NSInteger> || std::is_same_v<T, NSUInteger> || std::is_same_v<T, double> ||
    std::is_same_v<T, const char*> || std::is_same_v<T, SEL>;

// Un nom de message écrit dans le code : autant de « : » que d’arguments, vérifié à la
// compilation, pour qu’un argument oublié ne décale pas les registres.
template <class... A>
struct NomMessage {
  const char* texte;
  consteval NomMessage(const char* nom) : texte(nom) {
    std::size_t n = 0;
    for (const char* p = nom; *p; ++p) n += *p == ':';
    if (n != sizeof...(A)) throw "le sélecteur n’a pas autant de « : » que d’arguments";
  }
};

IMP adresseEnvoi();  // objc_msgSend

}  // namespace detail

// msg<Résultat>(receveur, "nom:", arguments…) : le prototype C de la méthode est celui que
// donnent les types des arguments ; un entier nu ou un bool ne passe pas (NSInteger,
// NSUInteger, BOOL explicites).
template <class R = id, class... A>
R msg(id receveur, std::type_identity_t<detail::NomMessage<A...>> nom, A... arguments) {
  static_assert((detail::argumentAdmis<A> && ...),
                "argument : id, SEL, BOOL, NSInteger, NSUInteger, double, NSPoint, NSSize, "
                "NSRect, const char*, id* ou void* (contextInfo:)");
  static_assert(detail::resultatAdmis<R>,
                "résultat : void, id, BOOL, NSInteger, NSUInteger, double, const char* ou SEL");
  using Prototype = R (*)(id, SEL, A...);
  return reinterpret_cast<Prototype>(detail::adresseEnvoi())(receveur, sel(nom.texte), arguments...);
}

id nsStr(std::string_view texte);  // NSString autolibérée ; nil si Foundation la refuse
std::string texteDe(id chaine);    // copie des octets ; vide pour nil ou UTF8String nul
id nsURL(std::string_view texte);  // nil pour une adresse que Foundation refuse

template <class... A>
bool vrai(id receveur, std::type_identity_t<detail::NomMessage<A...>> nom, A... arguments) {
  return msg<BOOL>(receveur, nom, arguments...) != 0;
}

bool repond(id receveur, std::string_view nom);  // faux pour nil, sans rien envoyer

// Bloc reçu d’AppKit ou de WebKit (ABI des blocs) : isa, drapeaux, réservé, puis la
// fonction invoke, troisième mot, qui reçoit le bloc puis la valeur.
struct LitteralBloc {
  void* isa;
  std::int32_t drapeaux;
  std::int32_t reserve;
  IMP invoke;
  const void* descripteur;
};

// appelerBloc(bloc, valeur) pour un bloc void (^)(T) ; rien pour un bloc nul. Le type de
// la valeur est celui du bloc : id, BOOL ou NSInteger (décisions de WebKit), NSUInteger
// (options de présentation d’une notification).
template <class... A>
void appelerBloc(id bloc, A... valeurs) {
  static_assert(sizeof...(A) <= 1, "un bloc reçoit au plus une valeur");
  static_assert(((std::is_same_v<A, id> || std::is_same_v<A, BOOL> || std::is_same_v<A, NSInteger> ||
                  std::is_same_v<A, NSUInteger>) && ...),
                "valeur de bloc : id, BOOL, NSInteger ou NSUInteger");
  if (!bloc) return;
  auto* litteral = reinterpret_cast<LitteralBloc*>(bloc);
  reinterpret_cast<void (*)(id, A...)>(litteral->invoke)(bloc, valeurs...);
}

// Bloc sans capture que le programme dispose lui-même (ABI des blocs), global et signé,
// pour un rappel du système ; son isa (_NSConcreteGlobalBlock) se pose au chargement. La
// fonction invoke reçoit le bloc, puis les valeurs.
struct DescripteurBloc {
  unsigned long reserve;
  unsigned long taille;
  const char* signature;
};
template <class Invoke>
struct BlocGlobal {
  void* isa;
  std::int32_t drapeaux;
  std::int32_t reserve;
  Invoke invoke;
  const DescripteurBloc* descripteur;
};
inline constexpr std::int32_t drapeauxBlocGlobal = (1 << 28) | (1 << 30);  // BLOCK_IS_GLOBAL | BLOCK_HAS_SIGNATURE

// Une méthode d’une classe créée à l’exécution : son encodage vient du prototype de la
// fonction du programme, qui reçoit le receveur et le sélecteur d’abord.
struct Methode {
  const char* nom;
  IMP imp;
  std::string types;
  std::size_t arguments;
};

namespace detail {
template <class T>
constexpr const char* code() {
  if constexpr (std::is_void_v<T>) return "v";
  else if constexpr (std::is_same_v<T, id>) return "@";
  else if constexpr (std::is_same_v<T, SEL>) return ":";
  else if constexpr (std::is_same_v<T, BOOL>) return "B";
  else if constexpr (std::is_same_v<T, NSInteger>) return "q";
  else if constexpr (std::is_same_v<T, NSUInteger>) return "Q";
  else if constexpr (std::is_same_v<T, double>) return "d";
  else if constexpr (std::is_same_v<T, void*>) return "^v";
  else static_assert(sizeof(T) == 0, "type de méthode : void, id, SEL, BOOL, NSInteger, NSUInteger, double ou void*");
}
}  // namespace detail

template <class R, class... A>
Methode methode(const char* nom, R (*fonction)(id, SEL, A...)) {
  std::string types = std::string(detail::code<R>()) + "@:";
  ((types += detail::code<A>()), ...);
  return {nom, reinterpret_cast<IMP>(fonction), std::move(types), sizeof...(A)};
}

// Lambda sans capture : convertie en fonction C.
template <class L>
Methode methode(const char* nom, L lambda) {
  return methode(nom, +lambda);
}

// Crée et enregistre une classe. Un protocole inconnu du runtime est laissé de côté ; une
// superclasse inconnue, un nom déjà pris ou une méthode refusée donnent une erreur.
Resultat<Class> creerClasse(const char* nom, const char* superclasse,
                            const std::vector<const char*>& protocoles,
                            const std::vector<Methode>& methodes);

}  // namespace ixo
