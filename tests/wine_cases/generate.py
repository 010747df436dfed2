#!/usr/bin/env python3
"""Writes the effects case corpus: every declaration of the plug-in called on seeded pictures of
every depth and of odd sizes (and headers claiming depths the host never makes), with masks of
every depth, boundary parameters, faults on purpose and the wide sizes the operations compute in 64 bits. One line "ID CALL" per case, for
`vimo --cases`. Deterministic: the same --seed writes the same file."""
import argparse
import random

INT_MIN, INT_MAX = -2147483648, 2147483647
DEPTHS = [1, 2, 4, 8, 16, 24, 32]
# Odd sizes first: 1 x 1, rows that leave padding at every depth, a single row and column.
# Wider rows reach the vector loops with their tails.
SIZES = [(1, 1), (3, 2), (5, 3), (2, 7), (7, 5), (1, 9), (9, 1), (13, 4), (17, 9), (33, 3), (31, 6), (64, 2),
         (97, 5), (130, 3), (257, 2), (40, 40)]
INT_EDGES = [0, 1, -1, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1]
REAL_EDGES = ["0.0", "1.0", "-1.0", "nan()", "inf()", "neginf()", "1e300", "-1e300", "2147483647.0",
              "-2147483648.0", "-0.0", "5e-324"]


def real(value):
    text = repr(float(value))
    return text if any(c in text for c in ".en") else text + ".0"


class Maker:
    def __init__(self, rng):
        self.rng = rng
        self.seed = 0

    def next_seed(self):
        self.seed += 1
        return self.seed

    def pic(self, depth=None, size=None):
        depth = depth or self.rng.choice(DEPTHS)
        width, height = size or self.rng.choice(SIZES)
        if depth <= 8 and self.rng.random() < 0.2:
            table = self.rng.randint(1, 1 << depth)
            return f"pic({depth}, {width}, {height}, {self.next_seed()}, {table})"
        return f"pic({depth}, {width}, {height}, {self.next_seed()})"

    def colour(self):
        r = self.rng.random()
        if r < 0.1:
            return self.rng.choice(["&h000000", "&hFFFFFF", "&hFFFFFFFF", "&h808080", "&h7F7F7F"])
        if r < 0.2:
            return f"&h{self.rng.getrandbits(32):08X}"  # bits 24..31 set: masked off
        return f"&h{self.rng.getrandbits(24):06X}"

    def integer(self, low, high, edges=()):
        if self.rng.random() < 0.25:
            return str(self.rng.choice(list(INT_EDGES) + list(edges)))
        return str(self.rng.randint(low, high))

    def double(self, low, high, edges=()):
        r = self.rng.random()
        if r < 0.25:
            return self.rng.choice(REAL_EDGES + list(edges))
        if r < 0.35:
            return real(self.rng.choice([low, high]))
        return real(round(self.rng.uniform(low, high), self.rng.choice([1, 3, 17])))

    def rect(self, size):
        width, height = size
        r = self.rng.random()
        if r < 0.3:
            return "nil"
        if r < 0.38:
            values = [self.rng.choice(INT_EDGES + [-3, 2, 100]) for _ in range(4)]
        else:
            left, top = self.rng.randint(-3, width - 1), self.rng.randint(-3, height - 1)
            values = [left, top, self.rng.randint(1, width + 3), self.rng.randint(1, height + 3)]
        return "rect({}, {}, {}, {})".format(*values)

    def same_size_pic(self, size, nil_code_chance=0.06):
        """A mask, overlay or compare picture: mostly the receiver's size, sometimes not, nil or
        one that will not lock."""
        r = self.rng.random()
        if r < nil_code_chance:
            return "nopic()"
        if r < nil_code_chance + 0.04:
            return f"wontlock({self.pic(size=size)})"
        if r < nil_code_chance + 0.07:  # a depth the host never makes
            return f"bitcount({self.pic(size=size)}, {self.rng.choice([0, 3, 12, 64])})"
        if r < nil_code_chance + 0.13:
            other = self.rng.choice(SIZES)
            return self.pic(size=other)
        return self.pic(size=size)

    def matrix(self):
        if self.rng.random() < 0.06:
            return "nopic()"
        values = []
        for _ in range(9):
            r = self.rng.random()
            if r < 0.1:
                values.append(self.rng.choice(REAL_EDGES))
            elif r < 0.3:
                values.append(str(self.rng.randint(-2, 2)))
            else:
                values.append(real(round(self.rng.uniform(-2, 2), 4)))
        return "matrix({})".format(", ".join(values))

    def receiver(self, size, own_mask=False):
        """The receiver: mostly a plain picture; sometimes nil, one that will not lock, or a
        result (or an intermediate picture) that cannot be made or locked."""
        picture = self.pic(size=size)
        if own_mask and self.rng.random() < 0.4:
            picture = f"masked({picture}, {self.pic(size=size)})"
        r = self.rng.random()
        if r < 0.03:
            return "nopic()"
        if r < 0.05:
            return f"wontlock({picture})"
        if r < 0.06:
            return f"wrongtype({picture})"
        if r < 0.08:
            return f"failcreate({self.rng.randint(0, 3)}, {picture})"
        if r < 0.09:
            return f"faillock({self.rng.randint(0, 3)}, {picture})"
        if r < 0.10:
            return f"bitcount({picture}, {self.rng.choice([0, 3, 12])})"
        return picture


def accelerated(m, args, with_flag):
    return args + ([m.rng.choice(["true", "false"])] if with_flag else [])


# Each declaration: (name, accelerated overload, argument maker(m, size) -> list of texts,
# receiver carries its own mask).
def delta(m):
    return m.integer(-255, 255, [255, 256, -255, -256])


def factor(m):
    return m.double(0, 4, ["255.0", "255.00000000000003", "-5e-324"])


def hue(m):
    return m.double(-359, 359, ["360.0", "-360.0", "359.99999999999994", "-359.99999999999994"])


def thousand(m):
    return m.double(0, 3, ["1000.0", "999.9999999999999", "-5e-324"])


def fraction(m):
    return m.double(0, 1, ["1.0000000000000002", "-5e-324"])


def byref(m):
    return "?"


def shear_size(m, size, index):
    base = size[index]
    return m.integer(1, 2 * base + 4, [2 * base, base])


PICTURE_CALLS = [
    ("Vimo_AdjustRGB", lambda m, s: [m.rect(s), delta(m), delta(m), delta(m)]),
    ("Vimo_AdjustRGBWithMask", lambda m, s: [m.same_size_pic(s), delta(m), delta(m), delta(m)]),
    ("Vimo_AdjustRGB", lambda m, s: [m.rect(s), m.matrix()]),
    ("Vimo_AdjustRGBWithMask", lambda m, s: [m.same_size_pic(s), m.matrix()]),
    ("Vimo_AdjustContrast", lambda m, s: [m.rect(s), m.colour(), factor(m), factor(m), factor(m)]),
    ("Vimo_AdjustContrastWithMask", lambda m, s: [m.same_size_pic(s), m.colour(), factor(m), factor(m), factor(m)]),
    ("Vimo_GetAverageContrast", lambda m, s: [m.rect(s), m.colour(), "?", "?", "?"]),
    ("Vimo_AdjustGamma", lambda m, s: [m.rect(s), m.colour(), factor(m), factor(m), factor(m)]),
    ("Vimo_AdjustGammaWithMask", lambda m, s: [m.same_size_pic(s), m.colour(), factor(m), factor(m), factor(m)]),
    ("Vimo_AdjustHSV", lambda m, s: [m.rect(s), hue(m), thousand(m), thousand(m), m.rng.choice(["true", "false"])]),
    ("Vimo_AdjustHSVWithMask", lambda m, s: [m.same_size_pic(s), hue(m), thousand(m), thousand(m)]),
    ("Vimo_GetAverageHSV", lambda m, s: [m.rect(s), "?", "?", "?"]),
    ("Vimo_GetAverageRGB", lambda m, s: [m.rect(s), "?", "?", "?"]),
    ("Vimo_AverageRGB", lambda m, s: [m.rect(s), m.colour(), factor(m), factor(m), factor(m)]),
    ("Vimo_AverageRGBWithMask", lambda m, s: [m.same_size_pic(s), m.colour(), factor(m), factor(m), factor(m)]),
    ("Vimo_Composite", lambda m, s: [m.same_size_pic((max(1, s[0] // 2), max(1, s[1] // 2)), 0.08), fraction(m),
                                     m.integer(-2, s[0], [s[0]]), m.integer(-2, s[1], [s[1]])]),
    ("Vimo_CompositeWithMask", lambda m, s: composite_with_mask(m, s)),
    ("Vimo_CrawlingAnts", lambda m, s: [m.rect(s), m.colour(), m.colour(), m.integer(1, 6, [2]),
                                        m.integer(0, 11, [12, 2])]),
    ("Vimo_Downsample", lambda m, s: [m.integer(1, 8, [8, 9])]),
    ("Vimo_Pixelate", lambda m, s: [m.rect(s), m.integer(-1, 8, [1])]),
    ("Vimo_Threshold", lambda m, s: [m.rect(s), m.rng.choice(["true", "false"]), m.rng.choice(["true", "false"]),
                                     m.colour(), m.colour()]),
    ("Vimo_ThresholdWithMask", lambda m, s: [m.same_size_pic(s), m.rng.choice(["true", "false"]),
                                             m.rng.choice(["true", "false"]), m.colour(), m.colour()]),
    ("Vimo_Transition", lambda m, s: [m.same_size_pic(s, 0.05), m.same_size_pic(s, 0.05), fraction(m)]),
    ("Vimo_Transition", lambda m, s: [m.pic(size=s), m.pic(size=m.rng.choice(SIZES)), fraction(m)]),
    ("Vimo_Trim", lambda m, s: [m.rect(s), m.colour()]),
    ("Vimo_Compare", lambda m, s: [m.same_size_pic(s)]),
    ("Vimo_FlipRotate", lambda m, s: [m.rng.choice(["true", "false"]), m.rng.choice(["true", "false"]),
                                      m.integer(0, 3, [3, 4])]),
    ("Vimo_Stretch", lambda m, s: [m.integer(1, 3 * s[0] + 2, [65535, 65536]), m.integer(1, 3 * s[1] + 2, [65536])]),
    ("Vimo_ShearHorizontal", lambda m, s: [shear_size(m, s, 0), shear_size(m, s, 1), m.double(-1, 1, ["1.0000000000000002"])]),
    ("Vimo_ShearHorizontal*", lambda m, s: [shear_size(m, s, 0), shear_size(m, s, 1), m.double(-1, 1), m.colour()]),
    ("Vimo_ShearVertical", lambda m, s: [shear_size(m, s, 0), shear_size(m, s, 1), m.double(-1, 1, ["-1.0000000000000002"])]),
    ("Vimo_ShearVertical*", lambda m, s: [shear_size(m, s, 0), shear_size(m, s, 1), m.double(-1, 1), m.colour()]),
    ("Vimo_FreeRotateByShear", lambda m, s: [m.double(0, 359.9, ["360.0", "359.99999999999994", "90.0", "180.0", "270.0"])]),
    ("Vimo_FreeRotateByShear*", lambda m, s: [m.double(0, 359.9, ["45.0", "135.0"]), m.colour()]),
    ("Vimo_FreeRotateDirect*", lambda m, s: [m.double(0, 359.9, ["360.0", "90.0", "180.0", "270.0", "45.0"]), m.colour()]),
]
# Receivers whose own mask the operation carries along (geometry).
OWN_MASK = {"Vimo_FlipRotate", "Vimo_Stretch", "Vimo_ShearHorizontal", "Vimo_ShearVertical", "Vimo_FreeRotateByShear",
            "Vimo_FreeRotateDirect"}


def composite_with_mask(m, size):
    overlay_size = (max(1, size[0] // 2 + 1), max(1, size[1] // 2 + 1))
    return [m.same_size_pic(overlay_size, 0.08), m.same_size_pic(overlay_size), m.integer(-2, size[0], [size[0]]),
            m.integer(-2, size[1], [size[1]])]


def picture_cases(m, count):
    cases = []
    for name, make in PICTURE_CALLS:
        method = name.rstrip("*")
        for flag in (False, True):
            for _ in range(count):
                size = m.rng.choice(SIZES)
                args = accelerated(m, make(m, size), flag)
                cases.append((method, f"{m.receiver(size, method in OWN_MASK)}.{method}({', '.join(args)})"))
    return cases


def identical_pairs(m, count):
    """Compare and Difference of two pictures made from the same seed: equal, and no difference."""
    cases = []
    for _ in range(count):
        depth, (width, height) = m.rng.choice(DEPTHS), m.rng.choice(SIZES)
        seed = m.next_seed()
        same = f"pic({depth}, {width}, {height}, {seed})"
        method = m.rng.choice(["Vimo_Compare", "Vimo_Difference"])
        cases.append((method, f"{same}.{method}({same})"))
    return cases


def difference_cases(m, count):
    cases = []
    for _ in range(count):
        size = m.rng.choice(SIZES)
        cases.append(("Vimo_Difference", f"{m.receiver(size)}.Vimo_Difference({m.same_size_pic(size)})"))
    return cases


def property_cases(m, count):
    cases = [("Vimo_BitDepth", f"{m.receiver(m.rng.choice(SIZES))}.Vimo_BitDepth") for _ in range(count)]
    cases += [("Vimo_BitDepth", f"{m.pic(depth=d)}.Vimo_BitDepth") for d in DEPTHS]
    return cases


def capture_cases(m):
    """Codes and sizes only: the two desktops differ, so only rectangles inside both."""
    rects = ["rect(0, 0, 10, 10)", "rect(3, 4, 1, 1)", "rect(0, 0, 0, 0)", "rect(0, 0, -1, 5)", "rect(5, 5, 0, 3)",
             "rect(-5, -5, 10, 10)", f"rect({INT_MIN}, {INT_MIN}, 4, 4)", f"rect({INT_MAX}, {INT_MAX}, 4, 4)",
             f"rect(0, 0, {INT_MAX}, 1)", f"rect(0, 0, 1, {INT_MAX})", "rect(100, 50, 17, 9)"]
    cases = [("Vimo_ScreenCapture", f"nopic().Vimo_ScreenCapture({r})") for r in rects]
    cases.append(("Vimo_ScreenCapture", "failcreate(0, nopic()).Vimo_ScreenCapture(rect(0, 0, 4, 4))"))
    cases.append(("Vimo_ScreenCapture", "faillock(0, nopic()).Vimo_ScreenCapture(rect(0, 0, 4, 4))"))
    return cases


def rectangle_cases(m, count):
    def r():
        if m.rng.random() < 0.4:
            return "rect({}, {}, {}, {})".format(*[m.rng.choice(INT_EDGES + [2, -3, 7]) for _ in range(4)])
        return "rect({}, {}, {}, {})".format(*[m.rng.randint(-10, 20) for _ in range(4)])

    def i():
        return m.integer(-10, 10)

    methods = [
        ("IsValid", lambda: []), ("Equals", lambda: [r()]), ("CopyFrom", lambda: [r()]),
        ("OffsetBy", lambda: [i(), i()]), ("MoveTo", lambda: [i(), i()]), ("Resize", lambda: [i(), i()]),
        ("InsetBy", lambda: [i(), i()]), ("ScaleBy", lambda: [m.double(-3, 3, ["0.5", "2.5", "4294967296.0"])]),
        ("Area", lambda: []), ("UnionWith", lambda: [r()]), ("IntersectWith", lambda: [r()]),
        ("Contains", lambda: [r()]), ("Intersects", lambda: [r()]), ("MessageBox", lambda: []),
    ]
    cases = []
    for name, make in methods:
        for _ in range(count):
            args = make()
            if name in ("Equals", "CopyFrom", "UnionWith", "IntersectWith", "Contains", "Intersects") and m.rng.random() < 0.1:
                args = ["nil"]
            cases.append((f"Vimo_Rectangle.{name}", f"keep({r()}).{name}({', '.join(args)})"))
    for field in ["left", "top", "width", "height", "right", "bottom"]:
        for _ in range(max(2, count // 3)):
            cases.append((f"Vimo_Rectangle.{field}", f"{r()}.{field}"))
    return cases


def matrix_cases(m, count):
    def mat():
        text = m.matrix()
        return "matrix(1, 0, 0, 0, 1, 0, 0, 0, 1)" if text == "nopic()" else text

    cases = []
    for _ in range(count):
        index = [m.integer(0, 2, [2, 3]) for _ in range(2)]
        cases.append(("Vimo_ColorMatrix.Value", f"{mat()}.Value({index[0]}, {index[1]})"))
        cases.append(("Vimo_ColorMatrix.CopyFrom", f"keep({mat()}).CopyFrom({m.rng.choice([mat(), 'nil'])})"))
        cases.append(("Vimo_ColorMatrix.Multiply", f"keep({mat()}).Multiply({m.double(-3, 3)})"))
        cases.append(("Vimo_ColorMatrix.Multiply", f"keep({mat()}).Multiply({m.rng.choice([mat(), mat(), 'nil'])})"))
        cases.append(("Vimo_ColorMatrix.Invert", f"keep({mat()}).Invert({m.rng.choice([mat(), 'nil'])})"))
        cases.append(("Vimo_ColorMatrix.MessageBox", f"{mat()}.MessageBox()"))
    return cases


def global_cases(m):
    cases = [("Vimo_GetErrorMessage", f"Vimo_GetErrorMessage({code})") for code in range(-2, 44)]
    cases += [("Vimo_GetErrorMessage", f"Vimo_GetErrorMessage({code})") for code in (INT_MIN, INT_MAX)]
    cases += [("Vimo_GetLastError", "Vimo_GetLastError()")]
    cases += [("Vimo_MakeFolderItem", f"Vimo_MakeFolderItem({a}, {b}, \"{t}\")")
              for a, b, t in ((0, 0, ""), (-1, 2, "a.txt"), (INT_MIN, INT_MAX, "x"))]
    return cases


def wide_cases():
    """Sizes past the edges that 16.16 positions and 32-bit products would overflow."""
    return [
        ("Vimo_ShearHorizontal", "pic(24, 1, 1, 901).Vimo_ShearHorizontal(70000, 1, 0.0, &h000000)"),
        ("Vimo_ShearVertical", "pic(24, 1, 1, 902).Vimo_ShearVertical(1, 70000, 0.0, &h000000)"),
        ("Vimo_ShearHorizontal", "pic(32, 40000, 2, 903).Vimo_ShearHorizontal(40001, 2, 0.5)"),
        ("Vimo_ShearVertical", "pic(16, 2, 40000, 904).Vimo_ShearVertical(2, 40001, -0.5)"),
        ("Vimo_Stretch", "pic(16, 32768, 1, 905).Vimo_Stretch(1, 1)"),
        ("Vimo_Stretch", "pic(24, 1, 32768, 906).Vimo_Stretch(1, 1)"),
        ("Vimo_Stretch", "pic(24, 2, 1, 907).Vimo_Stretch(65535, 1)"),
        ("Vimo_Stretch", "pic(24, 3, 2, 908).Vimo_Stretch(65536, 1)"),
        ("Vimo_Stretch", "pic(24, 3, 2, 909).Vimo_Stretch(1, 65536)"),
        ("Vimo_FreeRotateDirect", "pic(24, 3000, 4, 910).Vimo_FreeRotateDirect(1.0, &h000000)"),
        ("Vimo_FreeRotateDirect", "pic(32, 4, 3000, 911).Vimo_FreeRotateDirect(359.0, &h102030)"),
        ("Vimo_FreeRotateByShear", "pic(24, 40000, 1, 912).Vimo_FreeRotateByShear(0.2)"),
        ("Vimo_FreeRotateByShear", "masked(pic(16, 1, 40000, 913), pic(8, 1, 40000, 914)).Vimo_FreeRotateByShear(89.8)"),
        ("Vimo_Pixelate", f"pic(24, 70000, 1, 915).Vimo_Pixelate(rect(-5, 0, {INT_MAX}, {INT_MAX}), 65537)"),
        ("Vimo_Pixelate", f"pic(24, 9, 9, 916).Vimo_Pixelate(nil, {INT_MAX})"),
        ("Vimo_CrawlingAnts", f"pic(24, 70000, 1, 917).Vimo_CrawlingAnts(nil, &hFF0000, &h0000FF, {INT_MAX // 2 + 1}, 5)"),
        ("Vimo_CrawlingAnts", f"pic(24, 9, 9, 918).Vimo_CrawlingAnts(nil, &hFF0000, &h0000FF, {INT_MAX}, {INT_MAX})"),
        ("Vimo_Trim", f"pic(24, 9, 9, 919).Vimo_Trim(rect({INT_MAX}, 0, {INT_MAX}, 3), &h123456)"),
        ("Vimo_Trim", f"pic(24, 9, 9, 920).Vimo_Trim(rect({INT_MIN}, 0, 2, 3), &h123456)"),
        ("Vimo_Trim", "pic(24, 9, 9, 921).Vimo_Trim(rect(-70000, 0, 70003, 1), &h123456)"),
        ("Vimo_AdjustRGB", f"pic(24, 9, 9, 922).Vimo_AdjustRGB(rect({INT_MAX}, {INT_MAX}, {INT_MAX}, {INT_MAX}), 1, 2, 3)"),
        ("Vimo_AdjustRGB", f"pic(24, 9, 9, 923).Vimo_AdjustRGB(rect({INT_MIN}, {INT_MIN}, {INT_MAX}, {INT_MAX}), 1, 2, 3)"),
        ("Vimo_Composite", f"pic(24, 9, 9, 924).Vimo_Composite(pic(24, 3, 3, 925), 0.5, {INT_MAX}, 0)"),
        ("Vimo_Composite", f"pic(24, 9, 9, 926).Vimo_Composite(pic(24, 3, 3, 927), 0.5, {INT_MIN}, {INT_MIN})"),
        ("Vimo_AdjustGamma", "pic(24, 17, 9, 928).Vimo_AdjustGamma(nil, &hF0F0F0, 254.0, 2.0, 255.0)"),
        ("Vimo_AdjustContrast", "pic(32, 17, 9, 929).Vimo_AdjustContrast(nil, &hFFFFFF, 255.0, 254.99, 0.0)"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--seed", type=int, default=18)
    parser.add_argument("--per-declaration", type=int, default=26, help="random cases per declaration")
    parser.add_argument("--every", type=int, default=1, help="keep every Nth case and the wide ones (a share for CI)")
    parser.add_argument("--no-wide", action="store_true", help="leave out the wide (slow) cases")
    args = parser.parse_args()
    m = Maker(random.Random(args.seed))
    n = args.per_declaration
    cases = picture_cases(m, n) + difference_cases(m, n) + identical_pairs(m, n) + property_cases(m, n)
    cases += capture_cases(m) + rectangle_cases(m, max(2, n // 3)) + matrix_cases(m, max(2, n // 3))
    cases += global_cases(m)
    # The wide cases are few and each pins its own edge: every share keeps them all.
    wide = [] if args.no_wide else wide_cases()
    print(f"# effects cases, seed {args.seed}: {len(cases) + len(wide)} calls")
    for index, (name, call) in enumerate(cases + wide):
        if index % args.every == 0 or index >= len(cases):
            print(f"{index:05d}-{name} {call}")


if __name__ == "__main__":
    main()
