// Output lines, colour letters and the canvas the drawing checks draw on.
#include "tests/conformance/report.h"

#include <cstdio>

namespace conformance {

// Formats results as text and gives the drawing checks a surface they can read back. The numeric,
// hexadecimal and boolean printers turn their value into a string and end in this function, so the
// line format is set in one place. A Canvas owns a memory DC and its bitmap; PrintRows takes a
// copy of the pixels through Pixels and maps each to a character with Letter. main runs the groups
// of checks in a fixed order, which keeps two outputs comparable line by line.
void Line(const std::string& name, const std::string& value) { std::printf("%s = %s\n", name.c_str(), value.c_str()); }

void Line(const std::string& name, long long value) { Line(name, std::to_string(value)); }

void Hex(const std::string& name, unsigned long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", value);
    Line(name, text);
}

void Flag(const std::string& name, bool value) { Line(name, value ? "true" : "false"); }

// The code is fetched as an argument, before the printing in Line can change it.
void LastError(const std::string& name) { Line(name, static_cast<long long>(GetLastError())); }

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen's DC and not from dc_: a new memory DC holds a monochrome bitmap, and
    // one compatible with it would be monochrome too.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    // Kept for the destructor, which must select it back before deleting bitmap_, since a bitmap
    // cannot be deleted while it is selected into a DC.
    original_ = SelectObject(dc_, bitmap_);
    Clear(RGB(255, 255, 255));
}

Canvas::~Canvas() {
    SelectObject(dc_, original_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void Canvas::Clear(COLORREF colour) {
    RECT all = {0, 0, width_, height_};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

std::vector<COLORREF> Canvas::Pixels() const {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 + 3)
    // / 4 * 4 = 16.
    const size_t stride = (static_cast<size_t>(width_) * 3 + 3) / 4 * 4;
    std::vector<BYTE> bytes(stride * static_cast<size_t>(height_));
    GetDIBits(dc_, bitmap_, 0, static_cast<UINT>(height_), bytes.data(), &info, DIB_RGB_COLORS);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const BYTE* p = &bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
            // The bytes of a 24-bit DIB pixel lie in the order blue, green, red, so red is p[2].
            pixels.push_back(RGB(p[2], p[1], p[0]));
        }
    }
    return pixels;
}

void Canvas::PrintRows(const std::string& name) const {
    const std::vector<COLORREF> pixels = Pixels();
    for (int y = 0; y < height_; ++y) {
        std::string row;
        for (int x = 0; x < width_; ++x) {
            row += Letter(pixels[static_cast<size_t>(y * width_ + x)]);
        }
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".r%02d", y);
        Line(name + suffix, row);
    }
}

char Letter(COLORREF colour) {
    static const struct {
        COLORREF colour;
        char letter;
    } fixed[] = {{RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), 'K'},   {RGB(255, 0, 0), 'R'}, {RGB(0, 255, 0), 'G'},
                 {RGB(0, 0, 255), 'B'},     {RGB(255, 255, 0), 'Y'}, {RGB(255, 0, 255), 'M'}};
    // The fixed colours come first, so a system colour that is plain white prints as '.'. Among
    // equal system colours the lowest index gives the letter.
    for (const auto& f : fixed) {
        if (f.colour == colour) {
            return f.letter;
        }
    }
    for (int index = 0; index <= COLOR_MENUBAR; ++index) {
        if (GetSysColor(index) == colour) {
            return static_cast<char>('a' + index);
        }
    }
    return '?';
}

}  // namespace conformance

int main() {
    conformance::SystemChecks();
    conformance::GdiChecks();
    conformance::TextChecks();
    conformance::UserChecks();
    return 0;
}
