#pragma once

namespace ixo {

// Disposés comme les structures d’AppKit du même nom, passés par valeur : des doubles
// dans l’ordre des champs, sans rien d’autre.
struct NSPoint {
  double X = 0;
  double Y = 0;
};

struct NSSize {
  double W = 0;
  double H = 0;
};

struct NSRect {
  NSPoint Origin;
  NSSize Size;
};

static_assert(sizeof(NSPoint) == 16 && sizeof(NSSize) == 16 && sizeof(NSRect) == 32);

}  // namespace ixo
