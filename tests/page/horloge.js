// Horloge du banc d'essai : remplace les minuteurs de la page par une file que le test
// fait avancer (__horloge.avancer(ms)), pour ne jamais attendre 12 ou 30 vraies secondes.
(function () {
  'use strict';
  var maintenant = 0;
  var prochain = 1;
  var file = [];

  window.setTimeout = function (fonction, delai) {
    var args = Array.prototype.slice.call(arguments, 2);
    var id = prochain++;
    file.push({ id: id, echeance: maintenant + (Number(delai) || 0), fonction: fonction, args: args });
    return id;
  };
  window.clearTimeout = function (id) {
    file = file.filter(function (e) { return e.id !== id; });
  };

  window.__horloge = {
    avancer: function (ms) {
      var fin = maintenant + ms;
      for (;;) {
        file.sort(function (a, b) { return a.echeance - b.echeance || a.id - b.id; });
        if (!file.length || file[0].echeance > fin) break;
        var e = file.shift();
        maintenant = e.echeance;
        e.fonction.apply(window, e.args);
      }
      maintenant = fin;
    },
    enAttente: function () { return file.length; }
  };
})();
