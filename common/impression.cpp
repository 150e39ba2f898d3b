#include "common/impression.h"

namespace ixo {

bool LimiteImpression::autoriser(Horloge::time_point maintenant, Demandeur qui, std::uint64_t document,
                                 bool geste) {
  if (ouverte_) return false;
  if (qui != Demandeur::utilisateur) {
    // Une publicité ou un contenu tiers n'ouvre pas de boîte sans qu'on ait touché la page.
    if (qui == Demandeur::autreCadre && !geste) return false;
    if (derniereFin_ && maintenant - *derniereFin_ < intervallePage) return false;
    if (auto it = refus_.find(document); it != refus_.end() && it->second >= refusParDocumentMax) return false;
    demandeePar_ = document;
  } else {
    demandeePar_.reset();
  }
  ouverte_ = true;
  return true;
}

void LimiteImpression::finie(Horloge::time_point maintenant, bool imprimee) {
  if (!ouverte_) return;
  ouverte_ = false;
  derniereFin_ = maintenant;
  if (demandeePar_ && !imprimee) ++refus_[*demandeePar_];
  demandeePar_.reset();
}

std::string scriptSignatureImpression(std::string_view secret) {
  // Le secret est une valeur du script, jamais une propriété de la page ; le gestionnaire et
  // window.print() sont pris avant que la page ne puisse les remplacer.
  std::string s = R"JS((function () {
  'use strict';
  var gestionnaire = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.)JS";
  s += gestionnaireImpression;
  s += R"JS(;
  if (!gestionnaire) return;
  var envoyer = gestionnaire.postMessage;
  var imprimer = window.print;
  var appliquer = Reflect.apply;
  var secret = ')JS";
  s += secret;
  s += R"JS(';
  Object.defineProperty(window, 'print', {
    configurable: true,
    writable: true,
    value: function print() {
      appliquer(envoyer, gestionnaire, [secret]);
      return appliquer(imprimer, window, []);
    }
  });
})();
)JS";
  return s;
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
