#!/usr/bin/env python3
"""Les exemples de la documentation des administrateurs : le profil de configuration est une
liste de propriétés bien formée qui impose (Forced) des préférences au domaine d’ixo.app, et
lui comme le fichier JSON ne portent que des clés qu’ixo connaît, de la bonne sorte."""
import json
import plistlib
import sys
import uuid

profil, exemple_json, info_plist, domaine_service = sys.argv[1:5]
fautes = []
# Écrites ici, indépendamment du code : ce que la documentation promet.
sortes = {"instance": str, "verrouillee": bool, "proposerInstallation": bool}


def cles(reglages, ou):
    for cle, valeur in reglages.items():
        if cle not in sortes:
            fautes.append(f"{ou} : clé inconnue {cle!r}")
        elif type(valeur) is not sortes[cle]:
            fautes.append(f"{ou} : {cle} de sorte {type(valeur).__name__}")


with open(profil, "rb") as f:
    p = plistlib.load(f)
if p.get("PayloadType") != "Configuration":
    fautes.append(f"PayloadType du profil : {p.get('PayloadType')!r}")
charges = p.get("PayloadContent", [])
if len(charges) != 1 or charges[0].get("PayloadType") != "com.apple.ManagedClient.preferences":
    fautes.append("une seule charge « préférences gérées » attendue")
# Le domaine d’ixo.app dans la construction par défaut (ixo.example à l’envers, puis .bureau).
domaine = "example.ixo.bureau"
with open(info_plist, "rb") as f:
    identifiant = plistlib.load(f)["CFBundleIdentifier"]
if domaine_service == "ixo.example" and identifiant != domaine:
    fautes.append(f"l’exemple vise {domaine}, ixo.app s’appelle {identifiant}")
for c in charges:
    domaines = c.get("PayloadContent", {})
    if list(domaines) != [domaine]:
        fautes.append(f"domaines du profil : {list(domaines)}")
    for d in domaines.values():
        imposees = d.get("Forced", [])
        if len(imposees) != 1 or "mcx_preference_settings" not in imposees[0]:
            fautes.append("les réglages doivent être dans Forced (seules les valeurs imposées comptent)")
        for i in imposees:
            cles(i.get("mcx_preference_settings", {}), "profil")
uuids = [p.get("PayloadUUID")] + [c.get("PayloadUUID") for c in charges]
try:
    if len({str(uuid.UUID(u)) for u in uuids}) != len(uuids):
        fautes.append("des UUID en double")
except (TypeError, ValueError):
    fautes.append(f"UUID mal formés : {uuids}")

with open(exemple_json, encoding="utf-8") as f:
    cles(json.load(f), "admin.json")

for faute in fautes:
    print("ÉCHEC " + faute)
sys.exit(1 if fautes else 0)
