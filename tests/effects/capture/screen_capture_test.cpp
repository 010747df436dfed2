// Vimo_ScreenCapture: the runtime's desktop with a window shown on it, whole or through a
// clipped rectangle, compared pixel for pixel with what the desktop shows; empty clips and
// failing GDI or host calls give nil with their codes.
#include <gtest/gtest.h>

#include <climits>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "tests/effects/effects_tests.h"
#include "tests/support/test_support.h"

namespace {

using rt::Value;

// A desktop of 1366 x 40 (rows of 4100 bytes in the capture) with a 20 x 10 window at (30, 5):
// its left half pure red, its right half pure blue.
class ScreenCapture : public testing::Test {
protected:
    void SetUp() override {
        fxtest::Host();
        PlatformSetDesktopSize(kWidth, kHeight);
        static const bool registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = &DefWindowProcW;
            windowClass.lpszClassName = u"CaptureTestWindow";
            return RegisterClassW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        window_ = CreateWindowExW(0, u"CaptureTestWindow", nullptr, WS_POPUP | WS_VISIBLE, 30, 5, 20, 10, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        const HDC dc = GetDC(window_);
        Fill(dc, RECT{0, 0, 10, 10}, 0x0000FF);
        Fill(dc, RECT{10, 0, 20, 10}, 0xFF0000);
        ReleaseDC(window_, dc);
    }
    void TearDown() override {
        DestroyWindow(window_);
        PlatformSetDesktopSize(1024, 768);
    }

    static void Fill(HDC dc, const RECT& rect, COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    static rt::CallResult Capture(Value rect) {
        std::vector<Value> args{std::move(rect)};
        return fxtest::Host().call(Value::nil(), "Vimo_ScreenCapture", args);
    }

    // What the desktop shows, 0x00RRGGBB top-down.
    static std::vector<uint32_t> Desktop() {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        LONG w = 0;
        LONG h = 0;
        EXPECT_TRUE(PlatformWindowPicture(GetDesktopWindow(), reinterpret_cast<DWORD*>(pixels.data()), pixels.size(),
                                          &w, &h));
        return pixels;
    }

    // Every pixel of the picture equals the desktop's at (left + x, top + y).
    static void ExpectDesktopPart(const rt::ObjectRef& picture, int32_t left, int32_t top, int32_t w, int32_t h) {
        const std::vector<uint32_t> desktop = Desktop();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                ASSERT_EQ(fxtest::Host().pixel(picture.get(), x, y), desktop[size_t(top + y) * kWidth + left + x])
                    << "at " << x << "," << y;
            }
        }
        EXPECT_EQ(fxtest::Host().pixel(picture.get(), w, 0), -1);  // nothing beyond
        EXPECT_EQ(fxtest::Host().pixel(picture.get(), 0, h), -1);
    }

    static constexpr LONG kWidth = 1366;
    static constexpr LONG kHeight = 40;
    HWND window_ = nullptr;
};

TEST_F(ScreenCapture, NilCapturesTheWholeDesktopWithTheWindowOnIt) {
    rt::CallResult result = Capture(Value::nil());
    ASSERT_TRUE(result.ok) << result.error;
    const rt::ObjectRef& picture = result.value.object;
    ASSERT_TRUE(picture);
    EXPECT_EQ(fxtest::LastError(), 0);
    ExpectDesktopPart(picture, 0, 0, kWidth, kHeight);
    EXPECT_EQ(fxtest::Host().pixel(picture.get(), 30, 5), 0xFF0000);  // red stays red
    EXPECT_EQ(fxtest::Host().pixel(picture.get(), 49, 14), 0x0000FF);  // and blue blue
    EXPECT_NE(fxtest::Host().pixel(picture.get(), 29, 5), 0xFF0000);
}

TEST_F(ScreenCapture, ARectangleCapturesItsPartClippedToTheDesktop) {
    struct Case {
        int32_t left, top, width, height;
        int32_t clippedLeft, clippedTop, clippedWidth, clippedHeight;
    };
    const Case cases[] = {
        {30, 5, 20, 10, 30, 5, 20, 10},                        // the window exactly
        {25, 3, 7, 4, 25, 3, 7, 4},                            // across its corner
        {-10, -10, 45, 20, 0, 0, 35, 10},                      // over the top left edge
        {1360, 35, 100, 100, 1360, 35, 6, 5},                  // over the bottom right edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.width << "x" << c.height);
        rt::CallResult result = Capture(Value::objectValue(fxtest::Rect(c.left, c.top, c.width, c.height)));
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(result.value.object);
        EXPECT_EQ(fxtest::LastError(), 0);
        ExpectDesktopPart(result.value.object, c.clippedLeft, c.clippedTop, c.clippedWidth, c.clippedHeight);
    }
}

TEST_F(ScreenCapture, AnEmptyClipIsAnInvalidSelection) {
    const int32_t rects[][4] = {
        {0, 0, 0, 10}, {0, 0, 10, 0}, {5, 5, -3, 4}, {kWidth, 0, 5, 5}, {0, kHeight, 5, 5}, {-20, 0, 20, 5},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const auto& r : rects) {
        SCOPED_TRACE(testing::Message() << r[0] << "," << r[1] << " " << r[2] << "x" << r[3]);
        rt::CallResult result = Capture(Value::objectValue(fxtest::Rect(r[0], r[1], r[2], r[3])));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_FALSE(result.value.object);
        EXPECT_EQ(fxtest::LastError(), 29);
    }
}

// A desktop too large for a compatible bitmap, and a host that cannot build the picture: nil
// with code 5 instead of a picture of an unfilled buffer.
TEST_F(ScreenCapture, FailingCallsGiveNilWithCodeFive) {
    PlatformSetDesktopSize(20000, 20000);
    rt::CallResult result = Capture(Value::nil());
    EXPECT_FALSE(result.value.object);
    EXPECT_EQ(fxtest::LastError(), 5);

    PlatformSetDesktopSize(kWidth, kHeight);
    fxtest::Host().failNextPictureCreations(1);
    result = Capture(Value::objectValue(fxtest::Rect(0, 0, 8, 8)));
    EXPECT_FALSE(result.value.object);
    EXPECT_EQ(fxtest::LastError(), 5);

    result = Capture(Value::objectValue(fxtest::Rect(0, 0, 8, 8)));
    EXPECT_TRUE(result.value.object);
    EXPECT_EQ(fxtest::LastError(), 0);
}

}  // namespace
