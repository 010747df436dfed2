// BitBlt clipping and copying between memory, packed-DIB, window and display DCs, and
// GetDIBits' row layout, with the screen capture sequence as the effects plug-in runs it.
#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "tests/platform/gdi/gdi_test.h"

namespace gdi_test {
namespace {

namespace gdi = platform::gdi;
using Rows = std::vector<std::string>;

// Checks copying between device contexts by drawing known pixels, blitting them and reading the
// result back, either as text rows ('#' black, '.' white, '?' for the red pixel) or as single
// pixels and raw buffer bytes. The targets go from memory canvases to DCs over packed DIBs in
// global memory, and then to window and display DCs whose pixels FakeScreen supplies through
// hooks. The hooks are global to the process, so whoever replaces them puts the previous ones
// back. The random test checks BitBlt against a plain per-pixel model.
class BlitTest : public GdiTest {};

// FillRect leaves out the right and bottom edges, so {1, 1, 2, 2} paints the single pixel (1, 1).
void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A 4 x 3 source: black everywhere but a white pixel at (1, 1).
struct Source {
    Canvas canvas{4, 3};
    Source() {
        Fill(canvas.dc(), {0, 0, 4, 3}, RGB(0, 0, 0));
        Fill(canvas.dc(), {1, 1, 2, 2}, RGB(255, 255, 255));
    }
};

struct BlitCase {
    const char* name;
    int x, y, width, height, sourceX, sourceY;
    RECT clip;  // empty: no clip region
    // The expected 6 x 5 target, top row first.
    Rows picture;
};

TEST_F(BlitTest, SourceCopyIsClippedToBothSurfacesAndTheClip) {
    // In the second case the source has only columns 1 to 3 and rows 1 to 2 left, so 6 x 6 shrinks
    // to 3 x 2 at (3, 2), and its white pixel leaves a gap at column 3. In the last two cases,
    // INT_MAX + INT_MAX does not fit an int, and a source range of INT_MAX columns from INT_MIN
    // ends at -2, just short of the picture.
    const BlitCase cases[] = {
        {"whole", 1, 1, 4, 3, 0, 0, {}, {"......", ".####.", ".#.##.", ".####.", "......"}},
        {"past the source's right and bottom", 3, 2, 6, 6, 1, 1, {},
         {"......", "......", "....##", "...###", "......"}},
        {"source origin above and left", 0, 0, 4, 4, -2, -1, {}, {"......", "..##..", "..#...", "..##..", "......"}},
        {"past the target", 4, 3, 4, 3, 0, 0, {}, {"......", "......", "......", "....##", "....#."}},
        {"target origin above and left", -1, -1, 4, 3, 0, 0, {}, {".##...", "###...", "......", "......", "......"}},
        {"clip region", 0, 0, 4, 3, 0, 0, {1, 0, 3, 2}, {".##...", "..#...", "......", "......", "......"}},
        {"zero width", 0, 0, 0, 3, 0, 0, {}, {"......", "......", "......", "......", "......"}},
        {"negative height", 0, 0, 4, -3, 0, 0, {}, {"......", "......", "......", "......", "......"}},
        {"integer extremes", INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN, {},
         {"......", "......", "......", "......", "......"}},
        {"source at the integer end", 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN, {},
         {"......", "......", "......", "......", "......"}},
    };
    Source source;
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new canvas reads as white, so a pixel the copy did not reach shows as '.'.
        Canvas target(6, 5);
        if (c.clip.right > c.clip.left) {
            HRGN region = CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
            SelectClipRgn(target.dc(), region);
            // SelectClipRgn keeps its own copy of the region, so the handle can be deleted at
            // once.
            DeleteObject(region);
        }
        // A copy that is clipped away to nothing still succeeds; only the picture shows that no
        // pixel moved.
        EXPECT_TRUE(BitBlt(target.dc(), c.x, c.y, c.width, c.height, source.canvas.dc(), c.sourceX, c.sourceY, SRCCOPY));
        SelectClipRgn(target.dc(), nullptr);
        EXPECT_EQ(Picture(target.dc(), 6, 5), c.picture);
    }
}

TEST_F(BlitTest, OverlappingCopyWithinOneDc) {
    Canvas canvas(5, 4);
    Fill(canvas.dc(), {0, 0, 2, 2}, RGB(0, 0, 0));
    Fill(canvas.dc(), {1, 1, 2, 2}, RGB(255, 0, 0));
    // Source and target share rows 1 and 2, so a plain top-down copy would read row 1 after row 0
    // had been written over it. The copy back below overlaps in the other direction, so no single
    // fixed copying order passes both.
    EXPECT_TRUE(BitBlt(canvas.dc(), 1, 1, 3, 3, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(Picture(canvas.dc(), 5, 4), (Rows{"##...", "###..", ".#?..", "....."}));
    EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 4, 3, canvas.dc(), 1, 1, SRCCOPY));
    EXPECT_EQ(Picture(canvas.dc(), 5, 4), (Rows{"##...", "#?...", ".....", "....."}));
}

TEST_F(BlitTest, RefusesOtherOperationsAndDeadDcs) {
    Canvas canvas(2, 2);
    HDC gone = CreateCompatibleDC(nullptr);
    // Leaves a handle value that was valid once, a different case from the null handle tested
    // below.
    DeleteDC(gone);
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 2, canvas.dc(), 0, 0, 0x00F00021u));
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(gone, 0, 0, 2, 2, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 2, gone, 0, 0, SRCCOPY));
}

// A packed DIB in global memory: 40-byte header (and masks), then rows.
HGLOBAL NewDib(int width, int height, int bits, DWORD compression = BI_RGB, DWORD redMask = 0xFF0000u) {
    const int rows = height < 0 ? -height : height;
    // Rounds the row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, or 12 bytes.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    // BI_BITFIELDS puts three 4-byte masks after the header, so the rows start at byte 52 instead
    // of 40.
    const size_t masks = compression == BI_BITFIELDS ? 12 : 0;
    // GHND zeroes the memory, so every pixel starts black; the lock-refusal check further down
    // relies on that.
    HGLOBAL memory = GlobalAlloc(GHND, 40 + masks + stride * rows);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = compression;
    std::memcpy(bytes, &header, sizeof header);
    if (masks != 0) {
        const uint32_t values[3] = {redMask, 0xFF00u, 0xFFu};
        std::memcpy(bytes + 40, values, sizeof values);
    }
    GlobalUnlock(memory);
    return memory;
}

// Returns a copy, so no lock on the memory is left when the caller looks at the bytes.
std::vector<uint8_t> Bytes(HGLOBAL memory) {
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
    std::vector<uint8_t> copy(bytes, bytes + GlobalSize(memory));
    GlobalUnlock(memory);
    return copy;
}

TEST_F(BlitTest, DibDcDrawsIntoThePackedRows) {
    struct DibCase {
        const char* name;
        int height, bits;
        DWORD compression;
        // Three pixels take 12 bytes a row in both depths (9 padded to 12, or 3 x 4). A bottom-up
        // DIB stores image row 1 first, which puts row 0 at 40 + 12.
        size_t topRowAt, bottomRowAt;  // byte offsets of image rows 0 and 1
    };
    const DibCase cases[] = {
        {"24-bit bottom-up", 2, 24, BI_RGB, 40 + 12, 40},
        {"24-bit top-down", -2, 24, BI_RGB, 40, 40 + 12},
        {"32-bit bottom-up", 2, 32, BI_RGB, 40 + 12, 40},
        {"32-bit masks top-down", -2, 32, BI_BITFIELDS, 52, 52 + 12},
    };
    for (const DibCase& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL dib = NewDib(3, c.height, c.bits, c.compression);
        HDC dc = PlatformCreateDibDC(dib);
        ASSERT_NE(dc, nullptr);
        Fill(dc, {0, 0, 1, 1}, RGB(0xFF, 0x00, 0x00));
        Fill(dc, {2, 1, 3, 2}, RGB(0x01, 0x02, 0x03));
        EXPECT_EQ(PlatformGlobalLockCount(dib), 0u) << "locked only during a call";
        const std::vector<uint8_t> bytes = Bytes(dib);
        const int step = c.bits / 8;
        // Pixels are stored blue, green, red, so pure red is 00 00 FF. The second pixel, RGB(1, 2,
        // 3), must read 3, 2, 1 for the same reason.
        EXPECT_EQ(bytes[c.topRowAt + 0], 0x00);
        EXPECT_EQ(bytes[c.topRowAt + 1], 0x00);
        EXPECT_EQ(bytes[c.topRowAt + 2], 0xFF);
        EXPECT_EQ(bytes[c.bottomRowAt + 2 * step + 0], 0x03);
        EXPECT_EQ(bytes[c.bottomRowAt + 2 * step + 1], 0x02);
        EXPECT_EQ(bytes[c.bottomRowAt + 2 * step + 2], 0x01);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xFF, 0, 0));
        // The picture is 3 pixels wide, so x = 3 is the first column outside it.
        EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
        EXPECT_EQ(SelectObject(dc, bitmap), nullptr) << "a DIB DC holds no bitmap";
        DeleteObject(bitmap);

        // Copies between the DIB and a 32-bit memory DC convert formats both ways.
        Canvas canvas(3, 2);
        EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 3, 2, dc, 0, 0, SRCCOPY));
        EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), RGB(1, 2, 3));
        Fill(canvas.dc(), {1, 0, 2, 1}, RGB(9, 8, 7));
        EXPECT_TRUE(BitBlt(dc, 0, 0, 3, 2, canvas.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(9, 8, 7));
        // The canvas got this red pixel from the DIB, so it has been through both conversions and
        // must come back unchanged.
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xFF, 0, 0));
        // The DC draws into the global memory, so it is deleted before that memory is freed.
        EXPECT_TRUE(DeleteDC(dc));
        GlobalFree(dib);
    }
}

TEST_F(BlitTest, DibDcRefusesWhatItCannotDrawInto) {
    struct Bad {
        const char* name;
        HGLOBAL dib;
    };
    // A 2 x 2 picture at 24 bits needs 40 + 2 x 8 = 56 bytes. These 48 hold a valid header and
    // only one of its two rows.
    HGLOBAL truncated = GlobalAlloc(GHND, 40 + 8);
    {
        HGLOBAL full = NewDib(2, 2, 24);
        std::memcpy(GlobalLock(truncated), GlobalLock(full), 40 + 8);
        GlobalUnlock(full);
        GlobalUnlock(truncated);
        GlobalFree(full);
    }
    const Bad cases[] = {
        {"16 bits", NewDib(2, 2, 16)},
        {"8 bits", NewDib(2, 2, 8)},
        {"other masks", NewDib(2, 2, 32, BI_BITFIELDS, 0x7C00u)},
        {"rows past the end", truncated},
        {"zero height", NewDib(2, 0, 24)},
        {"too small", GlobalAlloc(GHND, 12)},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformCreateDibDC(c.dib), nullptr);
        // A refusal must also undo the lock taken to look at the header.
        EXPECT_EQ(PlatformGlobalLockCount(c.dib), 0u);
        GlobalFree(c.dib);
    }
    EXPECT_EQ(PlatformCreateDibDC(nullptr), nullptr);

    // A DIB that will not lock draws nothing, and nothing stays locked.
    HGLOBAL dib = NewDib(2, 2, 32);
    HDC dc = PlatformCreateDibDC(dib);
    // The DC locks the memory for each call and not for its lifetime, so a refusal set after
    // creation still stops the drawing.
    PlatformSetGlobalLockRefused(dib, TRUE);
    Fill(dc, {0, 0, 2, 2}, RGB(1, 1, 1));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    PlatformSetGlobalLockRefused(dib, FALSE);
    // The pixel is still the zero it was allocated with, which shows that the refused fill wrote
    // nothing.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    DeleteDC(dc);
    GlobalFree(dib);
}

// Random pictures in both formats, random placements and clips: every target pixel is the
// source pixel it maps to when both lie inside (target also inside the clip), else unchanged.
TEST_F(BlitTest, RandomCopiesMatchPixelByPixel) {
    // The fixed seed gives the same 400 cases on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(61);
    auto colour = [&] { return COLORREF(random() & 0xFFFFFFu); };
    // The ranges reach past every edge of the 11 x 6 target and the 9 x 7 source, and an extent
    // can be 0 or -1, which must copy nothing.
    std::uniform_int_distribution<int> place(-5, 9);
    std::uniform_int_distribution<int> extent(-1, 13);
    std::uniform_int_distribution<int> corner(-3, 13);
    for (int i = 0; i < 400; ++i) {
        // Four successive values of i give every pairing of depths: 24 to 32, 32 to 32, 24 to 24
        // and 32 to 24. Every third source is also top-down.
        const int sourceBits = i % 2 == 0 ? 24 : 32;
        const int targetBits = i % 4 < 2 ? 32 : 24;
        HGLOBAL sourceDib = NewDib(9, i % 3 == 0 ? -7 : 7, sourceBits);
        HGLOBAL targetDib = NewDib(11, 6, targetBits);
        HDC source = PlatformCreateDibDC(sourceDib);
        HDC target = PlatformCreateDibDC(targetDib);
        // The model's own record of both pictures, taken before the copy, so the expected values
        // do not depend on reading the DCs.
        COLORREF before[6][11];
        COLORREF picture[7][9];
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                picture[y][x] = colour();
                Fill(source, {x, y, x + 1, y + 1}, picture[y][x]);
            }
        }
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 11; ++x) {
                before[y][x] = colour();
                Fill(target, {x, y, x + 1, y + 1}, before[y][x]);
            }
        }
        const int x = place(random), y = place(random), w = extent(random), h = extent(random);
        const int sx = place(random), sy = place(random);
        // Every other case has no clip region, which is a clip of the whole target.
        RECT clip{0, 0, 11, 6};
        if (i % 2 == 1) {
            // The corners are drawn independently, so left may exceed right. CreateRectRgn takes
            // them in either order, and the model sorts them with min and max below.
            clip = RECT{corner(random), corner(random), corner(random), corner(random)};
            HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
            SelectClipRgn(target, region);
            DeleteObject(region);
        }
        SCOPED_TRACE(::testing::Message() << "to " << x << "," << y << " size " << w << "x" << h << " from " << sx
                                          << "," << sy << ", " << sourceBits << " -> " << targetBits);
        EXPECT_TRUE(BitBlt(target, x, y, w, h, source, sx, sy, SRCCOPY));
        // GetPixel returns CLR_INVALID outside the clip region, so the region must go before the
        // whole target is read.
        SelectClipRgn(target, nullptr);
        const int clipLeft = std::min(clip.left, clip.right), clipRight = std::max(clip.left, clip.right);
        const int clipTop = std::min(clip.top, clip.bottom), clipBottom = std::max(clip.top, clip.bottom);
        for (int ty = 0; ty < 6; ++ty) {
            for (int tx = 0; tx < 11; ++tx) {
                // Maps a target pixel back to its source: with x = 3 and sx = 1, target column 5
                // comes from source column 3.
                const int fx = sx + tx - x, fy = sy + ty - y;
                // A width or height of 0 or less makes tx < x + w or ty < y + h fail for every
                // pixel, so such sizes need no case of their own.
                const bool copied = tx >= x && tx < x + w && ty >= y && ty < y + h && tx >= clipLeft &&
                                    tx < clipRight && ty >= clipTop && ty < clipBottom && fx >= 0 && fx < 9 &&
                                    fy >= 0 && fy < 7;
                ASSERT_EQ(GetPixel(target, tx, ty), copied ? picture[fy][fx] : before[ty][tx]) << tx << ", " << ty;
            }
        }
        DeleteDC(target);
        DeleteDC(source);
        GlobalFree(targetDib);
        GlobalFree(sourceDib);
    }
}

TEST_F(BlitTest, GetDibitsRowsAreBlueGreenRedAndPadded) {
    Canvas canvas(5, 3);
    Fill(canvas.dc(), {0, 0, 1, 1}, RGB(0xFF, 0, 0));
    Fill(canvas.dc(), {4, 2, 5, 3}, RGB(1, 2, 3));
    // One request to GetDIBits, the number of lines it should return, and where two marked image
    // rows should end up in the buffer.
    struct DibsCase {
        const char* name;
        int height, bits;
        UINT start, lines;
        int result;
        int topRow;  // buffer row that holds image row 0, or -1
        int lastRow; // buffer row that holds image row 2, or -1
    };
    const DibsCase cases[] = {
        {"24 top-down", -3, 24, 0, 3, 3, 0, 2},
        {"24 bottom-up", 3, 24, 0, 3, 3, 2, 0},
        {"32 top-down", -3, 32, 0, 3, 3, 0, 2},
        {"from line 1", -3, 24, 1, 5, 2, -1, 1},
        {"past the end", -3, 24, 3, 2, 0, -1, -1},
        {"more lines than the bitmap", -5, 24, 0, 5, 3, 0, 2},
    };
    for (const DibsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t stride = c.bits == 24 ? 16 : 20;  // 5 x 3 = 15 rounds up to 16
        // 0xAA marks bytes that were not written. The buffer has room for five rows, though the
        // bitmap can fill only three.
        std::vector<uint8_t> buffer(stride * 5, 0xAA);
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = 5;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(c.bits);
        EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), c.start, c.lines, buffer.data(), &info, DIB_RGB_COLORS),
                  c.result);
        const int step = c.bits / 8;
        if (c.topRow >= 0) {
            const uint8_t* row = &buffer[size_t(c.topRow) * stride];
            EXPECT_EQ(row[0], 0x00);
            EXPECT_EQ(row[1], 0x00);
            EXPECT_EQ(row[2], 0xFF);
            // The neighbouring pixel is white, so this fails if pixels are spaced wrongly.
            EXPECT_EQ(row[step], 0xFF) << "white";
            if (c.bits == 24) {
                // Byte 15 follows the 15 colour bytes. It must be written as zero, not left at
                // 0xAA.
                EXPECT_EQ(row[15], 0x00) << "padding";
            }
        }
        if (c.lastRow >= 0) {
            const uint8_t* row = &buffer[size_t(c.lastRow) * stride];
            EXPECT_EQ(row[4 * step + 0], 0x03);
            EXPECT_EQ(row[4 * step + 1], 0x02);
            EXPECT_EQ(row[4 * step + 2], 0x01);
        }
        // This is the first byte after three full rows, the most that any case may write.
        EXPECT_EQ(buffer[stride * 3], 0xAA) << "nothing past the lines written";
    }

    // The header starts out valid and each call below spoils one thing, so a zero result has a
    // single cause.
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 5;
    info.bmiHeader.biHeight = -3;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Three rows of 16 bytes need 48, so the buffer's size is not what makes these calls fail.
    std::vector<uint8_t> buffer(64);
    EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 3, buffer.data(), &info, 1), 0) << "palette colours";
    EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 3, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 3, buffer.data(), nullptr, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(nullptr, canvas.bitmap(), 0, 3, buffer.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(canvas.dc(), nullptr, 0, 3, buffer.data(), &info, DIB_RGB_COLORS), 0);
    info.bmiHeader.biBitCount = 16;
    EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 3, buffer.data(), &info, DIB_RGB_COLORS), 0);
    // Restores the valid depth, so the last call fails because of its dimensions. INT_MIN is the
    // height whose negation does not fit an int.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biWidth = INT_MAX;
    info.bmiHeader.biHeight = INT_MIN;
    EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 3, buffer.data(), &info, DIB_RGB_COLORS), 0)
        << "rows no buffer can hold";
}

// Pixels of a pretend desktop and window, served through the window-surface hooks.
struct FakeScreen {
    // The hooks are plain function pointers with no context argument, so the pixels and counters
    // have to be static.
    static inline std::vector<uint32_t> desktop;
    static inline int desktopWidth = 0;
    static inline std::vector<uint32_t> window;  // 4 x 3
    static inline int acquired = 0;
    static inline int drawnReleases = 0;

    // A null window means the desktop, and any other handle gets the 4 x 3 window. The surface
    // points straight into the vector, so drawing changes it in place, and the vector must not be
    // resized between acquire and release.
    static bool Acquire(HWND hwnd, bool, gdi::Surface* surface) {
        std::vector<uint32_t>& pixels = hwnd == nullptr ? desktop : window;
        const int width = hwnd == nullptr ? desktopWidth : 4;
        surface->top = reinterpret_cast<uint8_t*>(pixels.data());
        surface->stride = ptrdiff_t(width) * 4;
        surface->width = width;
        // The height follows from the pixel count: 12 pixels at width 4 give 3 rows. desktopWidth
        // must therefore be set before the desktop is acquired.
        surface->height = int32_t(pixels.size() / size_t(width));
        surface->format = gdi::PixelFormat::Xrgb32;
        ++acquired;
        return true;
    }
    static void Release(HWND, bool drawn) {
        --acquired;
        // Releases after drawing are counted apart, so a test can tell reading from writing.
        drawnReleases += drawn ? 1 : 0;
    }
};

class ScreenTest : public BlitTest {
protected:
    void SetUp() override {
        BlitTest::SetUp();
        // The previous hooks are kept so that TearDown can hand them back to whatever runs next in
        // the process.
        previous_ = gdi::SetWindowSurfaceHooks({&FakeScreen::Acquire, &FakeScreen::Release});
    }
    void TearDown() override {
        gdi::SetWindowSurfaceHooks(previous_);
        EXPECT_EQ(FakeScreen::acquired, 0) << "every acquire released";
        BlitTest::TearDown();
    }

private:
    gdi::WindowSurfaceHooks previous_;
};

// The capture sequence of the effects plug-in on a 1366-pixel-wide display: rows of 4100
// bytes, red arriving as 00 00 FF, no skew.
TEST_F(ScreenTest, CaptureOfTheDisplayThroughGetDibits) {
    const int w = 1366, h = 3;
    FakeScreen::desktopWidth = w;
    FakeScreen::desktop.assign(size_t(w) * h, 0x00FFFFFFu);
    FakeScreen::desktop[0] = 0x00FF0000u;                   // red at (0, 0)
    FakeScreen::desktop[size_t(w) * 2 + 1365] = 0x000000FFu;  // blue at (1365, 2)
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    // No size was given to the DC, so both values must come from the surface that the hook
    // describes.
    EXPECT_EQ(GetDeviceCaps(display, HORZRES), w);
    EXPECT_EQ(GetDeviceCaps(display, VERTRES), h);
    HDC memory = CreateCompatibleDC(display);
    // The bitmap is made from the display DC. A new memory DC holds a 1 x 1 monochrome bitmap, and
    // a bitmap compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(display, w, h);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_TRUE(previous != nullptr && previous != HGDI_ERROR);
    EXPECT_TRUE(BitBlt(memory, 0, 0, w, h, display, 0, 0, SRCCOPY));
    // GetDIBits requires that the bitmap is not selected into a DC, so the old one goes back
    // before the rows are read.
    SelectObject(memory, previous);

    // 1366 x 3 = 4098 bytes, rounded up to 4100, which leaves two padding bytes, 4098 and 4099, on
    // each row.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    ASSERT_EQ(stride, 4100u);
    std::vector<uint8_t> buffer(stride * h, 0xAA);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    // The negative height asks for top-down rows, so image row 2 starts at stride * 2.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    EXPECT_EQ(GetDIBits(memory, bitmap, 0, UINT(h), buffer.data(), &info, DIB_RGB_COLORS), h);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1], 0x00);
    EXPECT_EQ(buffer[2], 0xFF);
    // 2 x 4100 + 1365 x 3 = 12295. With a wrong stride, the blue pixel would not be found at this
    // offset.
    const size_t blue = stride * 2 + 1365 * 3;
    EXPECT_EQ(buffer[blue], 0xFF);
    EXPECT_EQ(buffer[blue + 1], 0x00);
    EXPECT_EQ(buffer[blue + 2], 0x00);
    EXPECT_EQ(buffer[stride * 2 + 4098], 0x00);
    EXPECT_EQ(buffer[stride * 2 + 4099], 0x00);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(display);
}

TEST_F(ScreenTest, WindowDcsDrawThroughTheHooks) {
    FakeScreen::window.assign(12, 0x00FFFFFFu);
    FakeScreen::drawnReleases = 0;
    // The handle is made up: FakeScreen only checks whether it is null, so it selects the window's
    // pixels.
    HWND window = reinterpret_cast<HWND>(uintptr_t(0x5000));
    HDC dc = gdi::NewWindowDc(window, false);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(gdi::FindDc(dc)->window, window);
    EXPECT_EQ(GetObjectType(dc), OBJ_DC);
    Fill(dc, {1, 1, 3, 2}, RGB(0, 0, 0));
    // One fill makes one release marked as drawn, and reading the picture below must leave the
    // count at 1.
    EXPECT_EQ(FakeScreen::drawnReleases, 1);
    EXPECT_EQ(Picture(dc, 4, 3), (Rows{"....", ".##.", "...."}));
    EXPECT_EQ(FakeScreen::drawnReleases, 1) << "reading draws nothing";
    EXPECT_FALSE(DeleteDC(dc)) << "a window DC ends with ReleaseDC";
    HDC memory = CreateCompatibleDC(dc);
    // EndWindowDc accepts only window DCs, so a memory DC is refused and still has to be deleted
    // in the usual way.
    EXPECT_FALSE(gdi::EndWindowDc(memory));
    DeleteDC(memory);
    EXPECT_TRUE(gdi::EndWindowDc(dc));
    // The handle is gone after the first call, so ending it again reports failure.
    EXPECT_FALSE(gdi::EndWindowDc(dc));
}

TEST(DisplayWithoutHooks, DrawsNothingAndReportsNoSize) {
    // With empty hooks there is no screen surface. A display DC can still be created, but it has
    // size 0 and no readable pixel.
    const gdi::WindowSurfaceHooks previous = gdi::SetWindowSurfaceHooks({});
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, HORZRES), 0);
    EXPECT_EQ(GetPixel(display, 0, 0), CLR_INVALID);
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    // The driver name must match as a whole, so one letter too many or too few is refused, while a
    // difference in case is accepted below.
    EXPECT_EQ(CreateDCA("DISPLAYS", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDCA("DISPLA", nullptr, nullptr, nullptr), nullptr);
    HDC lower = CreateDCA("display", nullptr, nullptr, nullptr);
    EXPECT_NE(lower, nullptr);
    DeleteDC(lower);
    EXPECT_EQ(CreateDCA(nullptr, nullptr, nullptr, nullptr), nullptr);
    DeleteDC(display);
    gdi::SetWindowSurfaceHooks(previous);
}

}  // namespace
}  // namespace gdi_test
