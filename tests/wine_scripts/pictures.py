"""Two window pictures compared as the conformance test compares drawing: every pixel outside text
must have the same colour on both sides (a system colour or the colour a script set), and text,
whose glyphs each renderer shapes its own way, must lie where the other side's lies, in the same
colour on the same background.

The pixels that differ are grouped into patches (pixels within three of each other). A patch is
text when, in the box around it (three pixels wider each way), both pictures show the same
border colour, and ink on the colour the differing pixels stand on, the box grown up and down
while ink touches it: the ink of each side must start and end at the same rows (within a pixel)
and columns (within a pixel per ten of its width, at least two), be no taller than a line of
text, take three colours or more among the differing pixels on one side at least when they are
many (a renderer's smoothed glyphs do; a fill or a line that moved shows two on both), and its
strongest pixel (farthest from the background), in the box or where the pixels differ, must be
the same colour (within a few steps of rounding). A patch one or two pixels across whose pixels are all the
background partly covered by one ink, smoothed on one side at least, is a glyph cut at a cell's
edge. Anything else is a difference, reported with its place and the colours each side has there.
"""
import struct

LINE_HEIGHT = 24  # taller ink is no line of text
BLEND_SLACK = 4  # a partly covered pixel lies on the way from background to ink within this much a channel
INK_SLACK = 16  # the strongest ink of two renderers: the same colour within this much a channel
SHAPE_PIXELS = 24  # fewer differing pixels than this are too few to tell a glyph from a shape...
STRAIGHT_PIXELS = 8  # ...unless they stand in one row or column this long
REACH = 3  # differing pixels this close belong to one patch (the glyphs of a word)
MARGIN = 3  # the ink of a patch is looked for this far around its differing pixels
NAMES = ["Scrollbar", "Background", "ActiveCaption", "InactiveCaption", "Menu", "Window", "WindowFrame",
         "MenuText", "WindowText", "CaptionText", "ActiveBorder", "InactiveBorder", "AppWorkspace",
         "Highlight", "HighlightText", "BtnFace", "BtnShadow", "GrayText", "BtnText", "InactiveCaptionText",
         "BtnHighlight", "3DDkShadow", "3DLight", "InfoText", "InfoBk", "ButtonAlternateFace",
         "HotLight", "GradientActiveCaption", "GradientInactiveCaption", "MenuHilight", "MenuBar"]


def system_colours(conformance_output):
    """The names of the system colours by value ("BtnFace/Scrollbar"), from the "syscolour.N =
    RRGGBB" lines."""
    colours = {}
    with open(conformance_output, encoding="utf-8") as f:
        for line in f:
            if line.startswith("syscolour."):
                name, _, value = line.strip().partition(" = ")
                index = int(name.split(".")[1])
                named = NAMES[index] if index < len(NAMES) else f"colour {index}"
                colour = int(value, 16)
                colours[colour] = colours[colour] + "/" + named if colour in colours else named
    return colours


def named(colours, *names):
    """The values of the system colours of these names."""
    return {value for value, all_names in colours.items() if set(all_names.split("/")) & set(names)}


# The accepted differences the comparison knows, by name.
ACCEPTABLE = ("scroll-bar-arrows", "below-wines-screen")

WINE_SCREEN_ROWS = 768  # the height of the null display driver's one screen


def black_from(rows, height):
    """The first of the rows at the picture's foot that are black from edge to edge (`height`
    when the last row is not): a blit from a window's DC reads black where the window reaches
    below the screen, and a window taller than the screen reaches below it wherever it stands."""
    top = height
    while top > 0 and all(colour == 0 for colour in rows[top - 1]):
        top -= 1
    return top if height > WINE_SCREEN_ROWS and top <= WINE_SCREEN_ROWS else height

# The colours a classic scroll bar is drawn in: its buttons' face, edges and arrows, its track.
BAR_COLOURS = ("BtnFace", "3DLight", "BtnHighlight", "BtnShadow", "3DDkShadow", "GrayText", "BtnText")
ARROW_BOX = 40  # a scroll bar's two arrow buttons at a corner fit in this square
ARROW_REACH = 8  # an arrow's glyph lies this close to its bar's track


def on_track(rows, box, face, highlight):
    """True when a row of the box runs through a scroll bar's track: face and highlight
    alternating over six pixels or more."""
    left, top, right, bottom = box
    for y in range(top, bottom + 1):
        run = 1
        for x in range(left + 1, right + 1):
            pair = {rows[y][x - 1], rows[y][x]}
            run = run + 1 if pair == {face, highlight} else 1
            if run >= 6:
                return True
    return False


def scroll_bar_arrows(a, b, box, colours):
    """The accepted difference "scroll-bar arrows": a patch at a scroll bar's track, within two
    arrow buttons' square, drawn on both sides only in the colours of a classic scroll bar."""
    left, top, right, bottom = box
    if right - left + 1 > ARROW_BOX or bottom - top + 1 > ARROW_BOX:
        return False
    allowed = named(colours, *BAR_COLOURS)
    faces = named(colours, "BtnFace")
    highlights = named(colours, "BtnHighlight")
    if len(faces) != 1 or len(highlights) != 1:
        return False
    face, highlight = next(iter(faces)), next(iter(highlights))
    width, height = len(a[0]), len(a)
    near = (max(left - ARROW_REACH, 0), max(top - ARROW_REACH, 0), min(right + ARROW_REACH, width - 1),
            min(bottom + ARROW_REACH, height - 1))
    for rows in (a, b):
        if any(rows[y][x] not in allowed for y in range(top, bottom + 1) for x in range(left, right + 1)):
            return False
        if not on_track(rows, near, face, highlight):
            return False
    return True


def read_bmp(path):
    """(width, height, rows of 0xRRGGBB top-down) of a 24- or 32-bit BMP file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    depth = struct.unpack_from("<H", data, 28)[0]
    if depth not in (24, 32):
        raise ValueError(f"{path}: {depth}-bit, not 24 or 32")
    step = depth // 8
    stride = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = y if height < 0 else abs(height) - 1 - y
        at = offset + source * stride
        row = data[at:at + width * step]
        rows.append([row[x * step + 2] << 16 | row[x * step + 1] << 8 | row[x * step] for x in range(width)])
    return width, abs(height), rows


def patches(width, height, differs):
    """Groups of differing points, each point within REACH pixels of another of its group."""
    seen = set()
    groups = []
    for start in differs:
        if start in seen:
            continue
        seen.add(start)
        group = [start]
        stack = [start]
        while stack:
            x, y = stack.pop()
            for dy in range(-REACH, REACH + 1):
                for dx in range(-REACH, REACH + 1):
                    p = (x + dx, y + dy)
                    if p in differs and p not in seen:
                        seen.add(p)
                        group.append(p)
                        stack.append(p)
        groups.append(group)
    return groups


def distance(a, b):
    return max(abs((a >> s & 255) - (b >> s & 255)) for s in (16, 8, 0))


def ink(rows, box, background):
    """The ink in `box` (left, top, right, bottom inclusive): its extent and its strongest pixel."""
    left, top, right, bottom = box
    found = None
    strongest = (0, background)
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            colour = rows[y][x]
            if colour != background:
                found = (x, y, x, y) if found is None else (
                    min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y))
                strongest = max(strongest, (distance(colour, background), colour))
    return found, strongest[1]


def shape_moved(group, a, b):
    """Differing pixels in two colours on each side, many of them or a straight run: the edge of
    a fill or a line that moved (text differs in more colours on a side that smooths its glyphs,
    or in few pixels at a time)."""
    if max(len({a[y][x] for x, y in group}), len({b[y][x] for x, y in group})) > 2:
        return False
    straight = len({x for x, _ in group}) == 1 or len({y for _, y in group}) == 1
    return len(group) >= SHAPE_PIXELS or (straight and len(group) >= STRAIGHT_PIXELS)


def grown(box, pictures, background, height):
    """`box` grown up and down while ink of either picture touches its top or bottom row (no
    taller than a line of text and a little), so that a line's ink is measured whole."""
    left, top, right, bottom = box

    def inked(y):
        return any(rows[y][x] != background for rows in pictures for x in range(left, right + 1))

    while top > 0 and inked(top) and bottom - top < LINE_HEIGHT + 2:
        top -= 1
    while bottom < height - 1 and inked(bottom) and bottom - top < LINE_HEIGHT + 2:
        bottom += 1
    return left, top, right, bottom


def text_background(group, a, differs):
    """The colour the differing pixels stand on: the commonest among the pixels touching them that
    both pictures show alike (None when there are none). Text that nearly fills a short cell has
    its box's border on the cell's lines and its neighbours' fills; what touches its glyphs is
    still the cell's own background."""
    counts = {}
    height, width = len(a), len(a[0])
    for x, y in group:
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            p = (x + dx, y + dy)
            if 0 <= p[0] < width and 0 <= p[1] < height and p not in differs:
                colour = a[p[1]][p[0]]
                counts[colour] = counts.get(colour, 0) + 1
    return max(counts, key=counts.get) if counts else None


def blend_of(colour, background, ink):
    """True when `colour` is `background` partly covered by `ink` (within rounding)."""
    channels = [(colour >> s & 255, background >> s & 255, ink >> s & 255) for s in (16, 8, 0)]
    spread = max(channels, key=lambda c: abs(c[2] - c[1]))
    if spread[2] == spread[1]:
        return colour == background
    share = (spread[0] - spread[1]) / (spread[2] - spread[1])
    return -0.02 <= share <= 1.02 and all(abs(c - (b + share * (i - b))) <= BLEND_SLACK for c, b, i in channels)


def cut_glyph(group, a, b, background):
    """Differing pixels one or two pixels across, every one on each side the background partly
    covered by one ink, and smoothed on at least one side (a grey the other side does not show
    there): the sliver of a glyph cut at a cell's edge, whose partly covered pixels each renderer
    shades its own way. A fill or a line that moved shows the same two colours on both sides."""
    xs = {x for x, _ in group}
    ys = {y for _, y in group}
    if min(max(xs) - min(xs), max(ys) - min(ys)) > 1:
        return False
    colours = [(a[y][x], b[y][x]) for x, y in group]
    ink = max((c for pair in colours for c in pair), key=lambda c: distance(c, background))
    if ink == background or not all(blend_of(c, background, ink) for pair in colours for c in pair):
        return False
    ours, theirs = {c for c, _ in colours}, {c for _, c in colours}
    return any(c not in (background, ink) for c in ours ^ theirs)


def border_colour(rows, box):
    left, top, right, bottom = box
    counts = {}
    for x in range(left, right + 1):
        for y in (top, bottom):
            counts[rows[y][x]] = counts.get(rows[y][x], 0) + 1
    for y in range(top, bottom + 1):
        for x in (left, right):
            counts[rows[y][x]] = counts.get(rows[y][x], 0) + 1
    return max(counts, key=counts.get)


def shown(colour, colours):
    names = colours.get(colour, "").split("/")
    return f"{colour:06X}" + (f" ({'/'.join(names[:2])})" if colour in colours else "")


def text_problem(group, a, b, box, background, colours):
    """Why the patch in `box` is not one line of text drawn alike on `background` (None when it is)."""
    xs, ys = [x for x, _ in group], [y for _, y in group]
    differing = (min(xs), min(ys), max(xs), max(ys))
    ink_a, strong_a = ink(a, box, background)
    ink_b, strong_b = ink(b, box, background)
    if ink_a is None or ink_b is None:
        return "drawn on one side only"
    slack = max(2, (ink_a[2] - ink_a[0] + 1) // 10)
    if abs(ink_a[1] - ink_b[1]) > 1 or abs(ink_a[3] - ink_b[3]) > 1:
        return f"ink rows {ink_a[1]}..{ink_a[3]} and {ink_b[1]}..{ink_b[3]}"
    if abs(ink_a[0] - ink_b[0]) > slack or abs(ink_a[2] - ink_b[2]) > slack:
        return f"ink columns {ink_a[0]}..{ink_a[2]} and {ink_b[0]}..{ink_b[2]}"
    # The strongest ink agrees in the grown box or where the pixels differ: the grown box can take
    # in a cell's lines or its neighbours, farther from a mid-grey background than the glyphs are.
    near_a, near_b = ink(a, differing, background), ink(b, differing, background)
    near_agrees = near_a[0] is not None and near_b[0] is not None and distance(near_a[1], near_b[1]) <= INK_SLACK
    if distance(strong_a, strong_b) > INK_SLACK and not near_agrees:
        return f"ink {shown(strong_a, colours)} and {shown(strong_b, colours)}"
    if shape_moved(group, a, b):
        return "two colours where they differ: a fill or a line moved, not text"
    return None


def compare(path_a, path_b, colours, accepted=()):
    """(what differs first, or None when the pictures agree; the number of patches that differ by
    an accepted difference, by its name). Native first, windows second. `accepted` names the
    accepted differences: "scroll-bar-arrows", "below-wines-screen"."""
    wa, ha, a = read_bmp(path_a)
    wb, hb, b = read_bmp(path_b)
    if (wa, ha) != (wb, hb):
        return f"sizes {wa}x{ha} and {wb}x{hb}", {}
    used = {}
    below_screen = black_from(b, hb)
    differs = {(x, y) for y in range(ha) for x in range(wa) if a[y][x] != b[y][x]}
    problems = []
    for group in patches(wa, ha, differs):
        xs = [p[0] for p in group]
        ys = [p[1] for p in group]
        box = (max(min(xs) - MARGIN, 0), max(min(ys) - MARGIN, 0), min(max(xs) + MARGIN, wa - 1),
               min(max(ys) + MARGIN, ha - 1))
        border = border_colour(a, box)
        problem = None
        if max(ys) - min(ys) + 1 > LINE_HEIGHT:
            problem = f"{max(ys) - min(ys) + 1} rows of differing pixels, taller than a line of text"
        elif border_colour(b, box) != border:
            problem = f"backgrounds {shown(border, colours)} and {shown(border_colour(b, box), colours)}"
        else:
            background = text_background(group, a, differs)
            if background is None:
                background = border
            if not cut_glyph(group, a, b, background):
                box = grown(box, (a, b), background, ha)
                problem = text_problem(group, a, b, box, background, colours)
        if problem and "scroll-bar-arrows" in accepted and scroll_bar_arrows(a, b, box, colours):
            used["scroll-bar-arrows"] = used.get("scroll-bar-arrows", 0) + 1
            problem = None
        if problem and "below-wines-screen" in accepted and min(ys) >= below_screen:
            used["below-wines-screen"] = used.get("below-wines-screen", 0) + 1
            problem = None
        if problem:
            x, y = group[0]
            problems.append(f"at {x}, {y} ({len(group)} pixels, box {box[0]},{box[1]}..{box[2]},{box[3]}; "
                            f"{shown(a[y][x], colours)} and {shown(b[y][x], colours)}): {problem}")
    if not problems:
        return None, used
    return f"{len(problems)} patches differ; first " + problems[0], used
