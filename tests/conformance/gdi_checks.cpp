// gdi32: fills and frames, lines and pen widths, blits with clipping and clip regions, the
// colour and mode setters, what SelectObject gives back, and GetDIBits' 24-bit top-down rows.
#include <cstdio>

#include "tests/conformance/report.h"

namespace conformance {
namespace {

// The result is reported before the brush is deleted, so each fill adds one line to the report
// besides the pixels it leaves on the canvas.
void Fill(HDC dc, RECT rect, COLORREF colour, const std::string& name) {
    HBRUSH brush = CreateSolidBrush(colour);
    Line(name + ".result", FillRect(dc, &rect, brush));
    DeleteObject(brush);
}

// FrameRect draws its border with a brush, one unit wide and inside the rectangle, so no pen is
// involved.
void Frame(HDC dc, RECT rect, COLORREF colour, const std::string& name) {
    HBRUSH brush = CreateSolidBrush(colour);
    Line(name + ".result", FrameRect(dc, &rect, brush));
    DeleteObject(brush);
}

void FillsAndFrames() {
    Canvas canvas(12, 8);
    // Right and bottom edges are left out: this covers columns 2 to 6 and rows 1 to 3.
    Fill(canvas.Dc(), {2, 1, 7, 4}, RGB(255, 0, 0), "fill.basic");
    Fill(canvas.Dc(), {9, 5, 9, 7}, RGB(0, 0, 255), "fill.empty");
    // Left is greater than right and top greater than bottom, unlike the empty case above, where
    // only the width is zero.
    Fill(canvas.Dc(), {11, 7, 8, 5}, RGB(0, 0, 255), "fill.inverted");
    // Runs over the left and bottom edges of the 12 x 8 canvas, so only columns 0 and 1 of rows 6
    // and 7 can change.
    Fill(canvas.Dc(), {-3, 6, 2, 20}, RGB(0, 255, 0), "fill.outside");
    canvas.PrintRows("fill");

    Canvas frames(12, 10);
    Frame(frames.Dc(), {1, 1, 8, 6}, RGB(0, 0, 0), "frame.basic");
    // The left and right borders fall on the same column here, as top and bottom share one row in
    // the next case.
    Frame(frames.Dc(), {9, 1, 10, 5}, RGB(255, 0, 0), "frame.one_wide");
    Frame(frames.Dc(), {2, 7, 6, 8}, RGB(0, 0, 255), "frame.one_high");
    Frame(frames.Dc(), {10, 7, 10, 9}, RGB(0, 255, 0), "frame.empty");
    Frame(frames.Dc(), {11, 9, 7, 7}, RGB(255, 0, 255), "frame.inverted");
    frames.PrintRows("frame");
}

void Lines() {
    struct Case {
        const char* name;
        int width;
        POINT from;
        POINT to;
    };
    // LineTo leaves out the end point for one-pixel pens: horizontal_w1 covers columns 1 to 8, not
    // 9. That is why direction matters (backwards_w1) and why point_w1, which starts where it
    // ends, is a case of its own. A pen of width 0 draws one pixel wide.
    const Case cases[] = {
        {"horizontal_w1", 1, {1, 2}, {9, 2}},  {"horizontal_w2", 2, {1, 3}, {9, 3}},
        {"horizontal_w3", 3, {1, 3}, {9, 3}},  {"vertical_w1", 1, {2, 1}, {2, 7}},
        {"vertical_w2", 2, {3, 1}, {3, 7}},    {"vertical_w3", 3, {3, 1}, {3, 7}},
        {"backwards_w1", 1, {9, 4}, {1, 4}},   {"diagonal_w1", 1, {1, 1}, {8, 8}},
        {"shallow_w1", 1, {0, 1}, {10, 4}},    {"steep_w1", 1, {1, 0}, {4, 8}},
        {"diagonal_w2", 2, {2, 1}, {8, 7}},    {"diagonal_w3", 3, {2, 1}, {8, 7}},
        {"point_w1", 1, {4, 4}, {4, 4}},       {"zero_width", 0, {1, 5}, {8, 5}},
    };
    for (const Case& c : cases) {
        Canvas canvas(11, 9);
        const std::string name = std::string("line.") + c.name;
        HPEN pen = CreatePen(PS_SOLID, c.width, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(canvas.Dc(), pen);
        // Values no case uses, so a MoveToEx that fails to fill the point shows up as -1,-1.
        POINT previous = {-1, -1};
        MoveToEx(canvas.Dc(), c.from.x, c.from.y, &previous);
        Line(name + ".previous", std::to_string(previous.x) + "," + std::to_string(previous.y));
        Flag(name + ".result", LineTo(canvas.Dc(), c.to.x, c.to.y) != FALSE);
        POINT after = {-1, -1};
        // Moving again is how the position LineTo left behind is read; the new position does not
        // matter, as drawing on this canvas is over.
        MoveToEx(canvas.Dc(), 0, 0, &after);
        Line(name + ".position", std::to_string(after.x) + "," + std::to_string(after.y));
        // The pen has to leave the DC before it is deleted, since GDI does not free a pen that is
        // still selected.
        SelectObject(canvas.Dc(), old);
        DeleteObject(pen);
        canvas.PrintRows(name);
    }
    Canvas none(6, 3);
    // A null pen draws nothing, so the printed rows show whether LineTo touched the canvas all the
    // same.
    HPEN pen = CreatePen(PS_NULL, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(none.Dc(), pen);
    MoveToEx(none.Dc(), 0, 1, nullptr);
    Flag("line.null_pen.result", LineTo(none.Dc(), 6, 1) != FALSE);
    SelectObject(none.Dc(), old);
    DeleteObject(pen);
    none.PrintRows("line.null_pen");
}

// A 6 x 4 source: red, green, blue and yellow quarters' worth of columns.
void PaintSource(Canvas& source) {
    // Painting goes through Fill, so these four calls also add result lines to the report.
    Fill(source.Dc(), {0, 0, 3, 2}, RGB(255, 0, 0), "blit.source.q1");
    Fill(source.Dc(), {3, 0, 6, 2}, RGB(0, 255, 0), "blit.source.q2");
    Fill(source.Dc(), {0, 2, 3, 4}, RGB(0, 0, 255), "blit.source.q3");
    Fill(source.Dc(), {3, 2, 6, 4}, RGB(255, 255, 0), "blit.source.q4");
}

void Blits() {
    Canvas source(6, 4);
    PaintSource(source);
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy;
    };
    // negative_target loses two source columns and one row, so 4 x 3 pixels land at the target's
    // corner. past_target keeps 3 x 2 of them on the 10 x 7 canvas. source_offset reads exactly up
    // to the source's edges: 2 + 4 = 6 and 1 + 3 = 4.
    const Case cases[] = {
        {"inside", 2, 1, 6, 4, 0, 0},       {"negative_target", -2, -1, 6, 4, 0, 0},
        {"past_target", 7, 5, 6, 4, 0, 0},  {"source_offset", 1, 1, 4, 3, 2, 1},
        {"zero_size", 1, 1, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh target for each case keeps earlier blits out of the printed rows.
        Canvas target(10, 7);
        const std::string name = std::string("blit.") + c.name;
        Flag(name + ".result", BitBlt(target.Dc(), c.x, c.y, c.w, c.h, source.Dc(), c.sx, c.sy, SRCCOPY) != FALSE);
        target.PrintRows(name);
    }

    Canvas clipped(10, 7);
    HRGN region = CreateRectRgn(3, 2, 7, 5);
    // The DC takes a copy of the region, so the handle can be deleted at once while clipping stays
    // in force for columns 3 to 6 and rows 2 to 4.
    Line("clip.select", SelectClipRgn(clipped.Dc(), region));
    DeleteObject(region);
    Flag("clip.blit.result", BitBlt(clipped.Dc(), 1, 1, 6, 4, source.Dc(), 0, 0, SRCCOPY) != FALSE);
    // Blit, fill and line each reach beyond the region, so pixels outside it show a kind of
    // drawing that ignores clipping. Of this fill only row 4, columns 3 to 6, should land.
    Fill(clipped.Dc(), {0, 4, 10, 7}, RGB(0, 0, 0), "clip.fill");
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
    HGDIOBJ old = SelectObject(clipped.Dc(), pen);
    MoveToEx(clipped.Dc(), 0, 3, nullptr);
    LineTo(clipped.Dc(), 10, 3);
    SelectObject(clipped.Dc(), old);
    DeleteObject(pen);
    // The blit put source pixel (2, 1) here, which is red, and neither the fill nor the line
    // reaches row 2.
    Hex("clip.pixel_inside", GetPixel(clipped.Dc(), 3, 2));
    clipped.PrintRows("clip.region");

    // Left equals right, so the region holds no pixels and clips everything. That differs from the
    // null region further down, which removes clipping.
    HRGN empty = CreateRectRgn(4, 4, 4, 6);
    Line("clip.select_empty", SelectClipRgn(clipped.Dc(), empty));
    DeleteObject(empty);
    Fill(clipped.Dc(), {0, 0, 10, 7}, RGB(0, 255, 0), "clip.fill_empty");
    Line("clip.select_none", SelectClipRgn(clipped.Dc(), nullptr));
    // Shows that drawing works again once the clip region is gone.
    Fill(clipped.Dc(), {8, 0, 10, 2}, RGB(0, 255, 0), "clip.fill_after");
    clipped.PrintRows("clip.after");

    Canvas self(8, 4);
    Fill(self.Dc(), {0, 0, 3, 4}, RGB(255, 0, 0), "blit.overlap.paint");
    // Source and target share columns 2 and 3 of rows 1 and 2. The red columns 0 to 2 must arrive
    // whole at columns 2 to 4, which fails if pixels are overwritten before they are read.
    Flag("blit.overlap.result", BitBlt(self.Dc(), 2, 1, 4, 3, self.Dc(), 0, 0, SRCCOPY) != FALSE);
    self.PrintRows("blit.overlap");
}

// Each setter returns the value it replaces, so a "first" line shows what the DC held before and
// the "get" line shows what was stored. Colours have red in the lowest byte: RGB(1, 2, 3) is
// 0x030201.
void Modes() {
    Canvas canvas(2, 2);
    HDC dc = canvas.Dc();
    Hex("mode.text_colour.first", SetTextColor(dc, RGB(1, 2, 3)));
    Hex("mode.text_colour.get", GetTextColor(dc));
    Hex("mode.back_colour.first", SetBkColor(dc, RGB(4, 5, 6)));
    Hex("mode.back_colour.get", GetBkColor(dc));
    Line("mode.back_mode.first", SetBkMode(dc, TRANSPARENT));
    Line("mode.back_mode.get", GetBkMode(dc));
    // 7 is neither TRANSPARENT nor OPAQUE; the next line shows whether the earlier mode survived.
    Line("mode.back_mode.bad", SetBkMode(dc, 7));
    Line("mode.back_mode.after_bad", GetBkMode(dc));
    Line("mode.align.first", SetTextAlign(dc, TA_RIGHT | TA_BOTTOM));
    Line("mode.align.get", GetTextAlign(dc));
    Hex("mode.text_colour.null_dc", SetTextColor(nullptr, 0));
    Line("mode.back_mode.null_dc", SetBkMode(nullptr, OPAQUE));
}

// Handle values differ from run to run, so the report uses names instead. The null and HGDI_ERROR
// tests come first because neither is an object that could be looked up.
std::string Which(HGDIOBJ object, const std::vector<std::pair<HGDIOBJ, const char*>>& known) {
    if (object == nullptr) {
        return "null";
    }
    if (object == HGDI_ERROR) {
        return "HGDI_ERROR";
    }
    for (const auto& k : known) {
        if (k.first == object) {
            return k.second;
        }
    }
    // An object outside the list is told apart only by its type number.
    return "type" + std::to_string(GetObjectType(object));
}

void Selections() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HDC other = CreateCompatibleDC(screen);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would give a
    // monochrome one here.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    const std::vector<std::pair<HGDIOBJ, const char*>> known = {
        {GetStockObject(BLACK_PEN), "BLACK_PEN"},   {GetStockObject(WHITE_BRUSH), "WHITE_BRUSH"},
        {GetStockObject(SYSTEM_FONT), "SYSTEM_FONT"}, {pen, "pen"},
        {brush, "brush"},                            {bitmap, "bitmap"}};
    Line("select.pen.first", Which(SelectObject(dc, pen), known));
    // The pen is already selected, so it is itself the object being replaced.
    Line("select.pen.again", Which(SelectObject(dc, pen), known));
    Line("select.brush.first", Which(SelectObject(dc, brush), known));
    // Kept so that it can be put back later, which frees `bitmap` for deletion.
    const HGDIOBJ stockBitmap = SelectObject(dc, bitmap);
    Line("select.bitmap.first", Which(stockBitmap, known));
    // A bitmap can be in only one DC at a time and `dc` still holds this one, so the selection is
    // refused with null.
    Line("select.bitmap.other_dc", Which(SelectObject(other, bitmap), known));
    // For a region SelectObject returns a complexity code, not the previous object, so on success
    // Which finds no name and falls through to GetObjectType.
    Line("select.region", Which(SelectObject(dc, region), known));
    // Putting the stock pen and brush back takes `pen` and `brush` out of the DC before the
    // deletions below.
    Line("select.stock_pen", Which(SelectObject(dc, GetStockObject(BLACK_PEN)), known));
    Line("select.stock_brush", Which(SelectObject(dc, GetStockObject(WHITE_BRUSH)), known));
    Line("select.font.first", Which(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), known));
    Line("select.bitmap.back", Which(SelectObject(dc, stockBitmap), known));
    Line("select.null_dc", Which(SelectObject(nullptr, pen), known));
    Line("type.pen", GetObjectType(pen));
    Line("type.brush", GetObjectType(brush));
    Line("type.bitmap", GetObjectType(bitmap));
    Line("type.region", GetObjectType(region));
    Line("type.memory_dc", GetObjectType(dc));
    Line("type.stock_font", GetObjectType(GetStockObject(DEFAULT_GUI_FONT)));
    Line("type.null", GetObjectType(nullptr));
    Flag("delete.pen", DeleteObject(pen) != FALSE);
    Line("type.deleted_pen", GetObjectType(pen));
    Flag("delete.pen.again", DeleteObject(pen) != FALSE);
    // Stock objects belong to the system and outlive DeleteObject; the next line checks that the
    // pen still has its type.
    Flag("delete.stock", DeleteObject(GetStockObject(BLACK_PEN)) != FALSE);
    Line("type.stock_pen_after_delete", GetObjectType(GetStockObject(BLACK_PEN)));
    DeleteObject(brush);
    DeleteObject(region);
    DeleteObject(bitmap);
    Flag("delete.dc", DeleteDC(dc) != FALSE);
    DeleteDC(other);
}

void DibRows() {
    Canvas canvas(5, 3);
    HDC dc = canvas.Dc();
    const COLORREF colours[] = {RGB(0x12, 0x34, 0x56), RGB(0xFE, 0x01, 0x80), RGB(0, 0, 0xFF)};
    for (int y = 0; y < 3; ++y) {
        // Two pixels per row, one column further right each time: row 1 paints columns 1 and 2. A
        // flipped or shifted result is then easy to tell.
        RECT cell = {y, y, y + 2, y + 1};
        HBRUSH brush = CreateSolidBrush(colours[y]);
        FillRect(dc, &cell, brush);
        DeleteObject(brush);
    }
    // Selected in a DC: GetDIBits takes it from outside, as the grid's surface does.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 5;
    // Negative height asks for top-down rows, so dib.row0 is the canvas's top row.
    info.bmiHeader.biHeight = -3;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Five pixels of three bytes make 15, padded to a multiple of four: 16 bytes a row, 48 for
    // three rows.
    BYTE bytes[48];
    for (BYTE& b : bytes) {
        // A filler, so bytes GetDIBits leaves unwritten can be seen as EE.
        b = 0xEE;
    }
    HDC screen = GetDC(nullptr);
    Line("dib.lines", GetDIBits(screen, canvas.Bitmap(), 0, 3, bytes, &info, DIB_RGB_COLORS));
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < 3; ++y) {
        std::string row;
        // Stops at 15 to leave out the padding byte. Pixels are stored blue first, so row 0 starts
        // with 563412 twice.
        for (int i = 0; i < 15; ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, "%02X", bytes[y * 16 + i]);
            row += byte;
        }
        Line("dib.row" + std::to_string(y), row);
    }
    // GetDIBits can write to the header it is given, so these lines show whether height and depth
    // came back unchanged.
    Line("dib.height_after", info.bmiHeader.biHeight);
    Line("dib.bits_after", info.bmiHeader.biBitCount);

    // Comes after the rows are printed, because it passes the same buffer and header.
    Line("dib.null_bitmap", GetDIBits(dc, nullptr, 0, 3, bytes, &info, DIB_RGB_COLORS));
}

}  // namespace

// The order of calls sets the order of the report's lines. Each group makes its own canvases or
// DCs, so none depends on drawing state left by another.
void GdiChecks() {
    FillsAndFrames();
    Lines();
    Blits();
    Modes();
    Selections();
    DibRows();
}

}  // namespace conformance
