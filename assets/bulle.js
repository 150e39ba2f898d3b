// Astuce du Dock : une fois par page de premier niveau, une boîte sombre en bas à droite,
// 30 secondes. Le titre est du texte ; le texte, un fragment HTML écrit par l'application.
// L'application remplace les deux chaînes marquées de l'appel final par des littéraux JSON.
(function (titre, texte) {
  'use strict';

  if (window.__ixoBulle || window.top !== window) return;
  // Pour l'utilisateur d'ixo : l'accueil et les pages du service, jamais un autre site.
  var DOMAINE = '@IXO_DOMAINE_SERVICE@';
  var hote = location.hostname.toLowerCase();
  var service = location.protocol === 'https:' &&
    (hote === DOMAINE || hote.slice(-DOMAINE.length - 1) === '.' + DOMAINE);
  if (location.href !== 'about:blank' && !service) return;
  window.__ixoBulle = true;

  var POLICE = "'Plus Jakarta Sans', -apple-system, system-ui, sans-serif";

  function retirer(element) {
    if (element.parentNode) element.parentNode.removeChild(element);
  }

  // Sur un bureau sombre, la boîte se détache d'une page sombre : un ton plus clair et un
  // filet ; elle suit le bureau tant qu'elle est là.
  var sombre = window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null;
  function teinter(boite) {
    var s = sombre && sombre.matches;
    boite.style.background = s ? '#1e2745' : '#0d1633';
    boite.style.outline = s ? '1px solid rgba(255, 255, 255, .16)' : 'none';
  }

  // Le style posé sur l'élément efface celui du moteur : le focus au clavier se redessine ici.
  function focusVisible(bouton) {
    bouton.addEventListener('focus', function () {
      if (bouton.matches(':focus-visible')) bouton.style.outline = '2px solid #93a8ff';
    });
    bouton.addEventListener('blur', function () { bouton.style.outline = 'none'; });
  }

  function montrer() {
    if (!document.body) return;

    var boite = document.createElement('div');
    boite.id = '__ixo_bulle';
    boite.setAttribute('role', 'note');
    boite.style.cssText = [
      'all: initial', 'display: block', 'box-sizing: border-box',
      'position: fixed', 'right: 20px', 'bottom: 20px', 'z-index: 2147483647',
      'max-width: 340px', 'padding: 16px 44px 16px 18px', 'border-radius: 16px',
      'background: #0d1633', 'color: #fff', 'border-top: 3px solid #05c3dd',
      'box-shadow: 0 20px 50px -15px rgba(13, 22, 51, .6)',
      'font-family: ' + POLICE, 'font-weight: 500', 'font-size: 14px', 'line-height: 1.5'
    ].join(';');

    var ligneTitre = document.createElement('b');
    ligneTitre.style.cssText = 'all: initial; display: block; margin-bottom: 4px; color: inherit; font: inherit; font-weight: 700;';
    ligneTitre.textContent = titre;
    boite.appendChild(ligneTitre);

    var ligneTexte = document.createElement('div');
    ligneTexte.style.cssText = 'all: initial; display: block; color: inherit; font: inherit;';
    ligneTexte.innerHTML = texte;
    boite.appendChild(ligneTexte);

    var fermer = document.createElement('button');
    fermer.type = 'button';
    fermer.setAttribute('aria-label', 'Fermer');
    fermer.style.cssText = [
      'all: initial', 'position: absolute', 'top: 8px', 'right: 10px', 'border: none',
      'background: none', 'color: #c4cbe3', 'font-family: ' + POLICE, 'font-size: 20px',
      'line-height: 1', 'cursor: pointer'
    ].join(';');
    fermer.textContent = '×';
    fermer.addEventListener('click', function () { retirer(boite); });
    focusVisible(fermer);
    boite.appendChild(fermer);

    teinter(boite);
    var suivre = function () { teinter(boite); };
    if (sombre && sombre.addEventListener) sombre.addEventListener('change', suivre);
    document.body.appendChild(boite);
    setTimeout(function () {
      retirer(boite);
      if (sombre && sombre.removeEventListener) sombre.removeEventListener('change', suivre);
    }, 30000);
  }

  if (document.body) montrer();
  else document.addEventListener('DOMContentLoaded', montrer);
})(/*titre*/"", /*texte*/"");
