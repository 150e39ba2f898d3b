/*
 * Grants one print dialog at a time: a granted request holds the slot until finie frees it and
 * stamps the time. The script turns window.print() into a native message.
 */
#include "common/impression.h"

namespace ixo {

bool LimiteImpression::autoriser(Horloge::time_point maintenant, bool parLaPage) {
  if (ouverte_) return false;
  // A page asking 2 s after the last close is refused; at exactly 3 s it passes.
  if (parLaPage && derniereFin_ && maintenant - *derniereFin_ < intervallePage) return false;
  ouverte_ = true;
  return true;
}

void LimiteImpression::finie(Horloge::time_point maintenant) {
  if (!ouverte_) return;
  ouverte_ = false;
  derniereFin_ = maintenant;
}

std::string scriptImpression() {
  return R"JS((function () {
  'use strict';
  var gestionnaire = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ixo;
  if (!gestionnaire) return;
  var envoyer = gestionnaire.postMessage;
  var appliquer = Reflect.apply;
  Object.defineProperty(window, 'print', {
    configurable: true,
    writable: true,
    value: function print() { appliquer(envoyer, gestionnaire, ['{"method":"imprimer"}']); }
  });
})();
)JS";
}

}  // namespace ixo
