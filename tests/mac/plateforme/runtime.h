#pragma once
// Le runtime Objective-C simulé, tel que ses utilisateurs le voient : les types de base et
// les fonctions C qu’il exporte. Écrit d’après ce que la coquille attend, rien de plus.
#include <cstddef>
#include <cstdint>

namespace sim {

struct objc_class;
struct objc_selector;
struct Protocole;

// Tout objet commence par son isa.
struct objc_object {
  objc_class* isa;
};

using id = objc_object*;
using Class = objc_class*;
using SEL = const objc_selector*;
using IMP = void (*)();
struct objc_method;
using Method = objc_method*;
// Comme chez Apple : un octet signé sur x86-64, le bool du C++ sur arm64.
#if defined(__aarch64__)
using BOOL = bool;
#else
using BOOL = signed char;
#endif
using NSInteger = long;
using NSUInteger = unsigned long;
using CGFloat = double;

inline constexpr BOOL YES = 1;
inline constexpr BOOL NO = 0;

struct CGPoint {
  CGFloat x;
  CGFloat y;
};
struct CGSize {
  CGFloat width;
  CGFloat height;
};
struct CGRect {
  CGPoint origin;
  CGSize size;
};
using NSPoint = CGPoint;
using NSSize = CGSize;
using NSRect = CGRect;

struct objc_method_description {
  SEL name;
  char* types;
};

extern "C" {
Class objc_getClass(const char* nom);
Protocole* objc_getProtocol(const char* nom);
SEL sel_registerName(const char* nom);
const char* sel_getName(SEL s);
// Vrai trampoline : registres d’arguments intacts, saut vers la méthode ; nil répond 0.
void objc_msgSend();
Class objc_allocateClassPair(Class superclasse, const char* nom, std::size_t extra);
void objc_disposeClassPair(Class c);
void objc_registerClassPair(Class c);
BOOL class_addMethod(Class c, SEL s, IMP imp, const char* types);
BOOL class_addProtocol(Class c, Protocole* p);
BOOL class_conformsToProtocol(Class c, Protocole* p);
BOOL class_respondsToSelector(Class c, SEL s);
const char* class_getName(Class c);
Class class_getSuperclass(Class c);
// La méthode que la classe (ou un ancêtre) a pour ce sélecteur ; la même pour une classe et
// l’ancêtre dont elle l’hérite.
Method class_getInstanceMethod(Class c, SEL s);
Method class_getClassMethod(Class c, SEL s);
Class object_getClass(id objet);
const char* protocol_getName(Protocole* p);
// La méthode que le protocole déclare pour ce sélecteur ({nil, nil} sinon) :
// https://developer.apple.com/documentation/objectivec/protocol_getmethoddescription(_:_:_:_:)
objc_method_description protocol_getMethodDescription(Protocole* p, SEL s, BOOL requise, BOOL instance);
}

}  // namespace sim
