#!/usr/bin/env python3
"""Draws the demo's sample photo: a lake at sunset (sky, sun, hills, a tree line and their
reflection in rippled water), 96 x 64 pixels, as a PNG.

usage: make_photo.py OUT.png
"""
import math
import random
import struct
import sys
import zlib

W, H = 96, 64
HORIZON = 38


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(3))


def land(x, y):
    """The scene above the water line: sky, sun, far hills, near trees; None outside them."""
    hills = HORIZON - 9 - 5 * math.sin(x / 13.0) - 3 * math.sin(x / 5.0 + 1)
    trees = HORIZON - 3 - 3 * abs(math.sin(x * 0.9)) - 2 * math.sin(x / 7.0)
    if y >= trees:
        return mix((20, 60, 30), (10, 35, 20), (y - trees) / 6.0)
    if y >= hills:
        return mix((90, 70, 110), (60, 55, 90), (y - hills) / 10.0)
    sun = math.hypot(x - 62, y - 22)
    sky = mix((40, 60, 150), (250, 150, 80), y / HORIZON)
    if sun < 7:
        return (255, 236, 170)
    if sun < 14:
        return mix((255, 200, 120), sky, (sun - 7) / 7.0)
    return sky


def pixel(x, y, noise):
    if y < HORIZON:
        colour = land(x, y)
    else:
        mirrored = 2 * HORIZON - 1 - y
        ripple = int(2 * math.sin(y * 1.7 + x * 0.3))
        source = land(min(W - 1, max(0, x + ripple)), max(0, mirrored))
        colour = mix(source, (20, 40, 90), 0.35 + 0.3 * (y - HORIZON) / (H - HORIZON))
    n = noise.randint(-6, 6)
    return tuple(min(255, max(0, c + n)) for c in colour)


def main(path):
    noise = random.Random(4)
    rows = b"".join(b"\0" + bytes(v for x in range(W) for v in pixel(x, y, noise)) for y in range(H))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
