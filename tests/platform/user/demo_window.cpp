// The demo window: a header, seven rows of cells and two scroll bars, drawn the way the grid
// draws (fills, one-pixel grid lines, DrawText, check boxes, a progress bar); PNG files
// through libpng.
#include "tests/platform/user/demo_window.h"

#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "platform/extensions.h"

namespace platform::test {

namespace {

// Builds a fixed 260 x 180 picture of a grid in a real window and moves such pictures to and from
// PNG files. BuildDemoWindow creates the window and its scroll bars, opens the themes if asked,
// and paints header and rows once, straight into the window's device context. A null theme handle
// makes the drawing code take its classic branch. WindowImage then reads the window back as
// pixels, SavePng writes them and LoadPng reads a file into the same form, so that the two can be
// compared value by value.
constexpr int kWidth = 260;
constexpr int kHeight = 180;
constexpr int kHeaderHeight = 18;
constexpr int kRowHeight = 18;
constexpr int kBar = 16;
// The widths must add up to kWidth - kBar: 92 + 64 + 88 = 244 = 260 - 16. Otherwise the columns
// would leave a gap before the vertical scroll bar or run under it.
constexpr int kColumns[3] = {92, 64, 88};  // the last ends at kWidth - kBar

// Nothing is painted in answer to messages, so the cells exist only as BuildDemoWindow drew them;
// erasing the window would not bring them back.
LRESULT CALLBACK DemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The height comes to -12, which is 9 points at 96 dots per inch; the minus sign asks for
// character height rather than cell height. The caller owns the font and must select it out before
// deleting it.
HFONT MakeFont(int weight) {
    LOGFONTA logfont{};
    logfont.lfHeight = -MulDiv(9, 96, 72);
    logfont.lfWeight = weight;
    logfont.lfOutPrecision = OUT_TT_PRECIS;
    std::strcpy(logfont.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&logfont);
}

void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// LineTo leaves out its end point, so callers pass an end one pixel beyond the last one they want.
// The old pen goes back first because a selected pen must not be deleted.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Each handle is tested on its own, so a class that fails to open falls back to classic drawing
// without affecting the other two.
struct Themes {
    HTHEME header = nullptr;
    HTHEME progress = nullptr;
    HTHEME button = nullptr;
};

void DrawHeader(HDC dc, const Themes& themes) {
    const char* captions[3] = {"Name", "Size", "State"};
    HFONT bold = MakeFont(FW_BOLD);
    HGDIOBJ oldFont = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    int x = 0;
    for (int c = 0; c < 3; ++c) {
        RECT item{x, 0, x + kColumns[c], kHeaderHeight};
        if (themes.header != nullptr) {
            // The middle column is drawn hot so that the picture shows that state as well.
            DrawThemeBackground(themes.header, dc, HP_HEADERITEM, c == 1 ? HIS_HOT : HIS_NORMAL, &item, nullptr);
        } else {
            Fill(dc, item, GetSysColor(COLOR_BTNFACE));
            Line(dc, item.left, item.bottom - 1, item.left, item.top, GetSysColor(COLOR_3DHILIGHT));
            LineTo(dc, item.right - 1, item.top);
            Line(dc, item.right - 1, item.top, item.right - 1, item.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
            Line(dc, item.left, item.bottom - 1, item.right, item.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
        }
        RECT text{item.left + 2, item.top + 1, item.right - 2, item.bottom};
        DrawTextA(dc, captions[c], -1, &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        x += kColumns[c];
    }
    // After the loop x is 244, so this fills the 16 pixels above the vertical scroll bar.
    RECT corner{x, 0, kWidth, kHeaderHeight};
    if (themes.header != nullptr) {
        DrawThemeBackground(themes.header, dc, HP_HEADERITEMRIGHT, HIS_NORMAL, &corner, nullptr);
    } else {
        Fill(dc, corner, GetSysColor(COLOR_BTNFACE));
    }
    // DrawRows uses the same device context next, so the background mode is set back to opaque
    // here.
    SetBkMode(dc, OPAQUE);
    SelectObject(dc, oldFont);
    DeleteObject(bold);
}

void DrawRows(HDC dc, const Themes& themes) {
    struct Row {
        const char* name;
        const char* size;
        // The kind picks both the drawing in the third column and its label; percent is read only
        // for kind 3.
        int kind;  // 0 check box, 1 checked, 2 mixed, 3 progress
        int percent;
    };
    const Row rows[] = {
        {"Alpha", "1,024", 1, 0},
        {"Beta & gamma", "12", 0, 0},
        {"Selected row", "77", 1, 0},
        {"A name far too long for its cell", "3,141,592", 2, 0},
        {"Delta", "0", 3, 65},
        {"Epsilon", "-8", 3, 20},
        {"Wrapped text in a cell of two lines", "9", 0, 0},
    };
    HFONT font = MakeFont(FW_NORMAL);
    HGDIOBJ oldFont = SelectObject(dc, font);
    // Keeps cells and text off the scroll bars, whatever a row holds.
    HRGN clip = CreateRectRgn(0, kHeaderHeight, kWidth - kBar, kHeight - kBar);
    SelectClipRgn(dc, clip);
    int y = kHeaderHeight;
    for (int r = 0; r < 7; ++r) {
        const Row& row = rows[r];
        const bool selected = r == 2;
        // The last row is 2 * 18 - 4 = 32 pixels high, to hold two lines. With six rows of 18
        // below the header, the rows end at 18 + 108 + 32 = 158.
        const int height = r == 6 ? 2 * kRowHeight - 4 : kRowHeight;
        const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : (r % 2 == 0 ? RGB(255, 255, 255) : RGB(240, 244, 250));
        // Text is drawn in opaque mode, so its background must match the cell's fill or a box
        // would show around the letters.
        SetBkColor(dc, back);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
        int x = 0;
        for (int c = 0; c < 3; ++c) {
            // The cell stops one pixel short on the right and at the bottom, leaving that column
            // and row for the grid lines.
            RECT cell{x, y, x + kColumns[c] - 1, y + height - 1};
            Fill(dc, cell, back);
            RECT text{cell.left + 3, cell.top + 2, cell.right - 3, cell.bottom};
            if (c == 0) {
                // The name column shows three ways of drawing text: row 3 is cut with an ellipsis,
                // the others wrap, and row 1 leaves out DT_NOPREFIX, so its ampersand is taken as
                // a prefix instead of being printed.
                const UINT format = r == 3 ? DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX
                                           : DT_LEFT | DT_WORDBREAK | (r == 1 ? 0u : DT_NOPREFIX);
                DrawTextA(dc, row.name, -1, &text, format);
            } else if (c == 1) {
                if (r == 3) {
                    // Goes through the wide-character call so that the picture covers both
                    // variants. The literal repeats the row's size text, and the two must be
                    // changed together.
                    DrawTextW(dc, WIDE_TEXT("3,141,592"), -1, &text, DT_RIGHT | DT_SINGLELINE);
                } else {
                    DrawTextA(dc, row.size, -1, &text, DT_RIGHT | DT_SINGLELINE);
                }
            } else if (row.kind == 3) {
                RECT bar{cell.left + 4, cell.top + 3, cell.right - 4, cell.top + 15};
                if (themes.progress != nullptr) {
                    DrawThemeBackground(themes.progress, dc, PP_BAR, 0, &bar, nullptr);
                    // Multiplying before dividing keeps the integer arithmetic from giving zero.
                    // The bar is 79 wide, so 65 percent gives (79 - 4) * 65 / 100 = 48 pixels; the
                    // inset of 2 leaves a line of track inside the border.
                    RECT chunk{bar.left + 2, bar.top + 2, bar.left + 2 + (bar.right - bar.left - 4) * row.percent / 100,
                               bar.bottom - 2};
                    DrawThemeBackground(themes.progress, dc, PP_CHUNK, 0, &chunk, nullptr);
                } else {
                    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
                    FrameRect(dc, &bar, grey);
                    DeleteObject(grey);
                    // The classic frame is one pixel thick, so the inset is 1 and 65 percent gives
                    // 77 * 65 / 100 = 50 pixels.
                    RECT chunk{bar.left + 1, bar.top + 1, bar.left + 1 + (bar.right - bar.left - 2) * row.percent / 100,
                               bar.bottom - 1};
                    Fill(dc, chunk, GetSysColor(COLOR_HIGHLIGHT));
                }
            } else {
                // A 14 x 14 square centred on the row's height: in an 18-pixel row it starts 1
                // pixel below the cell's top, in the 32-pixel row 8 pixels below.
                RECT box{cell.left + 4, cell.top + (height - 1) / 2 - 7, cell.left + 18, cell.top + (height - 1) / 2 + 7};
                if (themes.button != nullptr) {
                    const int state = row.kind == 0 ? CBS_UNCHECKEDNORMAL
                                                    : (row.kind == 1 ? CBS_CHECKEDNORMAL : CBS_MIXEDNORMAL);
                    DrawThemeBackground(themes.button, dc, BP_CHECKBOX, state, &box, nullptr);
                } else {
                    const UINT state = row.kind == 0 ? 0u : (row.kind == 1 ? DFCS_CHECKED : 0x408u);
                    DrawFrameControl(dc, &box, DFC_BUTTON, state);
                }
                RECT label{box.right + 4, cell.top + 2, cell.right - 2, cell.bottom};
                DrawTextA(dc, row.kind == 0 ? "off" : (row.kind == 1 ? "on" : "mixed"), -1, &label,
                          DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            }
            Line(dc, cell.left, cell.bottom, cell.right, cell.bottom, RGB(180, 180, 180));
            // Runs to cell.bottom + 1 so that it also covers the corner pixel, which the
            // horizontal line leaves out.
            Line(dc, cell.right, cell.top, cell.right, cell.bottom + 1, RGB(180, 180, 180));
            x += kColumns[c];
        }
        y += height;
    }
    // Covers the strip from 158 to 164 between the last row and the horizontal scroll bar.
    RECT rest{0, y, kWidth - kBar, kHeight - kBar};
    Fill(dc, rest, GetSysColor(COLOR_BTNFACE));
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

// The shift binds tighter than the mask: 0x06B025 with a shift of 8 gives 0x06B0, then 0xB0.
png_byte Channel(uint32_t pixel, int shift) { return png_byte(pixel >> shift & 0xFF); }

}  // namespace

HWND BuildDemoWindow(bool themed) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DemoProcedure;
    windowClass.lpszClassName = WIDE_TEXT("DemoWindow");
    // A system colour used as a class brush is passed as its index plus one, so that index 0 is
    // not mistaken for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // The result is not checked: the class stays registered after the first call, so a second call
    // in the same process fails here and CreateWindowExW finds the existing class.
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, WIDE_TEXT("DemoWindow"), nullptr, WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND vertical = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, kWidth - kBar,
                                    kHeaderHeight, kBar, kHeight - kHeaderHeight - kBar, window, nullptr, nullptr,
                                    nullptr);
    HWND horizontal = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE, 0, kHeight - kBar, kWidth - kBar,
                                      kBar, window, nullptr, nullptr, nullptr);
    // The range must be set before the position, which is held within the range in force.
    SetScrollRange(vertical, SB_CTL, 1, 30, TRUE);
    SetScrollPos(vertical, SB_CTL, 8, TRUE);
    // With a range of 0 to 9 and a page of 4 the highest position is 9 - 4 + 1 = 6, so position 2
    // is kept as given.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 4, 2, 0};
    SetScrollInfo(horizontal, SB_CTL, &info, TRUE);

    Themes themes;
    if (themed) {
        themes.header = OpenThemeData(window, WIDE_TEXT("HEADER"));
        themes.progress = OpenThemeData(window, WIDE_TEXT("PROGRESS"));
        themes.button = OpenThemeData(window, WIDE_TEXT("BUTTON"));
    }
    HDC dc = GetDC(window);
    DrawHeader(dc, themes);
    DrawRows(dc, themes);
    ReleaseDC(window, dc);
    for (HTHEME theme : {themes.header, themes.progress, themes.button}) {
        if (theme != nullptr) {
            CloseThemeData(theme);
        }
    }
    // The themes are closed by now, but the caller owns the window and must destroy it; the scroll
    // bars go with it as its children.
    return window;
}

Image WindowImage(HWND window) {
    Image image;
    LONG width = 0;
    LONG height = 0;
    // The first call passes no buffer and only asks for the size; the second fills a buffer of
    // exactly that size.
    PlatformWindowPicture(window, nullptr, 0, &width, &height);
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    std::vector<DWORD> pixels(image.pixels.size());
    PlatformWindowPicture(window, pixels.data(), pixels.size(), nullptr, nullptr);
    std::copy(pixels.begin(), pixels.end(), image.pixels.begin());
    return image;
}

bool SavePng(const Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Allocated before setjmp, because a libpng error jumps back there and must not skip this
    // vector's construction or destructor.
    std::vector<png_byte> row(size_t(image.width) * 3);
    bool ok = false;
    // libpng reports errors by jumping back to setjmp, which then returns non-zero. The block is
    // skipped, ok stays false and the cleanup below still runs, though a partly written file may
    // remain.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t pixel = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
                row[size_t(x) * 3] = Channel(pixel, 16);
                row[size_t(x) * 3 + 1] = Channel(pixel, 8);
                row[size_t(x) * 3 + 2] = Channel(pixel, 0);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

bool LoadPng(const std::string& path, Image* image) {
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&read, path.c_str())) {
        return false;
    }
    // The format must be chosen between the two libpng calls: PNG_IMAGE_SIZE depends on it, and
    // the finishing call converts the pixels to it, giving three bytes each.
    read.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(read));
    if (!png_image_finish_read(&read, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&read);
        return false;
    }
    // The caller's image is touched only after both reads have succeeded, so a failed load leaves
    // it as it was.
    image->width = int(read.width);
    image->height = int(read.height);
    image->pixels.resize(size_t(read.width) * read.height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        // The top byte stays zero. The demo test compares whole values, so a drawn pixel matches
        // only if its top byte is zero too.
        image->pixels[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    }
    return true;
}

}  // namespace platform::test
