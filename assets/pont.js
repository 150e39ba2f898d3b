// Pont entre les documents principaux de la vue et l'application : chaque appel devient un
// message JSON posté au gestionnaire « ixo », la réponse revient par __ixo.res(id, ok, v).
(function () {
  'use strict';

  // Seconde injection dans le même document : rien n'est redéfini, les attentes restent.
  if (window.__ixo) return;

  // Pris tôt, avant que le document puisse les remplacer ou s'y glisser pour lire le jeton.
  var enJSON = JSON.stringify;
  var Attente = Map;
  var appliquer = Reflect.apply;
  var sansPrototype = Object.create;
  var gestionnaire = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ixo;
  var envoyer = gestionnaire && gestionnaire.postMessage;

  // Ce qui distingue le document de l'instance des cadres intérieurs, des autres vues et des
  // autres sites : l'application n'écoute que les messages qui le portent. Vide ici,
  // l'application le donne ensuite au seul document de l'instance dans sa vue principale, par
  // __ixoJeton, que la page ne peut ni remplacer ni lire ; et seulement si ce document-ci est
  // bien de l'origine attendue, au cas où un autre aurait pris sa place entre-temps.
  var lieu = window.location;
  var JETON = '{{JETON_PONT}}';
  Object.defineProperty(window, '__ixoJeton', {
    value: function (j, origine) {
      if (!JETON && typeof j === 'string' && typeof origine === 'string' && origine === lieu.origin) JETON = j;
    }
  });

  var compteur = 0;
  var attente = new Attente();

  // Sans prototype : ni toJSON ni accesseur de la page ne voient passer le jeton.
  function message(id, methode, params, accueil) {
    var m = sansPrototype(null);
    m.id = id;
    m.method = methode;
    m.params = params;
    m.jeton = JETON;
    if (accueil !== undefined) m.accueil = String(accueil);
    return enJSON(m);
  }

  function poster(texte) {
    appliquer(envoyer, gestionnaire, [texte]);
  }

  // accueil : le jeton de la page d'accueil, que seule celle-ci connaît.
  function appel(methode, params, accueil) {
    return new Promise(function (resolve, reject) {
      compteur += 1;
      var id = compteur;
      attente.set(id, { resolve: resolve, reject: reject });
      try {
        poster(message(id, methode, params, accueil));
      } catch (e) {
        // Pas de gestionnaire : aucune réponse ne viendra.
        attente.delete(id);
        reject(e);
      }
    });
  }

  window.__ixo = {
    res: function (id, ok, v) {
      var entree = attente.get(id);
      if (!entree) return;
      attente.delete(id);
      if (ok) entree.resolve(v);
      else entree.reject(new Error(v));
    }
  };

  window.ixoConfig = function (accueil) { return appel('config', [], accueil); };
  window.ixoOuvrir = function (nom, accueil) { return appel('ouvrir', [nom], accueil); };
  window.ixoOublier = function (nom, accueil) { return appel('oublier', [nom], accueil); };
  window.ixoChanger = function () { return appel('changer', []); };
  // De l'accueil atteint par « Changer d’instance » : la page d'instance laissée, rien d'autre.
  window.ixoRetour = function (accueil) { return appel('retour', [], accueil); };
  // jeton : celui de la page d'erreur, que seule celle-ci connaît.
  window.ixoReessayer = function (jeton) { return appel('reessayer', [], jeton); };
  // De la page d'erreur d'un certificat refusé : son adresse au navigateur, rien d'autre.
  window.ixoNavigateur = function (jeton) { return appel('navigateur', [], jeton); };

  // Pour le script des notifications, injecté juste après : ses seules méthodes. Sans
  // réponse attendue, le message part avec l'id 0 : rien ne s'accumule dans les attentes.
  var notifications = sansPrototype(null);
  notifications.badge = false;
  notifications.titre = false;
  notifications.notifEtat = true;
  notifications.notifDemander = true;
  notifications.notifMontrer = false;
  notifications.notifFermer = false;
  Object.defineProperty(window, '__ixoAppelNotif', {
    value: function (methode, params) {
      var attendue = notifications[methode];
      if (attendue === undefined) return Promise.reject(new TypeError('méthode inconnue'));
      if (attendue) return appel(methode, params);
      try { poster(message(0, methode, params)); } catch (e) { /* sans gestionnaire, rien */ }
      return Promise.resolve();
    }
  });

  // La notice : une à la fois, en bas à droite, au-dessus de tout ce que montre la page.
  var POLICE = "-apple-system, 'Plus Jakarta Sans', system-ui, sans-serif";
  var STYLE_BOITE = [
    'all: initial', 'display: block', 'box-sizing: border-box',
    'position: fixed', 'right: 20px', 'bottom: 20px', 'z-index: 2147483647',
    'max-width: 360px', 'padding: 14px 40px 14px 16px', 'border-radius: 14px',
    'background: #0d1633', 'color: #fff', 'border-top: 3px solid #05c3dd',
    'box-shadow: 0 20px 50px -15px rgba(13, 22, 51, .6)',
    'font-family: ' + POLICE, 'font-weight: 500', 'font-size: 14px', 'line-height: 1.5'
  ].join(';');
  var STYLE_TEXTE = 'all: initial; display: block; color: inherit; font: inherit; ';
  var STYLE_ACTION = [
    'all: initial', 'display: block', 'margin-top: 8px', 'border: none', 'border-radius: 8px',
    'padding: 6px 12px', 'background: #1b3fd4', 'color: #fff', 'font-family: ' + POLICE,
    'font-size: 14px', 'font-weight: 700', 'line-height: 1.5', 'cursor: pointer'
  ].join(';');
  var STYLE_FERMER = [
    'all: initial', 'position: absolute', 'top: 6px', 'right: 8px', 'border: none',
    'background: none', 'color: #c4cbe3', 'font-family: ' + POLICE, 'font-size: 20px',
    'line-height: 1', 'cursor: pointer'
  ].join(';');

  function retirer(element) {
    if (element && element.parentNode) element.parentNode.removeChild(element);
  }

  // Sur un bureau sombre, la notice se détache d'une page sombre : un ton plus clair et un
  // filet ; la notice montrée suit le bureau s'il change.
  var sombre = window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null;
  function teinter(boite) {
    var s = sombre && sombre.matches;
    boite.style.background = s ? '#1e2745' : '#0d1633';
    boite.style.outline = s ? '1px solid rgba(255, 255, 255, .16)' : 'none';
  }
  if (sombre && sombre.addEventListener) {
    sombre.addEventListener('change', function () {
      var boite = document.getElementById('__ixo_toast');
      if (boite) teinter(boite);
    });
  }

  // Le style posé sur l'élément efface celui du moteur : le focus au clavier se redessine ici.
  function focusVisible(bouton) {
    bouton.addEventListener('focus', function () {
      if (bouton.matches(':focus-visible')) bouton.style.outline = '2px solid #93a8ff';
    });
    bouton.addEventListener('blur', function () { bouton.style.outline = 'none'; });
  }

  function texte(valeur) {
    return valeur === undefined || valeur === null ? '' : String(valeur);
  }

  // La boîte d'une notice, titre et texte posés, à la place de celle qui était là.
  function nouvelleBoite(titre, corps) {
    retirer(document.getElementById('__ixo_toast'));
    if (!document.body) return null;

    var boite = document.createElement('div');
    boite.id = '__ixo_toast';
    boite.setAttribute('role', 'status');
    boite.style.cssText = STYLE_BOITE;
    teinter(boite);

    var ligneTitre = document.createElement('div');
    ligneTitre.style.cssText = STYLE_TEXTE + 'font-weight: 700;';
    ligneTitre.textContent = texte(titre);
    boite.appendChild(ligneTitre);

    var ligneTexte = document.createElement('div');
    ligneTexte.style.cssText = STYLE_TEXTE + 'word-break: break-all;';
    ligneTexte.textContent = texte(corps);
    boite.appendChild(ligneTexte);
    return boite;
  }

  // Un bouton d'action qui poste au pont (sans gestionnaire, rien ne part).
  function boutonAction(libelle, methode, params, apres) {
    var bouton = document.createElement('button');
    bouton.type = 'button';
    bouton.style.cssText = STYLE_ACTION;
    bouton.textContent = texte(libelle);
    bouton.addEventListener('click', function () {
      try {
        poster(message(0, methode, params));
      } catch (e) { /* sans gestionnaire, rien à faire */ }
      if (apres) apres();
    });
    focusVisible(bouton);
    return bouton;
  }

  // Les notices ne vont qu'au document de l'instance : ailleurs, l'application les montre
  // elle-même, hors de la page. Ni remplaçables ni lisibles par la page avant leur appel.
  function definir(nom, f) {
    Object.defineProperty(window, nom, { value: function () { if (JETON) return appliquer(f, null, arguments); } });
  }

  definir('__ixoToast', function (titre, corps, action) {
    var boite = nouvelleBoite(titre, corps);
    if (!boite) return;

    if (action) boite.appendChild(boutonAction(action, 'afficherDL', [], function () { retirer(boite); }));

    var fermer = document.createElement('button');
    fermer.type = 'button';
    fermer.setAttribute('aria-label', 'Fermer');
    fermer.style.cssText = STYLE_FERMER;
    fermer.textContent = '×';
    fermer.addEventListener('click', function () { retirer(boite); });
    focusVisible(fermer);
    boite.appendChild(fermer);

    document.body.appendChild(boite);
    // Ce minuteur ne touche que sa propre notice, jamais celle qui l'a remplacée.
    setTimeout(function () { retirer(boite); }, 12000);
  });

  // Un téléchargement en cours : la même notice, mise à jour sur place tant qu'il dure ;
  // sans titre, celle de ce numéro s'en va. Les notices de fin la remplacent.
  definir('__ixoProgres', function (numero, titre, nom, avancement, action) {
    var boite = document.getElementById('__ixo_toast');
    var sienne = boite && boite.getAttribute('data-telechargement') === texte(numero);
    if (titre === undefined) {
      if (sienne) retirer(boite);
      return;
    }
    if (sienne) {
      boite.childNodes[1].textContent = texte(nom) + ' — ' + texte(avancement);
      return;
    }
    boite = nouvelleBoite(titre, texte(nom) + ' — ' + texte(avancement));
    if (!boite) return;
    boite.setAttribute('data-telechargement', texte(numero));
    boite.appendChild(boutonAction(action, 'annulerDL', [texte(numero)]));
    document.body.appendChild(boite);
  });
})();
