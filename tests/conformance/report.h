// Canonical output of the conformance program: one "name = value" line per check, and small
// drawing surfaces whose rows are printed as letters, each letter a system colour or a fixed one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace conformance {

void Line(const std::string& name, const std::string& value);
void Line(const std::string& name, long long value);
void Hex(const std::string& name, unsigned long long value);
void Flag(const std::string& name, bool value);
// The current last-error code, read at once.
void LastError(const std::string& name);

// A memory DC with a bitmap compatible with the screen, filled with white at first.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Clear(COLORREF colour);
    // Rows top-down as 0x00BBGGRR, read through GetDIBits as 24-bit top-down.
    std::vector<COLORREF> Pixels() const;
    // "name.rNN = letters" for every row, letters from Letter().
    void PrintRows(const std::string& name) const;

private:
    int width_;
    int height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ original_;
};

// '.' white, 'K' black, 'R' red, 'G' green, 'B' blue, 'Y' yellow, 'M' magenta; then the
// system colours 'a' + index where a pixel equals one; '?' for anything else.
char Letter(COLORREF colour);

void GdiChecks();
void TextChecks();
void UserChecks();
void SystemChecks();

}  // namespace conformance
