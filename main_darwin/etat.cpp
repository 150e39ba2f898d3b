#include "main_darwin/etat.h"

namespace ixo {

id delegue = nil;

}  // namespace ixo
