// One screen of a grid-like table drawn the way the grid draws: 50 rows of 10 cells, each
// cell filled, given its grid lines and 12 characters of text in a memory DC, then blitted
// to a window. Reports frames per second and the glyph cache's hit rate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/extensions.h"
#include "platform/text/font_cache.h"
#include "platform/win32.h"

namespace {

// Times a full table repaint through GDI calls, one benchmark iteration to a frame. Window,
// one-cell surface, font, brushes, pen and strings are made before the timed loop, so the loop
// pays for drawing and blitting alone. The single surface is redrawn and copied 500 times a frame.
// Glyph cache counts are cleared just before the loop and read just after it.
constexpr int kRows = 50;
constexpr int kColumns = 10;
constexpr int kCellWidth = 72;
constexpr int kCellHeight = 16;

LRESULT CALLBACK TableProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void DrawScreen(benchmark::State& state) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = TableProcedure;
    windowClass.lpszClassName = "BenchTable";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "BenchTable", nullptr, WS_VISIBLE, 0, 0, kColumns * kCellWidth,
                                  kRows * kCellHeight, nullptr, nullptr, nullptr, nullptr);
    HDC windowDc = GetDC(window);
    HDC surface = CreateCompatibleDC(windowDc);
    // Made from the window's DC, since a new memory DC holds a monochrome bitmap and would yield
    // another.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, kCellWidth, kCellHeight);
    HGDIOBJ oldBitmap = SelectObject(surface, bitmap);
    LOGFONTA logfont{};
    // Negative asks for character height, not cell height: 9 points at 96 dpi give -12.
    logfont.lfHeight = -MulDiv(9, GetDeviceCaps(windowDc, LOGPIXELSY), 72);
    logfont.lfWeight = FW_NORMAL;
    logfont.lfOutPrecision = OUT_TT_PRECIS;
    std::strcpy(logfont.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirectA(&logfont);
    HGDIOBJ oldFont = SelectObject(surface, font);
    HBRUSH odd = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH even = CreateSolidBrush(RGB(240, 244, 250));
    HPEN line = CreatePen(PS_SOLID, 1, RGB(180, 180, 180));
    HGDIOBJ oldPen = SelectObject(surface, line);
    SetTextAlign(surface, TA_LEFT);

    std::vector<std::string> texts;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            char text[16];
            // The remainder binds to the column term only, so row 49, column 9 gives 388031 +
            // 42561 = 430592, six digits; taking 12 characters below keeps "R49C09 43059".
            std::snprintf(text, sizeof text, "R%02dC%02d %05d", row, column, row * 7919 + column * 104729 % 100000);
            texts.emplace_back(text, 12);
        }
    }
    // After this reset, the first frame's misses still count in the rate.
    platform::text::ResetCacheCounts();
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                RECT cell{0, 0, kCellWidth - 1, kCellHeight - 1};
                // Text is drawn on an opaque background by default, so its colour must match the
                // brush.
                SetBkColor(surface, row % 2 == 0 ? RGB(255, 255, 255) : RGB(240, 244, 250));
                FillRect(surface, &cell, row % 2 == 0 ? odd : even);
                MoveToEx(surface, 0, kCellHeight - 1, nullptr);
                // LineTo leaves out its end point: this covers x 0 to 70, and the next line runs
                // up x = 71 from y 15 to 0, hence the -1. FillRect stops short of both edges.
                LineTo(surface, kCellWidth - 1, kCellHeight - 1);
                LineTo(surface, kCellWidth - 1, -1);
                RECT textRect{2, 0, kCellWidth - 3, kCellHeight - 1};
                const std::string& text = texts[size_t(row * kColumns + column)];
                DrawTextA(surface, text.data(), int(text.size()), &textRect, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
                BitBlt(windowDc, column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight, surface, 0, 0,
                       SRCCOPY);
            }
        }
    }
    const auto counts = platform::text::CacheCounts();
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["glyph_cache_hit_rate"] =
        counts.hits + counts.misses == 0 ? 0.0 : double(counts.hits) / double(counts.hits + counts.misses);

    // GDI objects must be deselected before deletion, and the window destroyed before its class is
    // unregistered. The library may call this function repeatedly, so each run has to leave the
    // class name free.
    SelectObject(surface, oldPen);
    SelectObject(surface, oldFont);
    SelectObject(surface, oldBitmap);
    DeleteObject(line);
    DeleteObject(even);
    DeleteObject(odd);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(surface);
    ReleaseDC(window, windowDc);
    DestroyWindow(window);
    UnregisterClassA("BenchTable", nullptr);
}

BENCHMARK(DrawScreen)->Unit(benchmark::kMillisecond);

}  // namespace
