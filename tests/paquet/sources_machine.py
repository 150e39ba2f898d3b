#!/usr/bin/env python3
"""Les sources apt de la machine pour Debian 12, en lignes « deb » : celles que la racine
d’essai utilisera. Seules les suites de bookworm sont gardées ; les dépôts tiers de la
machine n’ont rien à faire dans un système propre."""
import glob
import os
import sys

SUITES = {"bookworm", "bookworm-updates", "bookworm-security"}
etc = sys.argv[1] if len(sys.argv) > 1 else "/etc/apt"


def paragraphes(texte):
    courant = {}
    cle = None
    for ligne in texte.splitlines() + [""]:
        if ligne.startswith("#"):
            continue
        if not ligne.strip():
            if courant:
                yield courant
            courant, cle = {}, None
        elif ligne[0] in " \t" and cle:
            courant[cle] += " " + ligne.strip()
        elif ":" in ligne:
            cle, valeur = ligne.split(":", 1)
            cle = cle.strip().lower()
            courant[cle] = valeur.strip()


lignes = []
fichiers = [os.path.join(etc, "sources.list")] + sorted(glob.glob(os.path.join(etc, "sources.list.d", "*.list")))
for chemin in fichiers:
    if not os.path.isfile(chemin):
        continue
    for ligne in open(chemin, encoding="utf-8"):
        mots = ligne.split("#", 1)[0].split()
        if not mots or mots[0] != "deb":
            continue
        options = []
        if mots[1].startswith("["):
            while not mots[1].endswith("]"):
                options.append(mots.pop(1))
            options.append(mots.pop(1))
        if len(mots) >= 4 and mots[2] in SUITES:
            lignes.append(" ".join(["deb"] + options + mots[1:]))
for chemin in sorted(glob.glob(os.path.join(etc, "sources.list.d", "*.sources"))):
    for p in paragraphes(open(chemin, encoding="utf-8").read()):
        if "deb" not in p.get("types", "").split() or p.get("enabled", "yes").lower() == "no":
            continue
        signe = p.get("signed-by", "")
        options = f"[signed-by={signe}] " if signe.startswith("/") else ""
        for uri in p.get("uris", "").split():
            for suite in p.get("suites", "").split():
                if suite in SUITES:
                    lignes.append(f"deb {options}{uri} {suite} {p.get('components', 'main')}")
if not lignes:
    sys.exit(f"aucune source apt pour Debian 12 dans {etc}")
print("\n".join(dict.fromkeys(lignes)))
