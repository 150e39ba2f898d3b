// Notifications et compte sur l'icône pour les pages du service : navigator.setAppBadge et
// clearAppBadge partout ; Notification là où le moteur n'en donne pas (macOS). Le côté natif
// décide de tout ; ce script ne fait que traduire vers le pont et rendre les évènements.
(function () {
  'use strict';

  var appeler = window.__ixoAppelNotif;
  if (!appeler || window.__ixoNotifClic) return;
  var AVEC_NOTIFICATION = '{{NOTIFICATIONS}}' === 'oui';
  var erreurType = TypeError;
  var tronquer = Math.trunc;
  var entierMax = Number.MAX_SAFE_INTEGER;

  // [EnforceRange] unsigned long long : fini, tronqué, de 0 à 2^53 - 1.
  function nombreBadge(valeur) {
    var n = Number(valeur);
    if (!isFinite(n)) return null;
    n = tronquer(n);
    return n < 0 || n > entierMax ? null : n;
  }

  Object.defineProperty(Navigator.prototype, 'setAppBadge', {
    configurable: true, writable: true,
    value: function setAppBadge(valeur) {
      if (valeur === undefined) return appeler('badge', []);
      var n = nombreBadge(valeur);
      if (n === null) return Promise.reject(new erreurType('Valeur de badge hors limites'));
      return appeler('badge', [n]);
    }
  });
  Object.defineProperty(Navigator.prototype, 'clearAppBadge', {
    configurable: true, writable: true,
    value: function clearAppBadge() { return appeler('badge', [0]); }
  });

  if (!AVEC_NOTIFICATION) {
    Object.defineProperty(window, '__ixoNotifClic', { value: function () {} });
    return;
  }

  // Le « (N) » du titre compte tant que la page ne se sert pas de setAppBadge : WebKit ne dit
  // pas à l'application quand le titre change, ce script le dit, une fois par changement.
  var dernierTitre = null;
  function suivreTitre() {
    var t = document.title;
    if (t === dernierTitre) return;
    dernierTitre = t;
    appeler('titre', [t]);
  }
  new MutationObserver(suivreTitre).observe(document, { subtree: true, childList: true, characterData: true });
  document.addEventListener('DOMContentLoaded', suivreTitre);

  var permission = 'default';
  var vivantes = new Map();  // numéro -> notification montrée
  var numeros = new WeakMap();
  var compteur = 0;
  var Cible = EventTarget;
  var Evenement = Event;
  var resolue = Promise.resolve();

  // Après le constructeur, comme le moteur : la page a eu le temps de poser ses gestionnaires.
  function ensuite(f) { resolue.then(f); }

  appeler('notifEtat', []).then(function (p) { if (typeof p === 'string') permission = p; }, function () {});

  function rendre(n, type) {
    var e = new Evenement(type, { cancelable: type === 'click' });
    var gestionnaire = n['on' + type];
    try {
      if (typeof gestionnaire === 'function') gestionnaire.call(n, e);
    } finally {
      n.dispatchEvent(e);
    }
  }

  function texte(v) { return v === undefined || v === null ? '' : String(v); }

  function adresse(v) {
    if (!v) return '';
    try { return new URL(String(v), document.baseURI).href; } catch (e) { return ''; }
  }

  class Notification extends Cible {
    constructor(titre, options) {
      super();
      if (arguments.length < 1) throw new erreurType('Notification : un titre est nécessaire');
      var o = options || {};
      this.title = String(titre);
      this.body = texte(o.body);
      this.tag = texte(o.tag);
      this.icon = adresse(o.icon);
      this.silent = o.silent === true;
      this.data = o.data === undefined ? null : o.data;
      this.onclick = null;
      this.onshow = null;
      this.onclose = null;
      this.onerror = null;
      compteur += 1;
      var numero = compteur;
      numeros.set(this, numero);
      var soi = this;
      if (permission !== 'granted') {
        ensuite(function () { rendre(soi, 'error'); });
        return;
      }
      // Même tag : l'ancienne cède sa place sans évènement « close ».
      if (this.tag) {
        vivantes.forEach(function (autre, n) { if (autre.tag === soi.tag) vivantes.delete(n); });
      }
      vivantes.set(numero, this);
      appeler('notifMontrer', [numero, this.title, this.body, this.tag, this.icon, this.silent]);
      ensuite(function () { rendre(soi, 'show'); });
    }

    close() {
      var numero = numeros.get(this);
      if (!vivantes.has(numero)) return;
      vivantes.delete(numero);
      appeler('notifFermer', [numero]);
      rendre(this, 'close');
    }

    static get permission() { return permission; }
    static get maxActions() { return 0; }

    static requestPermission(rappel) {
      return appeler('notifDemander', []).then(function (p) {
        if (typeof p === 'string') permission = p;
        return permission;
      }, function () {
        permission = 'denied';
        return permission;
      }).then(function (p) {
        if (typeof rappel === 'function') rappel(p);
        return p;
      });
    }
  }

  Object.defineProperty(window, 'Notification', { configurable: true, writable: true, value: Notification });
  // Le côté natif annonce que l'utilisateur a changé d'avis (menu ixo) : la page le voit sans
  // rechargement. Une page qui l'appelle elle-même ne s'accorde rien, le natif décide.
  Object.defineProperty(window, '__ixoNotifEtat', {
    value: function (p) { if (p === 'granted' || p === 'denied') permission = p; }
  });
  // Le côté natif annonce un clic sur la notification de ce numéro.
  Object.defineProperty(window, '__ixoNotifClic', {
    value: function (numero) {
      var n = vivantes.get(numero);
      if (n) rendre(n, 'click');
    }
  });
})();
