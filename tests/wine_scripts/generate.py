#!/usr/bin/env python3
"""Writes tabulon scripts made from a seed: a grid set up at random (rows, columns, widths,
colours, spans, hidden rows, check boxes, options), handlers for a share of its events, then a
run of a user's actions, method calls and prints, with pictures saved along the way.

The scripts keep to what a native run and a run over Windows can share: no thumb-track
positions (scroll codes 4 and 5), and waits that keep clear of the 500 ms double-click time
whatever the real clock adds (a second click comes at most 200 ms or at least 700 ms later).

    generate.py SEED COUNT OUT_DIR      writes OUT_DIR/gen-SEED-NNNN.bas
"""
import os
import random
import sys

EVENTS = {
    # name: returns a Boolean
    "SelectionChanged": False, "ColumnHeaderClick": False, "CornerBtnClick": False,
    "RenderCornerBtn": False, "MouseDown": True, "MouseUp": False, "OnEditCell": False,
    "CellDblClick": False, "OnVScoll": False, "OnHScoll": False, "MouseDrag": True,
    "GotFocus": False, "LostFocus": False, "KeyDown": True, "ControlCreated": False,
    "MouseExit": False, "MouseMove": False, "CellAction": False, "ControlResized": False,
}
# Events a handler may cancel: those the control acts on after asking.
CANCELLABLE = ["SelectionChanged", "MouseDown", "OnEditCell", "ColumnHeaderClick", "CellAction"]
PRINTED = ["SelectedRow", "SelectedCol", "SelectedRowEnd", "SelectedColEnd", "VScrollValue",
           "HScrollValue", "RowsOnScreen", "Rows", "Cols"]
SCROLL_CODES = [0, 1, 2, 3, 6, 7, 8]  # line, page, top, bottom, end: never the thumb's 4 and 5
KEYS = [0x25, 0x26, 0x27, 0x28, 0x25, 0x26, 0x27, 0x28, 65, 13, 32, 9]
MODIFIERS = [0, 0, 0, 0x100, 0x200, 0x800]
COLOURS = ["&hFFFF00", "&h00FFFF", "&hFF00FF", "&h0000FF", "&hFF0000", "&h00FF00", "&h808080", "&hFFFFFF"]


class Writer:
    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.rows = 0
        self.cols = 0
        self.since_click = 10_000  # milliseconds of waits since the last click
        self.saves = 0
        self.left, self.top, self.width, self.height = 10, 10, 400, 300

    def say(self, line):
        self.lines.append(line)

    def point(self):
        """A point in parent coordinates, mostly over the control, sometimes on its edges or out."""
        r = self.rng
        choice = r.random()
        if choice < 0.75:
            return (self.left + r.randrange(0, max(1, self.width)), self.top + r.randrange(0, max(1, self.height)))
        if choice < 0.9:  # the header row and the corner
            return (self.left + r.randrange(0, max(1, self.width)), self.top + r.randrange(0, 18))
        return (r.randrange(-20, self.left + self.width + 40), r.randrange(-20, self.top + self.height + 40))

    def cell(self):
        r = self.rng
        return r.randint(0, self.cols + 1), r.randint(0, self.rows + 1)

    def set_up(self):
        """The grid's size and options; its columns and rows exist once it is opened (painted)."""
        r = self.rng
        self.rows = r.choice([0, 1, 3, 10, 25, 40, 100, r.randint(0, 300)])
        self.cols = r.choice([1, 2, 3, 5, 8, r.randint(1, 12)])
        self.say(f"grid.Rows = {self.rows}")
        self.say(f"grid.Cols = {self.cols}")
        if r.random() < 0.3:
            self.say(f"grid.DefaultRowHeight = {r.choice([12, 16, 20, 24, 31])}")

    def columns_and_rows(self):
        r = self.rng
        for column in range(1, self.cols + 1):
            if r.random() < 0.4:
                self.say(f"grid.Column({column}).Width = {r.choice([20, 40, 60, 90, 128, 200])}")
            if r.random() < 0.15:
                self.say(f"grid.Column({column}).CellFactoryID = 3")
            if r.random() < 0.3:
                self.say(f'grid.Column({column}).Header.Text = "H{column}"')
        if self.rows > 2 and r.random() < 0.3:
            self.say(f"grid.Row({r.randint(1, self.rows)}).Visible = false")
        if self.rows > 1 and self.cols > 1 and r.random() < 0.2:
            self.say(f"grid.Row({r.randint(1, self.rows)}).CellColSpan(1) = 2")
        if self.rows > 1 and r.random() < 0.2:
            self.say(f"grid.RowHeight({r.randint(1, self.rows)}) = {r.choice([8, 30, 50])}")

    def options(self):
        r = self.rng
        for name in ["SelectEntireRow", "AreaSelection", "LiveScroll", "HorizontalGrid", "VerticalGrid",
                     "CornerBtnEnabled", "RenderSortOrder", "VerticalScrollbar", "HorizontalScrollbar",
                     "GetFocusOnClick", "UseFocusRing"]:
            if r.random() < 0.2:
                self.say(f"grid.{name} = {r.choice(['true', 'false'])}")
        for name in ["CellOddColor", "CellEvenColor", "SelectionColor", "GridLineColor", "HeaderBackColor",
                     "BackColor"]:
            if r.random() < 0.15:
                self.say(f"grid.{name} = {r.choice(COLOURS)}")
        for _ in range(r.randint(0, 8)):
            if self.rows and self.cols:
                self.say(f'grid.CellText({r.randint(1, self.cols)}, {r.randint(1, self.rows)}) = '
                         f'"{r.choice(["a", "Text", "12.5", "longer words here", "x y z"])}"')

    def handlers(self):
        r = self.rng
        for name, boolean in EVENTS.items():
            if r.random() < 0.55:
                words = [f"on {name}"]
                if boolean and r.random() < 0.25:
                    words.append("return true")
                if name in CANCELLABLE and r.random() < 0.15:
                    words.append("cancel")
                self.say(" ".join(words))

    def click(self):
        r = self.rng
        x, y = self.point()
        modifiers = r.choice(MODIFIERS)
        self.say(f"click {x}, {y}" + (f", &h{modifiers:X}" if modifiers else ""))
        self.since_click = 0
        for _ in range(r.choice([0, 0, 1, 2, 3])):
            x = min(max(x + r.randint(-120, 120), -30), self.left + self.width + 60)
            y = min(max(y + r.randint(-80, 160), -30), self.top + self.height + 80)
            self.say(f"drag {x}, {y}")
        if r.random() < 0.9:
            self.say(f"release {x}, {y}")

    def wait(self):
        if self.since_click + 100 <= 200 and self.rng.random() < 0.6:
            self.since_click += 100
            self.say("wait 100")
        else:
            self.since_click += 700
            self.say("wait 700")

    def bounds(self):
        r = self.rng
        self.left, self.top = r.choice([(10, 10), (0, 0), (20, 30), (5, 40)])
        self.width, self.height = r.choice([(400, 300), (200, 150), (120, 60), (500, 350), (60, 40), (400, 300)])
        self.say(f"bounds {self.left}, {self.top}, {self.left + self.width}, {self.top + self.height}")

    def action(self):
        r = self.rng
        kind = r.choices(
            ["click", "key", "wheel", "vscroll", "hscroll", "move", "exit", "focus", "paint", "wait", "print",
             "method", "set", "bounds", "save", "structure"],
            [18, 10, 5, 7, 4, 4, 1, 3, 4, 3, 14, 8, 5, 1, 1, 4])[0]
        if kind == "click":
            self.click()
        elif kind == "key":
            key = r.choice(KEYS)
            modifiers = r.choice(MODIFIERS)
            self.say(f"key &h{key:X}, &h{key:X}" + (f", &h{modifiers:X}" if modifiers else ""))
        elif kind == "wheel":
            self.say(f"wheel {r.choice([-3, -1, 1, 1, 2, 5])}")
        elif kind in ("vscroll", "hscroll"):
            self.say(f"{kind} {r.choice(SCROLL_CODES)}")
        elif kind == "move":
            x, y = self.point()
            self.say(f"move {x - self.left}, {y - self.top}")
        elif kind == "exit":
            self.say("exit")
        elif kind == "focus":
            self.say(r.choice(["focus", "blur"]))
        elif kind == "paint":
            self.say("paint")
        elif kind == "wait":
            self.wait()
        elif kind == "print":
            choice = r.random()
            if choice < 0.7:
                self.say(f"print grid.{r.choice(PRINTED)}")
            elif choice < 0.85:
                x, y = self.point()
                self.say(f"print grid.CellFromPoint({x - self.left}, {y - self.top}, ?, ?)")
            else:
                c, w = self.cell()
                self.say(f"print grid.CellBounds({c}, {w}, ?, ?, ?, ?)")
        elif kind == "method":
            c, w = self.cell()
            c2, w2 = self.cell()
            self.say(r.choice([f"grid.SelectCell({c}, {w})", f"grid.SelectRange({c}, {w}, {c2}, {w2})",
                               "grid.MoveSelectionRight", "grid.MoveSelectionLeft", "grid.MoveSelectionUp",
                               "grid.MoveSelectionDown", f"grid.EditCell({c}, {w})", f"grid.DrawCell({c}, {w})"]))
        elif kind == "set":
            self.say(r.choice([f"grid.VScrollValue = {r.randint(-2, self.rows + 3)}",
                               f"grid.HScrollValue = {r.randint(-2, self.cols + 3)}",
                               f"grid.LockDrawing = {r.choice(['true', 'false'])}",
                               f"grid.SelectEntireRow = {r.choice(['true', 'false'])}",
                               f"grid.CellOddColor = {r.choice(COLOURS)}"]))
        elif kind == "bounds":
            self.bounds()
        elif kind == "save":
            self.save()
        else:
            self.structure()

    def structure(self):
        r = self.rng
        choice = r.random()
        if choice < 0.3:
            self.rows = r.choice([0, 2, 5, self.rows + 3, max(0, self.rows - 4)])
            self.say(f"grid.Rows = {self.rows}")
        elif choice < 0.5:
            self.rows += 1
            self.say(f'grid.AppendRow("{r.choice(["new", "a" + chr(9) + "b", ""])}")')
        elif choice < 0.65 and self.rows > 0:
            self.rows += 1
            self.say(f'grid.InsertRow({r.randint(1, self.rows)}, "ins")')
        elif choice < 0.8 and self.rows > 0:
            self.say(f"grid.RemoveRow({r.randint(1, self.rows)})")
            self.rows -= 1
        elif choice < 0.9 and self.rows > 1:
            self.say(f"grid.SwapRows({r.randint(1, self.rows)}, {r.randint(1, self.rows)})")
        else:
            self.cols += 1
            self.say(f'grid.InsertCol({r.randint(1, self.cols)}, "C")')

    def save(self):
        self.saves += 1
        self.say("paint")
        self.say(f"save picture{self.saves}.bmp")

    def script(self):
        self.set_up()
        self.options()
        self.handlers()
        self.say("paint")
        self.columns_and_rows()
        if self.rng.random() < 0.5:
            self.say("paint")
        for _ in range(self.rng.randint(8, 45)):
            self.action()
        if self.rng.random() < 0.5:
            self.save()
        return "\n".join(self.lines) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: generate.py SEED COUNT OUT_DIR")
    seed, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    os.makedirs(out, exist_ok=True)
    for number in range(count):
        rng = random.Random(seed * 1_000_003 + number)
        with open(os.path.join(out, f"gen-{seed}-{number:04d}.bas"), "w", encoding="utf-8") as f:
            f.write(Writer(rng).script())


if __name__ == "__main__":
    main()
