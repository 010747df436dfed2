#!/usr/bin/env python3
"""The picture comparison on small pictures made here: what it lets pass (the same picture, text
whose glyphs differ a little) and each kind of difference it must report."""
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures  # noqa: E402

WHITE, FACE, BLACK, BLUE = 0xFFFFFF, 0xD4D0C8, 0x000000, 0x0000FF
SHADOW, DARK = 0x808080, 0x404040
COLOURS = {FACE: "BtnFace/3DLight", WHITE: "Window/BtnHighlight", BLACK: "WindowText/BtnText", SHADOW: "BtnShadow",
           DARK: "3DDkShadow"}


def write_bmp(path, rows, top_down=False):
    """A 24-bit BMP; rows of 0xRRGGBB, top row first."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    body = b""
    for row in (rows if top_down else reversed(rows)):
        line = b"".join(struct.pack("BBB", p & 255, p >> 8 & 255, p >> 16) for p in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, 24, 0, len(body), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def canvas(width=60, height=40, colour=WHITE):
    return [[colour] * width for _ in range(height)]


def glyphs(rows, left, top, colour=BLACK, width=20, height=8, soft=0x808080):
    """A word's worth of ink: strokes with a soft edge, as a text renderer leaves them."""
    for y in range(top, top + height):
        for x in range(left, left + width):
            if (x - left) % 4 == 0 or y == top + height - 1:
                rows[y][x] = colour
            elif (x - left) % 4 == 1 and (y - top) % 3 == 0:
                rows[y][x] = soft
    return rows


def compare(a, b, top_down=False, accepted=()):
    with tempfile.TemporaryDirectory() as folder:
        paths = [os.path.join(folder, name) for name in ("a.bmp", "b.bmp")]
        write_bmp(paths[0], a)
        write_bmp(paths[1], b, top_down)
        found, used = pictures.compare(paths[0], paths[1], COLOURS, accepted)
        return found if not accepted else (found, used)


def filled(rows, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            rows[y][x] = colour
    return rows


def short_cell():
    """A white cell between grid lines (rows 8 and 19, column 8) with the next row's fill below."""
    return filled(filled(filled(filled(canvas(), 0, 8, 60, 9, SHADOW), 0, 19, 60, 20, SHADOW), 0, 20, 60, 40, FACE),
                  8, 0, 9, 40, SHADOW)


def grey_cell():
    """A mid-grey cell (rows 9 to 20) under a white line, on the face colour."""
    return filled(filled(canvas(colour=FACE), 0, 8, 60, 9, WHITE), 0, 9, 60, 21, SHADOW)


CASES = [
    # name, native picture, windows picture, what the report must say (None: equal)
    ("the same picture", glyphs(canvas(), 10, 10), glyphs(canvas(), 10, 10), None),
    ("text a pixel to the right, shaped another way", glyphs(canvas(), 10, 10),
     glyphs(canvas(), 11, 10, soft=0xA0A0A0), None),
    ("text between a cell's lines, its black a little lighter on one side",
     glyphs(filled(filled(canvas(), 0, 8, 60, 9, SHADOW), 0, 19, 60, 20, SHADOW), 10, 10, colour=0x0A0A0A),
     glyphs(filled(filled(canvas(), 0, 8, 60, 9, SHADOW), 0, 19, 60, 20, SHADOW), 11, 10, soft=0xA0A0A0), None),
    ("text filling a short cell, the border of its box on the cell's lines and the next row's fill",
     glyphs(short_cell(), 11, 11, colour=0x0A0A0A), glyphs(short_cell(), 12, 11, soft=0xA0A0A0), None),
    ("text in another colour in a short cell", glyphs(short_cell(), 11, 11), glyphs(short_cell(), 11, 11, colour=BLUE),
     "ink 000000 (WindowText/BtnText) and 0000FF"),
    ("a glyph's stem cut at a cell's edge, its partly covered column shaded lighter on one side",
     filled(canvas(), 20, 10, 21, 18, 0x1A1A1A), filled(canvas(), 20, 10, 21, 18, 0x565656), None),
    ("the top row of a glyph cut at a cell's foot, smoothed on one side only",
     filled(filled(canvas(), 20, 30, 21, 31, 0xCBCBCB), 21, 30, 22, 31, 0x232323), filled(canvas(), 21, 30, 22, 31, BLACK),
     None),
    ("a cut glyph's column in another colour", filled(canvas(), 20, 10, 21, 18, BLACK),
     filled(canvas(), 20, 10, 21, 18, BLUE), "ink 000000 (WindowText/BtnText) and 0000FF"),
    ("text on a mid-grey cell under a white line, its black a little lighter on one side",
     glyphs(grey_cell(), 11, 11, colour=0x050505, soft=0x404040), glyphs(grey_cell(), 12, 11, soft=0x202020), None),
    ("text on one side only", glyphs(canvas(), 10, 10), canvas(), "drawn on one side only"),
    ("text three rows lower", glyphs(canvas(), 10, 10), glyphs(canvas(), 10, 13), "ink rows 10..17 and 13..20"),
    ("text eight columns further right", glyphs(canvas(), 10, 10), glyphs(canvas(), 18, 10), "ink columns"),
    ("text in another colour", glyphs(canvas(), 10, 10), glyphs(canvas(), 10, 10, colour=BLUE),
     "ink 000000 (WindowText/BtnText) and 0000FF"),
    ("a cell filled in another colour", filled(canvas(), 5, 5, 30, 15, FACE), filled(canvas(), 5, 5, 30, 15, BLUE),
     "ink D4D0C8 (BtnFace/3DLight) and 0000FF"),
    ("a cell's fill a pixel further right", filled(canvas(), 5, 5, 30, 21, FACE), filled(canvas(), 6, 5, 31, 21, FACE),
     "a fill or a line moved"),
    ("a line a pixel lower over its length", filled(canvas(), 0, 20, 60, 21, BLACK),
     filled(canvas(), 0, 21, 60, 22, BLACK), "a fill or a line moved"),
    ("a difference taller than a line of text", filled(canvas(), 10, 2, 11, 38, BLACK),
     filled(canvas(), 12, 2, 13, 38, BLACK), "taller than a line of text"),
    ("other sizes", canvas(60, 40), canvas(61, 40), "sizes 60x40 and 61x40"),
]


def main():
    failures = 0
    for name, ours, theirs, expected in CASES:
        found = compare(ours, theirs)
        good = found is None if expected is None else (found is not None and expected in found)
        if not good:
            failures += 1
            print(f"FAIL {name}: expected {expected!r}, found {found!r}")
    # Rows stored top-down read as the same picture as rows stored bottom-up.
    if compare(glyphs(canvas(), 10, 10), glyphs(canvas(), 10, 10), top_down=True) is not None:
        failures += 1
        print("FAIL a top-down BMP reads as its bottom-up twin")
    # Scroll-bar arrow buttons drawn another way beside a track: accepted only when asked for, and
    # only in a scroll bar's colours.
    def bar(arrow_top, glyph=SHADOW):
        rows = canvas(40, 40, FACE)
        for y in range(0, 12):
            for x in range(0, 16):
                rows[y][x] = WHITE if (x + y) % 2 else FACE
        filled(rows, 0, arrow_top, 16, arrow_top + 1, WHITE)
        filled(rows, 15, arrow_top, 16, arrow_top + 5, DARK)
        filled(rows, 6, arrow_top + 3, 9, arrow_top + 5, glyph)
        return rows
    checks = [
        ("arrows accepted", compare(bar(12), bar(14), accepted=("scroll-bar-arrows",)), (None, {"scroll-bar-arrows": 1})),
        ("arrows not accepted unless named", compare(bar(12), bar(14)) is not None, True),
        ("arrows in a colour no bar has", compare(bar(12), bar(14, glyph=BLUE), accepted=("scroll-bar-arrows",))[0]
         is not None, True),
    ]
    # A window taller than Wine's screen: the Windows side's rows below the screen are black.
    tall = pictures.WINE_SCREEN_ROWS + 12
    drawn = glyphs(canvas(30, tall), 5, tall - 10)
    cut = filled(glyphs(canvas(30, tall), 5, tall - 10), 0, tall - 20, 30, tall, BLACK)
    below = ("below-wines-screen",)
    checks += [
        ("rows below the screen accepted", compare(drawn, cut, accepted=below), (None, {"below-wines-screen": 1})),
        ("rows below the screen not accepted unless named", compare(drawn, cut) is not None, True),
        ("black rows in a picture no taller than the screen",
         compare(canvas(30, 40), filled(canvas(30, 40), 0, 30, 30, 40, BLACK), accepted=below)[0] is not None, True),
        ("a difference above the black rows", compare(filled(canvas(30, tall), 2, 5, 8, 9, BLUE), cut,
                                                      accepted=below)[0] is not None, True),
        ("black rows not reaching the foot", compare(drawn, filled(canvas(30, tall), 0, tall - 20, 30, tall - 1, BLACK),
                                                     accepted=below)[0] is not None, True),
    ]
    for name, found, expected in checks:
        if found != expected:
            failures += 1
            print(f"FAIL {name}: expected {expected!r}, found {found!r}")
    print(f"pictures_test: {len(CASES) + 1 + len(checks)} cases, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
