#!/usr/bin/env python3
"""ixo.app tel que la construction le fait sur un Mac (MACOSX_BUNDLE), assemblé ici avec les
substituts de sips et d’iconutil, puis vérifié comme macOS le lirait : chaque fichier, chaque
clé, l’icône entrée par entrée.
Arguments : exécutable de la coquille, Info.plist, logo, script de l’icône, dossier de
sortie, version attendue."""
import os
import plistlib
import re
import shutil
import stat
import struct
import subprocess
import sys

executable, info, logo, script_icone, sortie, version = sys.argv[1:7]
ici = os.path.dirname(os.path.abspath(__file__))

# Assemblage : la disposition que CMake donne à un MACOSX_BUNDLE.
app = os.path.join(sortie, "ixo.app")
shutil.rmtree(sortie, ignore_errors=True)
contenu = os.path.join(app, "Contents")
for d in ("MacOS", "Resources"):
    os.makedirs(os.path.join(contenu, d))
shutil.copy2(executable, os.path.join(contenu, "MacOS", "ixo"))
shutil.copy2(info, os.path.join(contenu, "Info.plist"))
env = dict(os.environ, PATH=ici + os.pathsep + os.environ["PATH"])
subprocess.run(["cmake", f"-DLOGO={logo}", f"-DDOSSIER={sortie}/icone",
                f"-DSORTIE={contenu}/Resources/ixo.icns", "-P", script_icone], env=env, check=True)

fautes = []
with open(os.path.join(contenu, "Info.plist"), "rb") as f:
    d = plistlib.load(f)

# L’exécutable que macOS lance : celui que nomme CFBundleExecutable, exécutable par tous.
nom = d.get("CFBundleExecutable", "")
programme = os.path.join(contenu, "MacOS", nom)
if not nom or not os.path.isfile(programme):
    fautes.append(f"CFBundleExecutable {nom!r} : pas de Contents/MacOS/{nom}")
elif os.stat(programme).st_mode & 0o111 != 0o111:
    fautes.append(f"{programme} n’est pas exécutable ({oct(os.stat(programme).st_mode)})")
else:
    sortie_version = subprocess.run([programme, "--version"], capture_output=True, text=True, timeout=30)
    if sortie_version.returncode != 0 or sortie_version.stdout.strip() != f"ixo {version}":
        fautes.append(f"--version : {sortie_version.returncode} {sortie_version.stdout!r}")

# Les clés sans lesquelles le Finder, le Launchpad ou la vérification de macOS refusent.
for cle, attendu in {
    "CFBundlePackageType": "APPL",
    "CFBundleInfoDictionaryVersion": "6.0",
    "CFBundleName": "ixo",
    "CFBundleShortVersionString": version,
    "CFBundleVersion": version,
}.items():
    if d.get(cle) != attendu:
        fautes.append(f"{cle} = {d.get(cle)!r}, attendu {attendu!r}")
if not re.fullmatch(r"[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+", d.get("CFBundleIdentifier", "")):
    fautes.append(f"CFBundleIdentifier invalide : {d.get('CFBundleIdentifier')!r}")
if not re.fullmatch(r"\d+(\.\d+){1,2}", d.get("LSMinimumSystemVersion", "")):
    fautes.append(f"LSMinimumSystemVersion invalide : {d.get('LSMinimumSystemVersion')!r}")
for cle in ("NSCameraUsageDescription", "NSMicrophoneUsageDescription"):
    if not d.get(cle, "").strip():
        fautes.append(f"{cle} manquant")

# L’icône : le fichier que nomme CFBundleIconFile, un .icns dont chaque entrée est un PNG de
# la taille que son type annonce, toutes les tailles du Finder et du Dock présentes.
TAILLES = {b"icp4": 16, b"icp5": 32, b"ic07": 128, b"ic08": 256, b"ic09": 512, b"ic10": 1024,
           b"ic11": 32, b"ic12": 64, b"ic13": 256, b"ic14": 512}
icone = d.get("CFBundleIconFile", "")
chemin_icone = os.path.join(contenu, "Resources", icone if icone.endswith(".icns") else icone + ".icns")
if not icone or not os.path.isfile(chemin_icone):
    fautes.append(f"CFBundleIconFile {icone!r} : pas de {chemin_icone}")
else:
    octets = open(chemin_icone, "rb").read()
    if octets[:4] != b"icns" or struct.unpack(">I", octets[4:8])[0] != len(octets):
        fautes.append("ixo.icns : en-tête ou longueur faux")
    vus, i = set(), 8
    while i + 8 <= len(octets):
        type_, longueur = octets[i:i + 4], struct.unpack(">I", octets[i + 4:i + 8])[0]
        png = octets[i + 8:i + longueur]
        if longueur < 8 or png[:8] != b"\x89PNG\r\n\x1a\n":
            fautes.append(f"ixo.icns : entrée {type_!r} illisible")
            break
        l, h = struct.unpack(">II", png[16:24])
        if TAILLES.get(type_) != l or l != h:
            fautes.append(f"ixo.icns : {type_!r} fait {l}x{h}")
        vus.add(type_)
        i += longueur
    if vus != set(TAILLES):
        fautes.append(f"ixo.icns : entrées manquantes {sorted(set(TAILLES) - vus)}")

# Rien d’autre dans le paquet : un fichier de trop casserait la signature.
fichiers = sorted(os.path.relpath(os.path.join(r, f), app) for r, _, fs in os.walk(app) for f in fs)
attendus = sorted(["Contents/Info.plist", f"Contents/MacOS/{nom}", "Contents/Resources/ixo.icns"])
if fichiers != attendus:
    fautes.append(f"fichiers de ixo.app : {fichiers}, attendu {attendus}")

if fautes:
    sys.exit("\n".join(fautes))
print(f"{app} complet")
