#pragma once
// Ce qu’ixo-verifier demande au runtime, et que la coquille n’utilise pas : la méthode qu’une
// classe porte pour un sélecteur, sa superclasse, son nom, ce qu’un protocole déclare. Pris par
// leur nom dans le runtime.
#include <string>

#include "main_darwin/objc.h"

namespace ixo {

struct objc_method;
using Method = objc_method*;

struct DescriptionMethode {  // objc_method_description
  SEL nom;
  char* types;
};

struct Introspection {
  Method (*methodeInstance)(Class, SEL) = nullptr;  // class_getInstanceMethod
  Method (*methodeClasse)(Class, SEL) = nullptr;    // class_getClassMethod
  Class (*superclasse)(Class) = nullptr;            // class_getSuperclass
  const char* (*nomClasse)(Class) = nullptr;        // class_getName
  DescriptionMethode (*descriptionMethode)(Protocole, SEL, BOOL requise, BOOL instance) =
      nullptr;  // protocol_getMethodDescription
  std::string erreur;                               // vide quand tout est là
};
const Introspection& introspection();

// Nil pour une classe nil.
std::string nomDe(Class c);

}  // namespace ixo
