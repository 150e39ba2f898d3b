#!/usr/bin/env python3
"""Dessine le logo d'ixo : le mot « ixo » dans le dégradé de la marque, sur fond transparent.

    python3 outils/logo.py [sortie.png]      (par défaut assets/logo.png)

Seulement la bibliothèque standard : le PNG s'écrit à la main avec zlib, pour que le logo
se refasse à l'identique sur n'importe quelle machine.
"""
import math
import os
import struct
import sys
import zlib

LARGEUR, HAUTEUR = 215, 104

# Dégradé de la marque : cyan, bleu, violet, rose, à 92 degrés.
ARRETS = [(0.00, (0x05, 0xC3, 0xDD)), (0.40, (0x1B, 0x3F, 0xD4)),
          (0.72, (0x8A, 0x2C, 0xC0)), (1.00, (0xF0, 0x13, 0x6B))]
ANGLE = math.radians(92)

# Tracé : demi-épaisseur du trait et décalage qui centre le mot dans l'image.
R = 8.0
DX, DY = 13.5, 5.0


def capsule(px, py, ax, ay, bx, by, r):
    """Distance signée à un segment épaissi (trait aux bouts arrondis)."""
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
    return math.hypot(wx - t * vx, wy - t * vy) - r


def disque(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def anneau(px, py, cx, cy, rayon, demi):
    return abs(math.hypot(px - cx, py - cy) - rayon) - demi


def distance(x, y):
    x, y = x - DX, y - DY
    d = capsule(x, y, 20, 38, 20, 84, R)            # i : le fût
    d = min(d, disque(x, y, 20, 12, 9.5))           # i : le point
    d = min(d, capsule(x, y, 46, 38, 94, 84, R))    # x : la diagonale descendante
    d = min(d, capsule(x, y, 94, 38, 46, 84, R))    # x : la montante
    d = min(d, anneau(x, y, 145, 61, 23, R))        # o
    return d


def couleur(t):
    t = max(0.0, min(1.0, t))
    for (t0, c0), (t1, c1) in zip(ARRETS, ARRETS[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(round(a + (b - a) * f) for a, b in zip(c0, c1))
    return ARRETS[-1][1]


def pixels():
    # Ligne du dégradé comme en CSS : direction de l'angle, longueur qui couvre la boîte
    # du mot, pour que le cyan et le rose tombent sur ses bords.
    gauche, droite, haut, bas = 12 - R + DX, 168 + R + DX, 2.0 + DY, 92.0 + DY
    ux, uy = math.sin(ANGLE), -math.cos(ANGLE)
    cx, cy = (gauche + droite) / 2, (haut + bas) / 2
    demi = (abs((droite - gauche) * ux) + abs((bas - haut) * uy)) / 2
    lignes = []
    for y in range(HAUTEUR):
        ligne = bytearray([0])  # filtre « aucun »
        for x in range(LARGEUR):
            px, py = x + 0.5, y + 0.5
            # Lissage : la couverture suit la distance au bord, sur un pixel.
            alpha = max(0.0, min(1.0, 0.5 - distance(px, py)))
            t = ((px - cx) * ux + (py - cy) * uy) / (2 * demi) + 0.5
            r, g, b = couleur(t) if alpha > 0 else (0, 0, 0)
            ligne += bytes((r, g, b, round(alpha * 255)))
        lignes.append(bytes(ligne))
    return b"".join(lignes)


def morceau(genre, donnees):
    corps = genre + donnees
    return struct.pack(">I", len(donnees)) + corps + struct.pack(">I", zlib.crc32(corps))


def png():
    entete = struct.pack(">IIBBBBB", LARGEUR, HAUTEUR, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    return (b"\x89PNG\r\n\x1a\n" + morceau(b"IHDR", entete)
            + morceau(b"IDAT", zlib.compress(pixels(), 9)) + morceau(b"IEND", b""))


if __name__ == "__main__":
    racine = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sortie = sys.argv[1] if len(sys.argv) > 1 else os.path.join(racine, "assets", "logo.png")
    with open(sortie, "wb") as f:
        f.write(png())
