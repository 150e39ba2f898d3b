#!/usr/bin/env python3
"""Les réglages de ixo.app : une liste de propriétés bien formée, avec ce que macOS exige."""
import plistlib
import sys

with open(sys.argv[1], "rb") as f:
    d = plistlib.load(f)

attendu = {
    "CFBundleDevelopmentRegion": "fr",
    "CFBundleExecutable": "ixo",
    "CFBundleIconFile": "ixo",
    "CFBundlePackageType": "APPL",
    "LSMinimumSystemVersion": "11.3",
    "NSPrincipalClass": "NSApplication",
    "NSHighResolutionCapable": True,
}
fautes = [f"{k} = {d.get(k)!r}, attendu {v!r}" for k, v in attendu.items() if d.get(k) != v]
identifiant = d.get("CFBundleIdentifier", "")
if not identifiant or any(not (c.isalnum() or c in ".-") for c in identifiant) or "@" in identifiant:
    fautes.append(f"CFBundleIdentifier invalide : {identifiant!r}")
# Sans ces textes, macOS met fin à l’application quand une page demande caméra ou micro.
for cle in ("NSCameraUsageDescription", "NSMicrophoneUsageDescription"):
    if not d.get(cle, "").strip():
        fautes.append(f"{cle} manquant")
# Le schéma ixo:// déclaré au système : ses adresses arrivent par application:openURLs:.
types = d.get("CFBundleURLTypes")
if not isinstance(types, list) or not any(
        isinstance(t, dict) and t.get("CFBundleURLSchemes") == ["ixo"] and t.get("CFBundleURLName") == identifiant
        for t in types):
    fautes.append(f"CFBundleURLTypes sans le schéma ixo : {types!r}")
if fautes:
    sys.exit("\n".join(fautes))
