#!/usr/bin/env python3
"""Writes the BMP samples of the vimo comparison into FOLDER: every depth a picture file holds
(1, 4 and 8 bits with colour tables, 16 as 5-5-5, 24, 32), odd widths whose rows are padded, a
1 x 1 picture, and an 8-bit grey mask of the main samples' size."""
import struct
import sys
from pathlib import Path


def bmp(width, height, bits, pixel, table=()):
    """A bottom-up BMP whose pixel (x, y), y = 0 the top row, is pixel(x, y): an index for
    tables, else 0xRRGGBB."""
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        if bits < 8:
            acc, filled = 0, 0
            for x in range(width):
                acc = (acc << bits) | pixel(x, y)
                filled += bits
                if filled == 8:
                    row.append(acc)
                    acc, filled = 0, 0
            if filled:
                row.append(acc << (8 - filled))
        for x in range(width if bits >= 8 else 0):
            value = pixel(x, y)
            if bits == 8:
                row.append(value)
            elif bits == 16:
                r, g, b = value >> 16 & 255, value >> 8 & 255, value & 255
                row += struct.pack('<H', (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
            elif bits == 24:
                row += bytes([value & 255, value >> 8 & 255, value >> 16 & 255])
            else:
                row += bytes([value & 255, value >> 8 & 255, value >> 16 & 255, 0])
        row += b'\0' * (-len(row) % 4)
        rows += row
    colours = b''.join(bytes([c & 255, c >> 8 & 255, c >> 16 & 255, 0]) for c in table)
    offset = 14 + 40 + len(colours)
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(rows), 2835, 2835, len(table), 0)
    return b'BM' + struct.pack('<IHHI', offset + len(rows), 0, 0, offset) + header + colours + bytes(rows)


def colour(x, y):
    return ((x * 37 + y * 11) % 256) << 16 | ((x * 5 + y * 71) % 256) << 8 | (x * y * 29 + 3) % 256


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    w, h = 11, 7
    samples = {
        's1.bmp': bmp(13, 5, 1, lambda x, y: (x + y) % 2, (0x102030, 0xF0E0D0)),
        's4.bmp': bmp(w, h, 4, lambda x, y: (x * 3 + y) % 16, [0x111111 * i for i in range(16)]),
        's8.bmp': bmp(w, h, 8, lambda x, y: (x * 23 + y * 7) % 256, [(i * 0x010203) & 0xFFFFFF for i in range(256)]),
        's16.bmp': bmp(w, h, 16, colour),
        's24.bmp': bmp(w, h, 24, colour),
        's32.bmp': bmp(w, h, 32, lambda x, y: colour(y, x)),
        'o24.bmp': bmp(5, 3, 24, lambda x, y: 0xFF8000 ^ (x * 40) << 8),
        'one.bmp': bmp(1, 1, 24, lambda x, y: 0x7F80FF),
        'mask.bmp': bmp(w, h, 8, lambda x, y: (x * 25 + y * 40) % 256, [i * 0x010101 for i in range(256)]),
    }
    for name, data in samples.items():
        (folder / name).write_bytes(data)


main()
