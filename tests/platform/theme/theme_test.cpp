// Visual styles: opening theme data by class list, the switches that take them away, loading
// the routines by name, and the pixels of the header, progress and check-box parts.
#include <gtest/gtest.h>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "tests/platform/user/leak_guard.h"

namespace {

// Checks the theme calls by drawing parts into a small off-screen bitmap and reading single pixels
// back. The fixture gives each test a memory device context holding a 40 x 20 bitmap painted red,
// a colour that none of the expected parts use, so a pixel that is still red was not drawn on.
// Draw opens a class, draws one part and closes the class again, while the tests of handles and
// switches call the theme functions directly.
class Themes : public platform::test::LeakGuard {
protected:
    void SetUp() override {
        LeakGuard::SetUp();
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, 40, 20);
        old_ = SelectObject(dc_, bitmap_);
        HBRUSH red = CreateSolidBrush(kPaper);
        RECT all{0, 0, 40, 20};
        FillRect(dc_, &all, red);
        DeleteObject(red);
    }
    void TearDown() override {
        // Both switches go back on the way out, because a test can end with styles still off, as
        // SwitchesTakeVisualStylesAway does, or stop early at a failed ASSERT.
        PlatformSetVisualStyles(TRUE);
        PlatformSetHeaderThemeFails(FALSE);
        // The bitmap has to leave the device context before it is deleted, and the base TearDown
        // runs last, once everything made in SetUp has been released.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        LeakGuard::TearDown();
    }
    // Draws one part of a class into `rect` and closes the theme again.
    HRESULT Draw(const WCHAR* name, int part, int state, RECT rect, const RECT* clip = nullptr) {
        HTHEME theme = OpenThemeData(nullptr, name);
        EXPECT_NE(theme, nullptr);
        // The result is held until the theme is closed, so a refused draw leaves no handle open
        // and the caller still gets the error to check.
        const HRESULT result = DrawThemeBackground(theme, dc_, part, state, &rect, clip);
        CloseThemeData(theme);
        return result;
    }

    static constexpr COLORREF kPaper = RGB(255, 0, 0);
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(Themes, ClassListsOpenTheFirstClassWithALook) {
    struct Case {
        const WCHAR* list;
        bool opens;
    };
    // "Nothing; BUTTON" opens because the unknown name is passed over, as are the space after the
    // semicolon and the letter case. "HEADERS;;" must not open: a longer name is no match for
    // HEADER, and empty entries match nothing.
    const Case cases[] = {
        {WIDE_TEXT("HEADER"), true},          {WIDE_TEXT("progress"), true},
        {WIDE_TEXT("Button"), true},          {WIDE_TEXT("Nothing; BUTTON"), true},
        {WIDE_TEXT("Nothing"), false},        {WIDE_TEXT(""), false},
        {WIDE_TEXT("HEADERS;;"), false},
    };
    for (const Case& c : cases) {
        HTHEME theme = OpenThemeData(nullptr, c.list);
        EXPECT_EQ(theme != nullptr, c.opens);
        if (theme != nullptr) {
            EXPECT_EQ(CloseThemeData(theme), S_OK);
            // The second close of the same handle must be refused, so a closed handle has to stop
            // being valid at once.
            EXPECT_EQ(CloseThemeData(theme), E_HANDLE);
        }
    }
    EXPECT_EQ(OpenThemeData(nullptr, nullptr), nullptr);
    EXPECT_EQ(CloseThemeData(reinterpret_cast<HTHEME>(0x1000)), E_HANDLE);
}

TEST_F(Themes, SwitchesTakeVisualStylesAway) {
    HMODULE library = LoadLibraryA("UxTheme.dll");
    ASSERT_NE(library, nullptr);
    // The routine found by name must be the very function the tests link against, not just some
    // non-null address.
    EXPECT_EQ(GetProcAddress(library, "OpenThemeData"),
              reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&OpenThemeData)));
    EXPECT_NE(GetProcAddress(library, "DrawThemeBackground"), nullptr);
    EXPECT_NE(GetProcAddress(library, "CloseThemeData"), nullptr);
    FreeLibrary(library);

    PlatformSetHeaderThemeFails(TRUE);
    EXPECT_EQ(OpenThemeData(nullptr, WIDE_TEXT("HEADER")), nullptr);
    // The header switch must touch its own class only, so PROGRESS still opens while HEADER is
    // refused.
    HTHEME progress = OpenThemeData(nullptr, WIDE_TEXT("PROGRESS"));
    EXPECT_NE(progress, nullptr);
    CloseThemeData(progress);
    PlatformSetHeaderThemeFails(FALSE);

    PlatformSetVisualStyles(FALSE);
    EXPECT_EQ(LoadLibraryA("uxtheme"), nullptr);
    EXPECT_EQ(OpenThemeData(nullptr, WIDE_TEXT("BUTTON")), nullptr);
}

TEST_F(Themes, HeaderItemsHaveAFaceALineAndASeparator) {
    struct Case {
        int part;
        int state;
        COLORREF face;
        COLORREF separator;
    };
    // State 0 is expected to look like HIS_NORMAL. For HP_HEADERITEMRIGHT the separator equals the
    // face, meaning that part has no separator.
    const Case cases[] = {
        {HP_HEADERITEM, HIS_NORMAL, RGB(252, 252, 252), RGB(226, 226, 226)},
        {HP_HEADERITEM, 0, RGB(252, 252, 252), RGB(226, 226, 226)},
        {HP_HEADERITEM, HIS_HOT, RGB(229, 243, 255), RGB(204, 228, 247)},
        {HP_HEADERITEM, HIS_PRESSED, RGB(204, 228, 247), RGB(180, 208, 232)},
        {HP_HEADERITEMRIGHT, HIS_NORMAL, RGB(252, 252, 252), RGB(252, 252, 252)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Draw(WIDE_TEXT("HEADER"), c.part, c.state, RECT{0, 0, 20, 10}), S_OK);
        // The right and bottom edges of a rectangle are exclusive: for {0, 0, 20, 10} the
        // separator is in column 19 and the bottom line in row 9, while column 20 and row 10 must
        // still be paper.
        EXPECT_EQ(GetPixel(dc_, 5, 4), c.face);
        EXPECT_EQ(GetPixel(dc_, 19, 4), c.separator);
        EXPECT_EQ(GetPixel(dc_, 5, 9), RGB(213, 213, 213));
        EXPECT_EQ(GetPixel(dc_, 20, 4), kPaper);
        EXPECT_EQ(GetPixel(dc_, 5, 10), kPaper);
    }
    // A clip keeps the part inside it.
    RECT clip{0, 0, 10, 20};
    // This draws in rows 10 to 19, which the loop above never touched, so column 10, just outside
    // the clip, can still show paper.
    ASSERT_EQ(Draw(WIDE_TEXT("HEADER"), HP_HEADERITEM, HIS_HOT, RECT{0, 10, 20, 20}, &clip), S_OK);
    EXPECT_EQ(GetPixel(dc_, 9, 14), RGB(229, 243, 255));
    EXPECT_EQ(GetPixel(dc_, 10, 14), kPaper);
}

TEST_F(Themes, ProgressBarsAndChunks) {
    ASSERT_EQ(Draw(WIDE_TEXT("PROGRESS"), PP_BAR, 0, RECT{0, 0, 30, 12}), S_OK);
    EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(188, 188, 188));
    EXPECT_EQ(GetPixel(dc_, 29, 11), RGB(188, 188, 188));
    EXPECT_EQ(GetPixel(dc_, 15, 6), RGB(230, 230, 230));
    // The chunk goes on top of the bar drawn before it, covering columns 2 to 11 and rows 2 to 9.
    // Pixel (12, 9) therefore shows the bar's own fill, not paper.
    ASSERT_EQ(Draw(WIDE_TEXT("PROGRESS"), PP_CHUNK, 0, RECT{2, 2, 12, 10}), S_OK);
    EXPECT_EQ(GetPixel(dc_, 2, 2), RGB(6, 176, 37));
    EXPECT_EQ(GetPixel(dc_, 11, 9), RGB(6, 176, 37));
    EXPECT_EQ(GetPixel(dc_, 12, 9), RGB(230, 230, 230));
}

// A 14 x 14 rectangle holds a 13-pixel box at its top-left; the check mark's first column is
// at x 3, rows 5..7; the mixed mark fills 3..9.
TEST_F(Themes, CheckBoxesInEveryState) {
    const COLORREF white = RGB(255, 255, 255);
    struct Case {
        int state;
        COLORREF border;
        COLORREF face;
        COLORREF atCheck;  // (3, 5)
        COLORREF atMixed;  // (5, 3)
    };
    // The two probes tell the marks apart: (3, 5) is on both the check and the mixed mark, (5, 3)
    // on the mixed mark only. A checked box thus has face colour at (5, 3).
    const Case cases[] = {
        {CBS_UNCHECKEDNORMAL, RGB(51, 51, 51), white, white, white},
        {CBS_UNCHECKEDPRESSED, RGB(0, 84, 153), RGB(204, 228, 247), RGB(204, 228, 247), RGB(204, 228, 247)},
        {CBS_CHECKEDNORMAL, RGB(51, 51, 51), white, RGB(51, 51, 51), white},
        {CBS_CHECKEDHOT, RGB(0, 120, 215), white, RGB(0, 120, 215), white},
        {CBS_CHECKEDDISABLED, RGB(204, 204, 204), white, RGB(204, 204, 204), white},
        {CBS_MIXEDNORMAL, RGB(51, 51, 51), white, RGB(51, 51, 51), RGB(51, 51, 51)},
    };
    for (const Case& c : cases) {
        // Each case is drawn over the last without repainting the paper, so a part must also fill
        // its face or the earlier mark would show through.
        ASSERT_EQ(Draw(WIDE_TEXT("BUTTON"), BP_CHECKBOX, c.state, RECT{0, 0, 14, 14}), S_OK);
        EXPECT_EQ(GetPixel(dc_, 0, 0), c.border) << c.state;
        EXPECT_EQ(GetPixel(dc_, 12, 12), c.border) << c.state;
        EXPECT_EQ(GetPixel(dc_, 1, 1), c.face) << c.state;
        EXPECT_EQ(GetPixel(dc_, 3, 5), c.atCheck) << c.state;
        EXPECT_EQ(GetPixel(dc_, 5, 3), c.atMixed) << c.state;
        EXPECT_EQ(GetPixel(dc_, 13, 13), kPaper) << c.state;
    }
}

TEST_F(Themes, BadRequestsAreRefused) {
    HTHEME button = OpenThemeData(nullptr, WIDE_TEXT("BUTTON"));
    RECT rect{0, 0, 14, 14};
    EXPECT_EQ(DrawThemeBackground(button, dc_, 1, 1, &rect, nullptr), E_INVALIDARG);  // push buttons have no look
    // The check box states run from 1 to 12, four each for unchecked, checked and mixed, so 13 is
    // the first one out of range.
    EXPECT_EQ(DrawThemeBackground(button, dc_, BP_CHECKBOX, 13, &rect, nullptr), E_INVALIDARG);
    EXPECT_EQ(DrawThemeBackground(button, dc_, BP_CHECKBOX, 1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(DrawThemeBackground(button, nullptr, BP_CHECKBOX, 1, &rect, nullptr), E_HANDLE);
    CloseThemeData(button);
    // The same arguments with a live handle would be a valid request; only the closed handle makes
    // this one fail.
    EXPECT_EQ(DrawThemeBackground(button, dc_, BP_CHECKBOX, 1, &rect, nullptr), E_HANDLE);
    // The width here is 2^32 - 1, too large for a signed 32-bit integer, so drawing must not
    // depend on computing it that way. The border falls far outside the bitmap, which leaves the
    // inner fill at (5, 5).
    RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(Draw(WIDE_TEXT("PROGRESS"), PP_BAR, 0, huge), S_OK);
    EXPECT_EQ(GetPixel(dc_, 5, 5), RGB(230, 230, 230));
}

}  // namespace
