#!/usr/bin/env python3
"""Les droits de la signature de ixo.app : caméra et micro (sans eux, le runtime renforcé
refuse getUserMedia), et rien d’autre."""
import plistlib
import sys

with open(sys.argv[1], "rb") as f:
    droits = plistlib.load(f)
attendus = {"com.apple.security.device.camera": True, "com.apple.security.device.audio-input": True}
if droits != attendus:
    sys.exit(f"droits : {droits!r}, attendus {attendus!r}")
print("2 droits, caméra et micro")
