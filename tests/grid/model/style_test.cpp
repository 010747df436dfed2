// CStyle's font description, face-name replacement and font rebuilding; CPicture's reference,
// offsets and drawing; the colour conversion both ways.
#include <cstring>

#include "grid/model/colour.h"
#include "grid/model/style.h"
#include "grid/model/system_values.h"
#include "host/host_routines.h"
#include "platform/extensions.h"
#include "runtime/runtime.h"
#include "tests/grid/model/model_tests.h"

namespace {

using gridtest::HostString;
using tabulon::CPicture;
using tabulon::CStyle;

// Checks styles and pictures by comparing their fields, live object counts and drawn pixels with
// worked numbers. Style setters change a description, and the GDI font follows only when MakeFont
// runs. Pictures are drawn on a white canvas, where counting pixels that differ from a colour
// shows both where the drawing landed and that nothing fell outside.
class StyleTest : public gridtest::ModelTest {};

// The host's resolver without REALLockPictureDescription, as older hosts are.
void* ResolverOfAnOlderHost(const char* name) {
    // Every other name goes to the real resolver, so drawing still works and only the lookup of
    // this one routine fails.
    return std::strcmp(name, "REALLockPictureDescription") == 0 ? nullptr : rt::Host::get().resolver()(name);
}

TEST_F(StyleTest, ColoursSwapRedAndBlueBothWays) {
    // Red 12, green 34 and blue 56 trade ends: 0x123456 becomes 0x563412, with green staying in
    // the middle.
    EXPECT_EQ(tabulon::ToColorRef(0x123456), 0x563412u);
    EXPECT_EQ(tabulon::ToHostColor(0x563412), 0x123456u);
    EXPECT_EQ(tabulon::ToColorRef(0xFF123456), 0x563412u);  // the top byte is dropped
    CStyle* style = NewStyle("Arial", 10, 0x123456);
    EXPECT_EQ(style->textColor, 0x563412u);
    EXPECT_EQ(style->HostTextColor(), 0x123456u);
    style->SetTextColor(0xABCDEF);
    EXPECT_EQ(style->textColor, 0xEFCDABu);
    style->Release();
}

TEST_F(StyleTest, ConstructionFillsTheFixedFields) {
    // Both values must be set before the style is made, because the constructor works out the
    // height and charset from them. The next SetUp restores them.
    tabulon::System().logPixelsY = 120;
    tabulon::System().defaultCharset = 2;
    CStyle* style = NewStyle("Tahoma", 9, 0);
    const LOGFONTA& f = style->logFont;
    EXPECT_EQ(f.lfHeight, -15);  // -MulDiv(9, 120, 72) = -round(15.0)
    EXPECT_EQ(f.lfWidth, 0);
    EXPECT_EQ(f.lfEscapement, 0);
    EXPECT_EQ(f.lfOrientation, 0);
    EXPECT_EQ(f.lfWeight, FW_NORMAL);
    EXPECT_EQ(f.lfItalic, 0);
    EXPECT_EQ(f.lfUnderline, 0);
    EXPECT_EQ(f.lfStrikeOut, 0);
    EXPECT_EQ(f.lfCharSet, 2);
    EXPECT_EQ(f.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(f.lfClipPrecision, 0);
    EXPECT_EQ(f.lfQuality, 0);
    EXPECT_EQ(f.lfPitchAndFamily, 0);
    EXPECT_STREQ(f.lfFaceName, "Tahoma");
    EXPECT_EQ(style->FontSize(), 9);
    EXPECT_NE(style->font, nullptr);
    EXPECT_EQ(GetObjectType(style->font), OBJ_FONT);
    style->Release();
}

TEST_F(StyleTest, FaceNamesAreCutAt31CharactersAndReplacedWhole) {
    CStyle* style = NewStyle(std::string(40, 'x'), 9, 0);
    // The face buffer holds 32 characters, the last of them the closing zero.
    EXPECT_EQ(std::strlen(style->logFont.lfFaceName), 31u);
    EXPECT_EQ(style->logFont.lfFaceName[31], 0);
    {
        HostString longName("Liberation Mo");  // 13 characters
        style->SetFaceName(longName.get());
        HostString shortName("Arial");
        style->SetFaceName(shortName.get());
    }
    style->MakeFont();
    char expected[LF_FACESIZE] = "Arial";
    // All 32 bytes are compared, not just the text up to the first zero. A plain copy of "Arial"
    // over the 13-character name would leave its tail behind and fail here.
    EXPECT_EQ(std::memcmp(style->logFont.lfFaceName, expected, LF_FACESIZE), 0);
    style->Release();
}

TEST_F(StyleTest, SettersChangeTheDescriptionAndMakeFontRebuilds) {
    CStyle* style = NewStyle("Arial", 9, 0);
    const HFONT first = style->font;
    const size_t gdi = PlatformLiveGdiObjects();
    style->SetFontSize(70000);  // 16 bits kept: 70000 - 65536
    style->SetBold(true);
    style->SetItalic(true);
    style->SetUnderline(true);
    EXPECT_EQ(style->FontSize(), 4464);
    EXPECT_TRUE(style->Bold());
    EXPECT_EQ(style->logFont.lfWeight, FW_BOLD);
    EXPECT_EQ(style->logFont.lfItalic, 1);
    EXPECT_EQ(style->logFont.lfUnderline, 1);
    EXPECT_TRUE(style->Italic() && style->Underline());
    EXPECT_EQ(style->font, first) << "no rebuild before MakeFont";
    // Still the height for 9 points, 9 * 96 / 72 = 12, though the size has changed. After
    // MakeFont, 18 points give 24.
    EXPECT_EQ(style->logFont.lfHeight, -12);
    style->SetFontSize(18);
    style->MakeFont();
    EXPECT_EQ(style->logFont.lfHeight, -24);
    // One font is made and one deleted, so the total stays put; the old handle then has no object
    // type.
    EXPECT_EQ(PlatformLiveGdiObjects(), gdi) << "the old font is deleted";
    EXPECT_EQ(GetObjectType(first), 0u);
    style->SetBold(false);
    EXPECT_FALSE(style->Bold());
    EXPECT_EQ(style->logFont.lfWeight, FW_NORMAL);
    style->Release();
}

TEST_F(StyleTest, PictureHoldsItsHostObjectAndKeepsLowOffsetBits) {
    const size_t objects = rt::Host::get().liveObjects();
    REALpicture picture = newPicture(4, 3, 32);
    auto* held = new CPicture(picture);
    // Drops the test's own reference, leaving the CPicture as the sole holder until its release
    // below.
    REALUnlockObject(picture);
    EXPECT_EQ(rt::Host::get().liveObjects(), objects + 1) << "the CPicture's lock keeps it";
    EXPECT_EQ(held->left, 2);
    EXPECT_EQ(held->top, 2);
    held->SetOffset(300, -1);
    // Offsets keep 8 bits: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(held->left, 44);
    EXPECT_EQ(held->top, 255);
    held->Release();
    EXPECT_EQ(rt::Host::get().liveObjects(), objects);
}

TEST_F(StyleTest, PictureDrawsAtFullSizeAtItsOffset) {
    rt::Host& host = rt::Host::get();
    REALpicture picture = newPicture(4, 3, 32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            host.setPixel(picture, x, y, 0xFF0000);
        }
    }
    auto* held = new CPicture(picture);
    REALUnlockObject(picture);
    held->SetOffset(5, 1);
    gridtest::Canvas canvas(30, 20);
    held->Draw(canvas.graphics(), 10, 4, 3);  // top-left at (10 + 5 - 3, 4 + 1)
    EXPECT_EQ(canvas.countOther({12, 5, 16, 8}, RGB(255, 0, 0)), 0);
    // All 12 pixels of the 4 x 3 target are red and exactly 12 on the whole canvas are not white,
    // so nothing was drawn elsewhere.
    EXPECT_EQ(canvas.countOther({0, 0, 30, 20}, RGB(255, 255, 255)), 12);
    EXPECT_EQ(host.outstandingPictureLocks(), 0u);

    HostSetResolver(&ResolverOfAnOlderHost);  // the size then comes through lockPictureDescription
    gridtest::Canvas older(30, 20);
    held->Draw(older.graphics(), 0, 0, 0);
    // BindHost sets the resolver only once per process, so without this line later tests would
    // keep running against the older host.
    HostSetResolver(host.resolver());
    EXPECT_EQ(older.countOther({5, 1, 9, 4}, RGB(255, 0, 0)), 0);
    EXPECT_EQ(older.countOther({0, 0, 30, 20}, RGB(255, 255, 255)), 12);
    EXPECT_EQ(host.outstandingPictureLocks(), 0u);
    held->Release();
}

}  // namespace
