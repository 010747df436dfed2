// Graphics objects: a picture's graphics draws into its DIB and keeps it alive; drawing a
// picture scales it by whole source pixels, clips it and lets its mask show what lies under it.
#include <gtest/gtest.h>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "runtime/routines.h"
#include "tests/support/test_support.h"

namespace rt::test {
namespace {

// Exercises the served graphics routines against pictures held by the test host and compares whole
// pictures pixel by pixel. PictureGraphics asks for a picture's graphics, GraphicsDC gives its
// device context for plain GDI calls, and DrawPicture copies one picture into another through it.
// The getter hands its caller a reference, which a test must either adopt into an ObjectRef or
// unlock itself.
REALgraphics PictureGraphics(REALpicture picture) {
    // Called for its effect alone, since the result is dropped: the host is reached before the
    // served routine runs.
    Host::get();
    return VIMO_SERVED_ROUTINE(pluginPictureGraphicsGetter)(picture);
}

HDC GraphicsDC(REALgraphics graphics) {
    return static_cast<HDC>(VIMO_SERVED_ROUTINE(REALGraphicsDC)(graphics));
}

void DrawPicture(REALgraphics graphics, REALpicture picture, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh) {
    VIMO_SERVED_ROUTINE(RuntimeGraphicsDrawPicture)(graphics, picture, x, y, w, h, sx, sy, sw, sh);
}

// Every pixel of a picture, row by row.
std::vector<int64_t> Pixels(REALpicture picture, int32_t width, int32_t height) {
    // Pixel (x, y) lands at index y * width + x, so (1, 1) of a 4 x 3 picture is entry 5 of the
    // expected lists.
    std::vector<int64_t> pixels;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            pixels.push_back(Host::get().pixel(picture, x, y));
        }
    }
    return pixels;
}

// White is what a new picture starts with here, so W in an expected list marks a pixel that
// nothing has drawn on.
constexpr int64_t W = 0xFFFFFF;

// A 2 x 2 source: A B / C D.
constexpr uint32_t A = 0x102030, B = 0x405060, C = 0x708090, D = 0xA0B0C0;
ObjectRef Source() {
    ObjectRef source = Host::get().newPicture(2, 2, 24);
    Host::get().setPixel(source.get(), 0, 0, A);
    Host::get().setPixel(source.get(), 1, 0, B);
    Host::get().setPixel(source.get(), 0, 1, C);
    Host::get().setPixel(source.get(), 1, 1, D);
    return source;
}

TEST(Graphics, APictureGraphicsDrawsIntoTheDibOfTwentyFourAndThirtyTwoBitPictures) {
    for (int32_t depth : {24, 32}) {
        SCOPED_TRACE(depth);
        ObjectRef picture = Host::get().newPicture(4, 3, depth);
        REALgraphics graphics = PictureGraphics(picture.get());
        ASSERT_NE(graphics, nullptr);
        // A RECT leaves out its right and bottom edges, so this one covers x 1 and 2 of row 1,
        // which are entries 5 and 6.
        const RECT block{1, 1, 3, 2};
        // A COLORREF keeps red in its low byte, so 0x332211 reads back as the 0xRRGGBB value
        // 0x112233.
        const HBRUSH brush = CreateSolidBrush(0x332211);
        FillRect(GraphicsDC(graphics), &block, brush);
        DeleteObject(brush);
        EXPECT_EQ(Pixels(picture.get(), 4, 3),
                  (std::vector<int64_t>{W, W, W, W, W, 0x112233, 0x112233, W, W, W, W, W}));
        // Gives back the reference from the getter by hand, as no ObjectRef has adopted it.
        VIMO_SERVED_ROUTINE(REALUnlockObject)(graphics);
    }
}

TEST(Graphics, OnlyPicturesADeviceContextCanDrawIntoGetAGraphics) {
    ObjectRef sixteen = Host::get().newPicture(4, 3, 16);
    ObjectRef indexed = Host::get().newIndexedPicture(4, 3, 8, {0, 0xFFFFFF});
    EXPECT_EQ(PictureGraphics(sixteen.get()), nullptr);
    EXPECT_EQ(PictureGraphics(indexed.get()), nullptr);
    EXPECT_EQ(PictureGraphics(nullptr), nullptr);
    EXPECT_EQ(GraphicsDC(nullptr), nullptr);
    EXPECT_EQ(GraphicsDC(sixteen.get()), nullptr);  // a picture is no graphics
}

TEST(Graphics, TheGraphicsKeepsItsPictureUntilItGoes) {
    ObjectRef picture = Host::get().newPicture(2, 2, 32);
    // Adopting takes over the getter's reference without adding one, so clearing this ObjectRef
    // later is what ends the graphics.
    ObjectRef graphics = ObjectRef::adopt(PictureGraphics(picture.get()));
    // Both counts are taken while picture and graphics exist, so the later checks compare
    // differences and don't depend on what else is alive.
    const size_t objects = Host::get().liveObjects();
    const size_t dcs = PlatformLiveDcs();
    // A bare pointer that holds no reference; it stays valid only as long as the graphics keeps
    // the picture.
    REALpicture kept = picture.get();
    picture = ObjectRef();
    EXPECT_EQ(Host::get().liveObjects(), objects);  // still held by the graphics
    EXPECT_EQ(Host::get().pixel(kept, 0, 0), W);
    graphics = ObjectRef();
    // Two objects go at once: the graphics, and the picture whose last reference it held. The
    // device context goes with them.
    EXPECT_EQ(Host::get().liveObjects(), objects - 2);
    EXPECT_EQ(PlatformLiveDcs(), dcs - 1);
}

TEST(Graphics, DrawingAPictureScalesByWholeSourcePixels) {
    struct Case {
        int32_t x, y, w, h, sx, sy, sw, sh;
        std::vector<int64_t> expected;  // the 4 x 3 target
    };
    // Target column i takes source column sx + i * sw / w in whole numbers, and rows work alike.
    // Two columns drawn 3 wide give 0, 0, 1. With sx 1, sw 2 and w 4 the columns are 1, 1, 2, 2,
    // and column 2 lies outside the source, so white remains there. In the last case x + w doesn't
    // fit in 32 bits and nothing may be drawn.
    const Case cases[] = {
        {0, 0, 2, 2, 0, 0, 2, 2, {A, B, W, W, C, D, W, W, W, W, W, W}},           // as it is
        {1, 0, 3, 2, 0, 0, 2, 2, {W, A, A, B, W, C, C, D, W, W, W, W}},           // 3 wide: 0, 0, 1
        {0, 0, 4, 3, 1, 0, 1, 2, {B, B, B, B, B, B, B, B, D, D, D, D}},           // one column, rows 0, 0, 1
        {-1, -1, 2, 2, 0, 0, 2, 2, {D, W, W, W, W, W, W, W, W, W, W, W}},         // clipped at the top left
        {3, 2, 4, 4, 0, 0, 2, 2, {W, W, W, W, W, W, W, W, W, W, W, A}},           // clipped at the bottom right
        {0, 0, 4, 1, 1, 1, 2, 1, {D, D, W, W, W, W, W, W, W, W, W, W}},           // source beyond the picture
        {0, 0, 0, 2, 0, 0, 2, 2, {W, W, W, W, W, W, W, W, W, W, W, W}},           // empty target
        {INT32_MAX, 0, INT32_MAX, 1, 0, 0, 2, 2, {W, W, W, W, W, W, W, W, W, W, W, W}},
    };
    ObjectRef source = Source();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                        << c.sy << " " << c.sw << "x" << c.sh);
        // Each case needs a fresh white target, or pixels from the case before would show where
        // nothing is drawn.
        ObjectRef target = Host::get().newPicture(4, 3, 32);
        ObjectRef graphics = ObjectRef::adopt(PictureGraphics(target.get()));
        DrawPicture(graphics.get(), source.get(), c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
        EXPECT_EQ(Pixels(target.get(), 4, 3), c.expected);
    }
}

// A mask level m mixes each channel as (colour * (255 - m) + under * m + 127) / 255.
TEST(Graphics, TheMaskLetsWhatLiesUnderShowThrough) {
    ObjectRef source = Host::get().newPicture(3, 1, 24);
    ObjectRef mask = Host::get().newGreyPicture(3, 1);
    for (int32_t x = 0; x < 3; ++x) {
        Host::get().setPixel(source.get(), x, 0, 0xFF0000);
    }
    // Only the first two levels are set; the third stays at the white of a new mask, 255, which
    // lets the target through entirely. For level 128 over white, green is (0 * 127 + 255 * 128 +
    // 127) / 255 = 128, hence 0xFF8080.
    Host::get().setPixel(mask.get(), 0, 0, 0);
    Host::get().setPixel(mask.get(), 1, 0, 128);
    Host::get().setMask(source.get(), mask);
    ObjectRef target = Host::get().newPicture(3, 1, 24);
    ObjectRef graphics = ObjectRef::adopt(PictureGraphics(target.get()));
    DrawPicture(graphics.get(), source.get(), 0, 0, 3, 1, 0, 0, 3, 1);
    EXPECT_EQ(Pixels(target.get(), 3, 1), (std::vector<int64_t>{0xFF0000, 0xFF8080, W}));
}

}  // namespace
}  // namespace rt::test
