// Script de la page d'accueil. Il ne parle à l'application que par les fonctions du pont
// (ixoConfig, ixoOuvrir, ixoOublier, ixoRetour) ; la normalisation du nom est l'affaire de l'application.
(function () {
  'use strict';

  var DOMAINE = '@IXO_DOMAINE_SERVICE@';
  // Neuf à chaque affichage de la page : l'application n'honore réglages et ouverture que
  // pour la page qui le porte.
  var JETON = '{{JETON}}';
  // L'instance que l'entreprise a réglée et verrouillée, vide sinon : la page la nomme et n'en
  // propose pas d'autre (l'application refuse de toute façon tout autre nom).
  var VERROU = '{{VERROU}}';
  var carte = document.querySelector('.card');
  var formulaire = document.getElementById('f');
  var champ = document.getElementById('fld');
  var saisie = document.getElementById('n');
  var ligne = document.getElementById('m');
  var bouton = document.getElementById('b');
  var libelle = document.getElementById('bt');
  var recents = document.getElementById('rec');
  var zone = document.getElementById('chips');

  function verrouiller(nom) {
    VERROU = nom;
    carte.classList.add('verrou');
    document.querySelector('.eyebrow').textContent = 'Réglé par votre entreprise';
    document.querySelector('h1').textContent = 'Votre instance';
    document.querySelector('.lead').textContent = "Votre entreprise a réglé ixo sur cette instance : il n'en " +
      "ouvre pas d'autre. Pour en changer, adressez-vous à son service informatique.";
    // Le nom écrit entre le préfixe et le domaine, à la place du champ, qui ne sert plus.
    saisie.value = nom;
    saisie.readOnly = true;
    saisie.hidden = true;
    var ecrit = champ.querySelector('.nom') || document.createElement('span');
    ecrit.className = 'nom';
    ecrit.textContent = nom;
    champ.insertBefore(ecrit, saisie);
    document.querySelector('label[for="n"]').removeAttribute('for');
    recents.hidden = true;
    if (document.activeElement === saisie) bouton.focus();
  }
  if (VERROU) verrouiller(VERROU);

  // Verrouillée, il n'y a rien à saisir : le bouton reçoit le clavier. Le script seul donne le
  // focus à l'ouverture (pas d'autofocus, qui le reprendrait après lui).
  function focaliser() {
    (VERROU ? bouton : saisie).focus();
  }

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
      focaliser();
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
    var liste = !VERROU && reglages && Array.isArray(reglages.recents) ? reglages.recents : [];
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
    ouvrir(VERROU || saisie.value);
  });
  // Échap : retour à l'instance quittée par « Changer d'instance » ; l'application décide
  // s'il y en a une, et ne vérifie rien de nouveau. Sans réponse : l'accueil s'en va.
  document.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape' || e.defaultPrevented || e.isComposing) return;
    e.preventDefault();
    pont('ixoRetour', JETON).catch(function () {});
  });
  focaliser();

  // Au chargement : réglages, dernier nom si l'utilisateur n'a rien tapé, erreur en attente.
  // Un échec laisse la page vide et utilisable.
  // Ce que l'utilisateur a déjà tapé n'est jamais sélectionné : sa touche suivante l'effacerait.
  pont('ixoConfig', JETON).then(function (reglages) {
    var admin = reglages && reglages.admin && typeof reglages.admin.instance === 'string' ? reglages.admin : null;
    if (admin && admin.verrouillee === true && !VERROU) verrouiller(admin.instance);
    var intacte = !saisie.value;
    chips(reglages);
    var erreur = reglages && typeof reglages.erreur === 'string' ? reglages.erreur : '';
    // Le champ porte le nom dont parle le message, sinon le dernier retenu.
    var nomErreur = erreur && typeof reglages.erreurNom === 'string' ? reglages.erreurNom : '';
    // Sans nom de l'utilisateur, celui que l'entreprise propose.
    var nom = nomErreur || (reglages && typeof reglages.last === 'string' ? reglages.last : '') ||
      (admin ? admin.instance : '');
    if (nom && intacte && !VERROU) saisie.value = nom;
    if (erreur) err(erreur);
    if (erreur && nomErreur && reglages.erreurReseau === true && saisie.value === nomErreur) {
      attenteReseau = nomErreur;
      echecReseau = { nom: nomErreur, message: erreur };
    }
    if (intacte && !VERROU) saisie.select();
  }).catch(function () {});
})();
