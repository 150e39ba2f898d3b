// Script de la page d'accueil. Il ne parle à l'application que par les fonctions du pont
// (ixoConfig, ixoOuvrir, ixoOublier, ixoRetour) ; la normalisation du nom est l'affaire de l'application.
(function () {
  'use strict';

  var DOMAINE = '@IXO_DOMAINE_SERVICE@';
  // Neuf à chaque affichage de la page : l'application n'honore réglages et ouverture que
  // pour la page qui le porte.
  var JETON = '{{JETON}}';
  var formulaire = document.getElementById('f');
  var champ = document.getElementById('fld');
  var saisie = document.getElementById('n');
  var ligne = document.getElementById('m');
  var bouton = document.getElementById('b');
  var libelle = document.getElementById('bt');
  var recents = document.getElementById('rec');
  var zone = document.getElementById('chips');

  function err(texte) {
    ligne.textContent = texte || '';
    champ.classList.toggle('err', !!texte);
    saisie.setAttribute('aria-invalid', texte ? 'true' : 'false');
  }

  function occupe(oui) {
    bouton.disabled = oui;
    bouton.classList.toggle('busy', oui);
    libelle.textContent = oui ? 'Connexion…' : 'Ouvrir ixo';
  }

  // Le pont rejette avec une Error ; une autre valeur rejetée est montrée telle quelle.
  function texteEchec(e) {
    var t = e !== null && typeof e === 'object' && e.message !== undefined ? e.message : e;
    return String(t).replace(/^Error:\s*/, '');
  }

  // Un appel au pont qui lève (pont absent) devient une promesse rejetée.
  function pont(fonction) {
    var args = Array.prototype.slice.call(arguments, 1);
    return new Promise(function (resolve) { resolve(window[fonction].apply(window, args)); });
  }

  // Le nom d'un échec de connexion en attente du réseau : l'application dit son retour
  // (__ixoReseau), et la page refait une fois la même vérification, si le message est
  // toujours là et que rien n'a été tapé depuis.
  var attenteReseau = '';
  var enCours = false;
  // L'échec de connexion du chargement : un nouvel essai à la main qui échoue de même attend
  // encore le réseau ; l'essai fait au retour du réseau, lui, n'est fait qu'une fois.
  var echecReseau = null;

  function ouvrir(texte, auRetourDuReseau) {
    attenteReseau = '';
    enCours = true;
    err('');
    occupe(true);
    // En cas de succès, rien : l'application charge l'instance à la place de la page.
    pont('ixoOuvrir', texte, JETON).catch(function (e) {
      enCours = false;
      err(texteEchec(e));
      if (!auRetourDuReseau && echecReseau && texte === echecReseau.nom && texteEchec(e) === echecReseau.message) {
        attenteReseau = texte;
      }
      occupe(false);
      saisie.focus();
    });
  }

  function puce(nom) {
    var chip = document.createElement('div');
    chip.className = 'chip';

    var ouvrirPuce = document.createElement('button');
    ouvrirPuce.type = 'button';
    ouvrirPuce.className = 'open';
    var gras = document.createElement('b');
    gras.textContent = nom;
    ouvrirPuce.append(gras, '.' + DOMAINE);
    ouvrirPuce.addEventListener('click', function () {
      saisie.value = nom;
      ouvrir(nom);
    });

    var oublier = document.createElement('button');
    oublier.type = 'button';
    oublier.className = 'x';
    oublier.title = 'Oublier';
    oublier.setAttribute('aria-label', 'Oublier ' + nom);
    oublier.textContent = '×';
    // Un échec ne change rien à la page.
    oublier.addEventListener('click', function () {
      pont('ixoOublier', nom, JETON).then(chips, function () {});
    });

    chip.append(ouvrirPuce, oublier);
    return chip;
  }

  function chips(reglages) {
    var liste = reglages && Array.isArray(reglages.recents) ? reglages.recents : [];
    zone.textContent = '';
    liste.forEach(function (nom) { zone.appendChild(puce(String(nom))); });
    recents.hidden = liste.length === 0;
  }

  saisie.addEventListener('input', function () {
    attenteReseau = '';
    err('');
  });
  window.__ixoReseau = function () {
    var nom = attenteReseau;
    if (!nom || enCours || saisie.value !== nom || !ligne.textContent) return;
    ouvrir(nom, true);
  };
  formulaire.addEventListener('submit', function (e) {
    e.preventDefault();
    ouvrir(saisie.value);
  });
  // Échap : retour à l'instance quittée par « Changer d'instance » ; l'application décide
  // s'il y en a une, et ne vérifie rien de nouveau. Sans réponse : l'accueil s'en va.
  document.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape' || e.defaultPrevented || e.isComposing) return;
    e.preventDefault();
    pont('ixoRetour', JETON).catch(function () {});
  });
  saisie.focus();

  // Au chargement : réglages, dernier nom si l'utilisateur n'a rien tapé, erreur en attente.
  // Un échec laisse la page vide et utilisable.
  // Ce que l'utilisateur a déjà tapé n'est jamais sélectionné : sa touche suivante l'effacerait.
  pont('ixoConfig', JETON).then(function (reglages) {
    var intacte = !saisie.value;
    chips(reglages);
    var erreur = reglages && typeof reglages.erreur === 'string' ? reglages.erreur : '';
    // Le champ porte le nom dont parle le message, sinon le dernier retenu.
    var nomErreur = erreur && typeof reglages.erreurNom === 'string' ? reglages.erreurNom : '';
    var nom = nomErreur || (reglages && typeof reglages.last === 'string' ? reglages.last : '');
    if (nom && intacte) saisie.value = nom;
    if (erreur) err(erreur);
    if (erreur && nomErreur && reglages.erreurReseau === true && saisie.value === nomErreur) {
      attenteReseau = nomErreur;
      echecReseau = { nom: nomErreur, message: erreur };
    }
    if (intacte) saisie.select();
  }).catch(function () {});
})();
