// The GDI object table and DC state: handle validation, SelectObject's results, DeleteObject
// of a selected object (NT's rule), stock objects, fonts added by text/, and text state.
#include <climits>

#include "tests/platform/gdi/gdi_test.h"

namespace gdi_test {
namespace {

namespace gdi = platform::gdi;

// Creates DCs and objects, selects and deletes them in good and bad orders, and checks both the
// values returned and the moment an object really ends. That moment shows in
// PlatformLiveGdiObjects, or in a counter that a font's destroy callback increments. Tests share
// nothing but the fixture, which compares live counts before and after, so a test has to release
// what it makes. Objects are deselected before deletion except where deleting a selected one is
// the point under test.
class ObjectsTest : public GdiTest {};

TEST_F(ObjectsTest, SelectObjectGivesThePreviousObjectOfEachKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
    int destroyed = 0;
    // The payload is the counter's own address, so the callback can bump it without captures and
    // FontPayload can later be compared with &destroyed.
    HGDIOBJ font = gdi::AddFont(&destroyed, [](void* payload) { ++*static_cast<int*>(payload); });

    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    // The DC's initial bitmap is recognised by its type here, and kept so that it can be put back
    // below.
    HGDIOBJ stockBitmap = SelectObject(dc, bitmap);
    EXPECT_EQ(GetObjectType(stockBitmap), OBJ_BITMAP);
    EXPECT_EQ(SelectObject(dc, bitmap), bitmap) << "selecting the selected bitmap again";

    // Putting the initial objects back returns the test's own ones and leaves them unselected.
    // DeleteObject can then end them at once, which is why destroyed is already 1 while the DC
    // still exists.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), font);
    EXPECT_EQ(SelectObject(dc, stockBitmap), bitmap);

    EXPECT_EQ(gdi::FontPayload(font), &destroyed);
    EXPECT_EQ(gdi::FontPayload(GetStockObject(SYSTEM_FONT)), nullptr);
    EXPECT_TRUE(gdi::IsFont(GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_FALSE(gdi::IsFont(pen));
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(bitmap), font}) {
        EXPECT_TRUE(DeleteObject(object));
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(ObjectsTest, BitmapMisuseGivesNull) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 2, 2);
    HGDIOBJ previous = SelectObject(first, bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "held by another DC";
    // Frees the bitmap from the first DC, so the refusal by the display DC that follows can be due
    // to the kind of DC alone.
    SelectObject(first, previous);
    EXPECT_EQ(SelectObject(display, bitmap), nullptr) << "not a memory DC";
    HGDIOBJ again = SelectObject(second, bitmap);
    // SelectObject has two failure values, null and HGDI_ERROR, so a successful selection must
    // differ from both.
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, HGDI_ERROR);
    SelectObject(second, again);
    DeleteObject(bitmap);
    DeleteDC(display);
    DeleteDC(second);
    DeleteDC(first);
}

TEST_F(ObjectsTest, StaleAndForgedHandlesAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    DeleteObject(pen);
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    // Null, a deleted pen, an arbitrary number, a live DC passed as an object, and all bits set.
    const HGDIOBJ forged[] = {nullptr, pen, reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234)),
                              reinterpret_cast<HGDIOBJ>(uintptr_t(dc)), reinterpret_cast<HGDIOBJ>(~uintptr_t(0))};
    for (HGDIOBJ object : forged) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(object));
        // Without this reset, the error left by the previous handle would satisfy the check even
        // if this call set none.
        SetLastError(0);
        EXPECT_EQ(SelectObject(dc, object), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(DeleteObject(object));
    }
    EXPECT_EQ(SelectObject(gone, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(DeleteDC(gone));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(GetStockObject(BLACK_PEN))));
    EXPECT_EQ(CreateCompatibleDC(gone), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(gone, 2, 2), nullptr);
    EXPECT_EQ(GetObjectType(pen), 0u);
    // The DC went through DeleteObject in the loop above; that refusal must leave it alive and
    // still a memory DC.
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    DeleteDC(dc);
}

// NT's rule: DeleteObject of a selected object succeeds at once and the handle is refused
// from then on, but the DC keeps drawing with the object until it is deselected.
TEST_F(ObjectsTest, DeletingASelectedObjectDefersItsEnd) {
    // Taken before the canvas exists, so its bitmap counts as one. The count then goes +2 with the
    // pen, +1 after deselection, +2 with the second bitmap and +1 once its DC is deleted. DCs are
    // counted apart.
    const size_t before = PlatformLiveGdiObjects();
    Canvas canvas(4, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(canvas.dc(), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_FALSE(DeleteObject(pen)) << "already deleted";
    // The pen is still alive inside the canvas DC, yet its handle must be refused by another DC
    // too.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, pen), nullptr);
    DeleteDC(other);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 3, 0);
    EXPECT_EQ(Picture(canvas.dc(), 4, 2), (std::vector<std::string>{"###.", "...."}));
    EXPECT_EQ(PlatformLiveGdiObjects(), before + 2) << "bitmap and pen";
    // The deselected pen comes back as its old handle value, although that handle is no longer
    // accepted anywhere.
    EXPECT_EQ(SelectObject(canvas.dc(), previous), pen);
    EXPECT_EQ(PlatformLiveGdiObjects(), before + 1) << "the pen went with its deselection";

    // A bitmap deleted while selected keeps its pixels for its DC, and goes with the DC.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 2, 1);
    SelectObject(memory, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    const RECT all{0, 0, 2, 1};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(GetPixel(memory, 1, 0), RGB(128, 128, 128));
    BITMAPINFO info{};
    // Height -1 asks for one top-down row. Two 24-bit pixels take 6 bytes, padded to a multiple of
    // four, hence the 8-byte buffer.
    info.bmiHeader = BITMAPINFOHEADER{40, 2, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t row[8] = {};
    EXPECT_EQ(GetDIBits(memory, bitmap, 0, 1, row, &info, DIB_RGB_COLORS), 0) << "the handle is gone";
    EXPECT_EQ(PlatformLiveGdiObjects(), before + 2);
    DeleteDC(memory);
    EXPECT_EQ(PlatformLiveGdiObjects(), before + 1);

    // A font deleted while selected goes when its DC ends.
    int destroyed = 0;
    HGDIOBJ font = gdi::AddFont(&destroyed, [](void* payload) { ++*static_cast<int*>(payload); });
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    EXPECT_TRUE(DeleteObject(font));
    // The callback must wait while the DC still holds the font; DeleteDC then runs it once.
    EXPECT_EQ(destroyed, 0);
    DeleteDC(dc);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ObjectsTest, StockObjectsAndCreationLimits) {
    for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                      NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr) << index;
        EXPECT_EQ(GetStockObject(index), stock);
        // DeleteObject reports success for a stock object but must leave it usable, so its type is
        // asked for again afterwards.
        EXPECT_TRUE(DeleteObject(stock)) << "deleting a stock object is harmless";
        EXPECT_NE(GetObjectType(stock), 0u);
    }
    EXPECT_EQ(gdi::FindBrush(GetStockObject(GRAY_BRUSH))->colour, RGB(128, 128, 128));
    EXPECT_TRUE(gdi::FindBrush(GetStockObject(NULL_BRUSH))->null);
    EXPECT_EQ(gdi::FindPen(GetStockObject(NULL_PEN))->style, PS_NULL);
    // Indices with no object: -1 below the range, 9 between NULL_PEN (8) and SYSTEM_FONT (13), 18
    // just past DEFAULT_GUI_FONT (17), and the largest int.
    for (int index : {-1, 9, 18, INT_MAX}) {
        EXPECT_EQ(GetStockObject(index), nullptr) << index;
    }

    HDC dc = CreateCompatibleDC(nullptr);
    // madeWidth and madeHeight are compared when a bitmap was made; for refused sizes they are
    // just zero fillers.
    struct Size {
        int width, height;
        bool made;
        int madeWidth, madeHeight;
    };
    // A zero in either dimension gives a 1 x 1 bitmap, so 0 x 7 does not become 1 x 7. Negative
    // sizes are refused, and so are huge ones: 2^15 x 2^14 pixels at four bytes each would be 2^31
    // bytes, one more than an int holds.
    const Size sizes[] = {{5, 3, true, 5, 3},   {0, 7, true, 1, 1},       {7, 0, true, 1, 1},
                          {-1, 2, false, 0, 0}, {2, INT_MIN, false, 0, 0}, {INT_MAX, INT_MAX, false, 0, 0},
                          {1 << 15, 1 << 14, false, 0, 0}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        HBITMAP bitmap = CreateCompatibleBitmap(dc, size.width, size.height);
        EXPECT_EQ(bitmap != nullptr, size.made);
        gdi::Surface surface;
        if (bitmap != nullptr && gdi::BitmapSurface(bitmap, &surface)) {
            EXPECT_EQ(surface.width, size.madeWidth);
            EXPECT_EQ(surface.height, size.madeHeight);
            DeleteObject(bitmap);
        }
    }
    EXPECT_EQ(CreatePen(2, 1, 0), nullptr) << "only solid and null pens";
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    DeleteDC(dc);
}

TEST_F(ObjectsTest, TextStateGivesPreviousValues) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The first call of each setter also pins the default of a new DC: black text, white
    // background, opaque mode, left alignment.
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    // The top byte is not part of the colour: it is dropped, and GetTextColor gives plain RGB(4,
    // 5, 6).
    EXPECT_EQ(SetTextColor(dc, 0xFF000000u | RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(7, 8, 9));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // A refused mode returns 0 and must leave the earlier TRANSPARENT in place.
    EXPECT_EQ(SetBkMode(dc, 3), 0) << "no such mode";
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SetTextAlign(dc, TA_RIGHT | TA_BOTTOM), TA_LEFT);
    EXPECT_EQ(GetTextAlign(dc), TA_RIGHT | TA_BOTTOM);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, 12345), 0);
    DeleteDC(dc);
    // On a deleted DC the failure value differs by call: CLR_INVALID for colours, 0 for the mode
    // and for capabilities, GDI_ERROR for alignment.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    EXPECT_EQ(SetTextAlign(dc, 0), GDI_ERROR);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
}

}  // namespace
}  // namespace gdi_test
