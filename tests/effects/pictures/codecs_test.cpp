// ReadColor and WriteColor for every format with values worked out by hand, mask weights and
// the two blends.
#include <gtest/gtest.h>

#include "effects/pictures/codecs.h"
#include "tests/effects/effects_tests.h"

namespace {

using vimo::LockedPicture;
using vimo::ReadColor;
using vimo::WriteColor;

// The picture is as wide as the list is long, so the values make exactly one row and a test can
// leave stride and row order aside.
rt::ObjectRef Row(int32_t bits, const std::vector<uint32_t>& values, const std::vector<uint32_t>& table = {}) {
    return fxtest::PictureOf(bits, int32_t(values.size()), values, table);
}

// Locks the picture in the chosen mode and collects what ReadColor gives for each x of row 0. The
// lock is checked with EXPECT_TRUE because the ASSERT macros cannot be used in a function that
// returns a value.
std::vector<uint32_t> ReadRow(const rt::ObjectRef& picture, bool greyscale = false) {
    LockedPicture locked;
    EXPECT_TRUE(locked.Lock(picture.get(), greyscale));
    std::vector<uint32_t> colours;
    for (int32_t x = 0; x < locked.width(); ++x) {
        colours.push_back(ReadColor(locked, locked.RowAddress(0), x));
    }
    return colours;
}

TEST(Codecs, ReadEveryFormat) {
    // Four entries leave indices 4, 15 and 255 past the end, where black is expected. The third
    // entry has 0xFF in its fourth byte, which must be gone from the colour read: 0xFF0A0B0C comes
    // back as 0x0A0B0C.
    const std::vector<uint32_t> table = {0x00102030, 0x00405060, 0xFF0A0B0C, 0x00FFFFFF};
    struct Case {
        const char* name;
        rt::ObjectRef picture;
        bool greyscale;
        std::vector<uint32_t> colours;
    };
    fxtest::Host();
    // At 16 bits each five-bit channel is shifted up by three with the low bits left zero: 0x4210
    // holds 16 in each channel, and 16 << 3 = 0x80, while a full 31 gives 0xF8 and not 0xFF. The
    // two grey cases share the same bytes and table, so only the lock's flag decides whether byte
    // 128 is an index past three entries or the level 0x80. The 4-, 2- and 1-bit rows run past one
    // byte, so the step to the next byte is covered too.
    const Case cases[] = {
        {"32 keeps the fourth byte", Row(32, {0x44332211, 0x00FFFFFF}), false, {0x44332211, 0x00FFFFFF}},
        {"24", Row(24, {0x332211, 0xFFFFFF, 0}), false, {0x332211, 0xFFFFFF, 0}},
        {"16 ignores bit 15", Row(16, {0x7C00, 0x03E0, 0x001F, 0xFFFF, 0x8000, 0x4210}), false,
         {0xF80000, 0x00F800, 0x0000F8, 0xF8F8F8, 0, 0x808080}},
        {"8 indexed, past the table black", Row(8, {1, 0, 2, 3, 4, 255}, table), false,
         {0x405060, 0x102030, 0x0A0B0C, 0xFFFFFF, 0, 0}},
        {"8 grey table read as indexed", Row(8, {0, 128, 255}, {0x000000, 0, 0}), false, {0, 0, 0}},
        {"8 locked as greyscale", Row(8, {0, 128, 255}, {0x000000, 0, 0}), true, {0, 0x808080, 0xFFFFFF}},
        {"4 most significant first", Row(4, {3, 0, 1, 2, 15}, table), false,
         {0xFFFFFF, 0x102030, 0x405060, 0x0A0B0C, 0}},
        {"2", Row(2, {3, 2, 1, 0, 1}, table), false, {0xFFFFFF, 0x0A0B0C, 0x405060, 0x102030, 0x405060}},
        {"1", Row(1, {1, 0, 0, 0, 0, 0, 0, 1, 1}, {0x000000, 0xABCDEF}), false,
         {0xABCDEF, 0, 0, 0, 0, 0, 0, 0xABCDEF, 0xABCDEF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadRow(c.picture, c.greyscale), c.colours) << c.name;
    }
}

TEST(Codecs, WriteAndReadBack) {
    struct Case {
        int32_t bits;
        uint32_t written;
        std::vector<uint8_t> stored;
        uint32_t readBack;
    };
    // At 16 bits the low three bits of each channel are cut, not rounded: 0xFF >> 3 = 31 reads
    // back as 0xF8, and 0x07 becomes 0. Red 31 lies at bit 10, so 0x7C00 is stored low byte first
    // as 00 7C.
    const Case cases[] = {
        {32, 0x01020304, {4, 3, 2, 1}, 0x01020304},
        {24, 0xFFAABBCC, {0xCC, 0xBB, 0xAA}, 0xAABBCC},
        {16, 0x00F8F8F8, {0xFF, 0x7F}, 0xF8F8F8},
        {16, 0x00FFFFFF, {0xFF, 0x7F}, 0xF8F8F8},
        {16, 0x00070707, {0, 0}, 0},
        {16, 0x00FF0000, {0x00, 0x7C}, 0xF80000},
        {16, 0x0000FF00, {0xE0, 0x03}, 0x00F800},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef picture = fxtest::Host().newPicture(2, 1, c.bits);
        {
            // The inner scope ends the lock before PixelBytes examines the stored bytes through
            // the host.
            LockedPicture locked;
            ASSERT_TRUE(locked.Lock(picture.get()));
            // Pixel 1 is written rather than pixel 0, so a wrong step from pixel to pixel would
            // show.
            WriteColor(locked, locked.RowAddress(0), 1, c.written);
            EXPECT_EQ(ReadColor(locked, locked.RowAddress(0), 1), c.readBack) << c.bits;
        }
        EXPECT_EQ(fxtest::PixelBytes(picture, 1, 0), c.stored) << c.bits << " " << std::hex << c.written;
    }
}

// Both pixels start as 7. A write through an indexed lock must change nothing, since a colour has
// no index of its own; a write through a greyscale lock stores the colour's lowest byte, 0x56 of
// 0x123456.
TEST(Codecs, EightBitsWrittenOnlyWhenGreyscale) {
    const rt::ObjectRef picture = Row(8, {7, 7}, std::vector<uint32_t>(256, 0));
    {
        LockedPicture indexed;
        ASSERT_TRUE(indexed.Lock(picture.get()));
        WriteColor(indexed, indexed.RowAddress(0), 0, 0x123456);
    }
    {
        LockedPicture grey;
        ASSERT_TRUE(grey.Lock(picture.get(), true));
        WriteColor(grey, grey.RowAddress(0), 1, 0x123456);
    }
    const std::vector<uint8_t> dib = fxtest::Host().pictureDib(picture.get());
    // The pixels follow the 40-byte header and 256 table entries of 4 bytes, so the only row
    // starts at 40 + 1024.
    EXPECT_EQ(dib[40 + 1024], 7);
    EXPECT_EQ(dib[40 + 1024 + 1], 0x56);
}

TEST(Codecs, MaskWeightAndBlends) {
    EXPECT_EQ(vimo::MaskWeight(0xFF123456), 0x56u);
    struct Case {
        int adjusted, source, weight, blend255, blend256;
    };
    // The adjusted value may lie outside 0 to 255 and is clamped only after blending. Clamping 300
    // to 255 first would make the first case (255 × 128 + 200 × 127) / 255 = 227 instead of 250.
    const Case cases[] = {
        {300, 200, 128, 250, 250},  // 63800 / 255 = 250; (38700 + 25400) >> 8 = 250
        {300, 200, 255, 255, 255},
        {300, 200, 0, 200, 200},
        {-90, 10, 128, 0, 0},       // -10250 / 255 = -40 (toward zero), clamped
        {100, 0, 127, 49, 49},      // 12700 / 255 = 49; 12700 >> 8 = 49
        {100, 0, 128, 50, 50},      // 12800 / 255 = 50; 129 × 100 >> 8 = 50
        {255, 0, 255, 255, 255},
        {-1, 0, 128, 0, 0},         // -129 >> 8 = -1, clamped
        {0, 255, 1, 254, 254},      // 254 × 255 / 255 = 254; 255 × 255 >> 8 = 254
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vimo::Blend255(c.adjusted, c.source, c.weight), c.blend255) << c.adjusted << "," << c.weight;
        EXPECT_EQ(vimo::Blend256(c.adjusted, c.source, c.weight), c.blend256) << c.adjusted << "," << c.weight;
    }
    // The expected weights follow w + (w >> 7), which stretches 0 to 255 onto 0 to 256 so that a
    // shift by 8 can replace the division. Without the extra one, full weight on 255 would give
    // 255 × 255 >> 8 = 254.
    EXPECT_EQ(vimo::Weight256(127), 127);
    EXPECT_EQ(vimo::Weight256(128), 129);
    EXPECT_EQ(vimo::Weight256(255), 256);
    EXPECT_EQ(vimo::Weight256(0), 0);
}

}  // namespace
