#!/usr/bin/python3
"""Ce qu'un lecteur d'écran voit d'ixo, par le bus d'accessibilité (AT-SPI) du monde, et ce qu'il
y fait : le python de Debian, celui de python3-pyatspi, lancé par les scénarios.

    atspi.py arbre APPLI              les éléments de l'application, en JSON (rôle, nom,
                                      description, actions, états)
    atspi.py activer APPLI ROLE NOM   l'action principale du premier élément de ce rôle et de
                                      ce nom, comme un lecteur d'écran la déclenche
"""
import json
import sys

import pyatspi

ETATS = {pyatspi.STATE_FOCUSED: "focus", pyatspi.STATE_SHOWING: "montre", pyatspi.STATE_VISIBLE: "visible",
         pyatspi.STATE_SENSITIVE: "actif", pyatspi.STATE_FOCUSABLE: "focalisable"}


def application(nom):
    bureau = pyatspi.Registry.getDesktop(0)
    for i in range(bureau.childCount):
        app = bureau.getChildAtIndex(i)
        if app is not None and app.name == nom:
            return app
    return None


def elements(racine, profondeur=0):
    if racine is None or profondeur > 60:
        return
    yield racine
    for i in range(racine.childCount):
        yield from elements(racine.getChildAtIndex(i), profondeur + 1)


def decrire(o):
    try:
        a = o.queryAction()
        actions = [a.getName(i) for i in range(a.nActions)]
    except NotImplementedError:
        actions = []
    etats = o.getState().getStates()
    return {"role": o.getRoleName(), "nom": o.name or "", "description": o.description or "",
            "actions": actions, "etats": sorted(v for k, v in ETATS.items() if k in etats)}


def main():
    commande, nom_appli = sys.argv[1], sys.argv[2]
    app = application(nom_appli)
    if app is None:
        print(json.dumps(None))
        return 0
    if commande == "arbre":
        print(json.dumps([decrire(o) for o in elements(app)], ensure_ascii=False))
        return 0
    if commande == "activer":
        role, nom = sys.argv[3], sys.argv[4]
        for o in elements(app):
            if o.getRoleName() == role and o.name == nom:
                a = o.queryAction()
                print(json.dumps(a.doAction(0)))
                return 0
        print(json.dumps(False))
        return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
