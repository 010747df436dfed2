#!/usr/bin/env python3
"""Makes the sample pictures the demo runs vimo on: one colourful PNG, BMPs of 1, 4, 8, 16, 24
and 32 bits of the same scene, and an 8-bit grey mask BMP of the same size.

usage: make_samples.py OUTDIR
"""
import colorsys
import os
import struct
import sys
import zlib

W, H = 240, 160
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def scene(x, y):
    """The colour (r, g, b) of pixel (x, y), 0 = top row: a hue sweep that darkens downwards,
    a white disc and a grey ramp along the bottom, so that clamping and selections show."""
    if y >= H - 20:
        g = x * 255 // (W - 1)
        return g, g, g
    dx, dy = x - W * 3 // 4, y - H // 3
    if dx * dx + dy * dy <= 24 * 24:
        return 255, 255, 255
    r, g, b = colorsys.hsv_to_rgb(x / W, 1.0, 1.0 - 0.65 * y / (H - 21))
    return int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5)


def nearest(table, rgb, candidates=None):
    return min(candidates or range(len(table)), key=lambda i: sum((a - b) ** 2 for a, b in zip(table[i], rgb)))


def nearest_cube(table, rgb):
    """Index in the 6x6x6 cube plus grey ramp: the nearest cube colour or the nearest grey."""
    r, g, b = ((c + 25) // 51 for c in rgb)
    grey = 216 + max(0, min(39, (sum(rgb) // 3 - 3) // 6))
    return nearest(table, rgb, (r * 36 + g * 6 + b, grey))


def bmp(path, bits, rows, table=()):
    """Writes a bottom-up BI_RGB bitmap; `rows` are top-first lists of pixel values (indexes for
    1/4/8 bits, 5-5-5 words for 16, (r, g, b) for 24 and 32)."""
    stride = (W * bits + 31) // 32 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits < 8:
            per = 8 // bits
            for i in range(0, W, per):
                byte = 0
                for j, v in enumerate(row[i:i + per]):
                    byte |= v << (8 - bits * (j + 1))
                line.append(byte)
        elif bits == 8:
            line.extend(row)
        elif bits == 16:
            for w in row:
                line.extend(struct.pack("<H", w))
        else:
            for r, g, b in row:
                line.extend((b, g, r) if bits == 24 else (b, g, r, 0))
        data.extend(line + bytes(stride - len(line)))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, bits, 0, len(data), 2835, 2835, len(table), 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def png(path, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pixels = [[scene(x, y) for x in range(W)] for y in range(H)]
    png(os.path.join(out, "colours.png"), pixels)
    bmp(os.path.join(out, "colours-24.bmp"), 24, pixels)
    bmp(os.path.join(out, "colours-32.bmp"), 32, pixels)
    bmp(os.path.join(out, "colours-16.bmp"), 16,
        [[(r >> 3) << 10 | (g >> 3) << 5 | b >> 3 for r, g, b in row] for row in pixels])
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    cube += [(v, v, v) for v in range(6, 246, 6)]
    bmp(os.path.join(out, "colours-8.bmp"), 8, [[nearest_cube(cube, p) for p in row] for row in pixels], cube)
    vga = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    bmp(os.path.join(out, "colours-4.bmp"), 4, [[nearest(vga, p) for p in row] for row in pixels], vga)
    two = [(20, 30, 90), (250, 200, 40)]
    bmp(os.path.join(out, "colours-1.bmp"), 1,
        [[int((r * 299 + g * 587 + b * 114) / 1000 > (BAYER4[y % 4][x % 4] + 0.5) * 16)
          for x, (r, g, b) in enumerate(row)] for y, row in enumerate(pixels)], two)
    # Mask: white (full effect) in an ellipse around the centre, fading to black at the edges.
    grey = [(v, v, v) for v in range(256)]
    mask = []
    for y in range(H):
        row = []
        for x in range(W):
            d = ((x - W / 2) / (W / 2)) ** 2 + ((y - H / 2) / (H / 2)) ** 2
            row.append(max(0, min(255, int(255 * (1.4 - 1.4 * d)))))
        mask.append(row)
    bmp(os.path.join(out, "mask.bmp"), 8, mask, grey)


if __name__ == "__main__":
    main()
