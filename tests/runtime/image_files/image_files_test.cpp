// Picture files: BMP round trips byte for byte at every depth, PNG and JPEG decoded to each
// depth, PNG written with a mask as alpha, and malformed or oversized files refused cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <csetjmp>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "runtime/image_files.h"
#include "tests/runtime/image_files/image_builders.h"
#include "runtime/pictures.h"

namespace {

using image_builders::BmpFile;
using image_builders::Bytes;
using image_builders::JpegBytes;
using image_builders::Put16;
using image_builders::Put32;

// Drives the loading, saving, encoding and converting of picture files and checks the results as
// packed DIBs: a 40-byte header, a colour table, then bottom-up rows padded to four bytes. MakeDib
// and Row build such pictures by hand, and Pixel reads them through DibPixel, so the DibPixel
// tests carry the colour checks of the others. Valid input comes from libpng, libjpeg or BmpFile;
// most bad input is valid input that was cut or edited. The picture byte limit is shared state,
// which the test that changes it must put back.
size_t Stride(int width, int bits) { return size_t((width * bits + 31) / 32 * 4); }

// A packed DIB written field by field: header, `table` (0x00RRGGBB), then rows of zeros.
Bytes MakeDib(int width, int height, int bits, const std::vector<uint32_t>& table = {}) {
    // For 3 x 2 at 24 bits a row needs 72 bits, rounded up to three 32-bit words or 12 bytes, so
    // the DIB takes 40 + 2 * 12 = 64 bytes.
    Bytes dib(40 + table.size() * 4 + Stride(width, bits) * size_t(height), 0);
    // The offsets are those of BITMAPINFOHEADER: size at 0, width at 4, height at 8, planes at 12,
    // bit count at 14 and colours used at 32. Fields not written stay 0.
    Put32(dib, 0, 40);
    Put32(dib, 4, uint32_t(width));
    Put32(dib, 8, uint32_t(height));
    Put16(dib, 12, 1);
    Put16(dib, 14, uint16_t(bits));
    Put32(dib, 32, uint32_t(table.size()));
    for (size_t i = 0; i < table.size(); ++i) Put32(dib, 40 + i * 4, table[i]);
    return dib;
}

// Pointer to image row y (0 = top) of a DIB made by MakeDib.
uint8_t* Row(Bytes& dib, int y) {
    // Only the low two bytes of the sides and of the table length are read, and one of the bit
    // count. That is enough for the small, positive heights MakeDib is given here, but not for a
    // top-down DIB with its negative height.
    const int width = int(dib[4] | dib[5] << 8), height = int(dib[8] | dib[9] << 8), bits = dib[14];
    const size_t table = dib[32] | dib[33] << 8;
    // Rows are stored bottom first, so with a height of 2 image row 0 is the second stored row.
    return dib.data() + 40 + table * 4 + size_t(height - 1 - y) * Stride(width, bits);
}

// Files stay in the test folder under a common prefix; a test that reuses a name overwrites the
// earlier file.
std::string TempPath(const std::string& name) { return testing::TempDir() + "image_files_" + name; }

Bytes ReadAll(const std::string& path) {
    // Binary mode keeps line-end bytes from being translated. A file that can't be opened comes
    // back as no bytes at all.
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    // Opening this way empties an existing file, and the stream is flushed and closed on return,
    // so the loader can read the file straight afterwards.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Pixel(const Bytes& dib, int x, int y) {
    // A recognisable colour to return if DibPixel fails. The check below can't be an ASSERT, which
    // needs a function returning void, so a failure is recorded and the test goes on.
    uint32_t colour = 0xDEADBEEF;
    EXPECT_TRUE(rt::DibPixel(dib, x, y, &colour)) << x << "," << y;
    return colour;
}

// A PNG written with libpng's simplified writer from top-down rows of `format`.
std::string WritePng(const std::string& name, int width, int height, uint32_t format, const Bytes& pixels,
                     const Bytes& colormap = {}) {
    const std::string path = TempPath(name);
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified interface requires the version to be set and the rest of the structure
    // to be zero before use.
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = format;
    image.colormap_entries = uint32_t(colormap.size() / 3);
    // A colour-mapped format counts as one channel, the index, so the row stride passed below is
    // the width for indexed pictures and width * 3 for RGB.
    const int channels = int(PNG_IMAGE_PIXEL_CHANNELS(format));
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width * channels,
                                        colormap.empty() ? nullptr : colormap.data()));
    return path;
}

// A 4:4:4 JPEG at quality 100 from top-down RGB (3 components) or grey (1) rows.
std::string WriteJpeg(const std::string& name, int width, int height, int components, const Bytes& pixels) {
    const Bytes bytes = JpegBytes(width, height, components, components == 3 ? JCS_RGB : JCS_GRAYSCALE, pixels,
                                  [](jpeg_compress_struct& info) {
                                      // libjpeg's defaults halve the chroma resolution of a colour
                                      // picture. Factors of 1 for each component keep it whole, so
                                      // the colours of neighbouring blocks don't bleed into each
                                      // other.
                                      for (int c = 0; c < info.num_components; ++c) {
                                          info.comp_info[c].h_samp_factor = 1;
                                          info.comp_info[c].v_samp_factor = 1;
                                      }
                                  });
    WriteAll(TempPath(name), bytes);
    return TempPath(name);
}

// Sets the depth alone and leaves the other options at their defaults.
rt::LoadOptions Depth(int depth) {
    rt::LoadOptions options;
    options.depth = depth;
    return options;
}

// 16-bit 5-5-5 as ReadColor reads it back: low three bits of each channel dropped.
uint32_t Through555(uint32_t colour) { return colour & 0xF8F8F8; }

TEST(DibPixelTest, ReadsEveryFormatAsReadColorWould) {
    Bytes d32 = MakeDib(2, 1, 32);
    // DIB pixels are stored blue, green, red, so these bytes read as 0x302010.
    const uint8_t p32[] = {0x10, 0x20, 0x30, 0x99};
    std::memcpy(Row(d32, 0) + 4, p32, 4);
    EXPECT_EQ(Pixel(d32, 1, 0), 0x302010u);  // fourth byte left out

    Bytes d24 = MakeDib(3, 2, 24);
    // Pixel 2 of a 24-bit row starts at byte 2 * 3 = 6. Row 0 of the same column is checked too,
    // to catch rows read in the wrong order.
    Row(d24, 1)[6] = 0x01, Row(d24, 1)[7] = 0x02, Row(d24, 1)[8] = 0x03;
    EXPECT_EQ(Pixel(d24, 2, 1), 0x030201u);
    EXPECT_EQ(Pixel(d24, 2, 0), 0u);

    Bytes d16 = MakeDib(2, 1, 16);
    Put16(d16, size_t(Row(d16, 0) - d16.data()), 0x7FFF);
    // Red 1, green 2 and blue 3 with the top bit set. Each five-bit channel is shifted up by
    // three, which gives 0x08, 0x10 and 0x18.
    Put16(d16, size_t(Row(d16, 0) - d16.data()) + 2, 0x8000 | 1u << 10 | 2u << 5 | 3u);
    EXPECT_EQ(Pixel(d16, 0, 0), 0xF8F8F8u);
    EXPECT_EQ(Pixel(d16, 1, 0), 0x081018u);  // bit 15 ignored

    const std::vector<uint32_t> table = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    Bytes d8 = MakeDib(3, 1, 8, table);
    // An index past the table is no failure: the pixel reads as black.
    Row(d8, 0)[0] = 3, Row(d8, 0)[1] = 4;  // 4 is past the table
    EXPECT_EQ(Pixel(d8, 0, 0), 0xAABBCCu);
    EXPECT_EQ(Pixel(d8, 1, 0), 0u);

    Bytes d4 = MakeDib(3, 1, 4, table);
    // Byte 0x21 holds index 2 for pixel 0 and index 1 for pixel 1; the odd third pixel takes the
    // high nibble of the next byte.
    Row(d4, 0)[0] = 0x21, Row(d4, 0)[1] = 0x30;  // most significant nibble first
    EXPECT_EQ(Pixel(d4, 0, 0), 0x778899u);
    EXPECT_EQ(Pixel(d4, 1, 0), 0x445566u);
    EXPECT_EQ(Pixel(d4, 2, 0), 0xAABBCCu);

    Bytes d2 = MakeDib(5, 1, 2, table);
    // The first byte holds indexes 0, 1, 2, 3 from its top bits down. The fifth pixel starts a new
    // byte with binary 10, index 2.
    Row(d2, 0)[0] = 0b00011011, Row(d2, 0)[1] = 0b10000000;
    const uint32_t expected2[] = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0x778899};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(d2, x, 0), expected2[x]) << x;

    Bytes d1 = MakeDib(10, 1, 1, {0x000000, 0xFFFFFF});
    // The leftmost pixel is the top bit: the first byte sets pixels 0 and 7, the second sets pixel
    // 9.
    Row(d1, 0)[0] = 0b10000001, Row(d1, 0)[1] = 0b01000000;
    const uint32_t expected1[] = {0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0, 0xFFFFFF};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Pixel(d1, x, 0), expected1[x]) << x;
}

TEST(DibPixelTest, RefusesPixelsOutsideAndMalformedDibs) {
    const Bytes dib = MakeDib(3, 2, 24);
    uint32_t colour = 0;
    // One step past the right edge, one past the bottom and one before the left edge.
    EXPECT_FALSE(rt::DibPixel(dib, 3, 0, &colour));
    EXPECT_FALSE(rt::DibPixel(dib, 0, 2, &colour));
    EXPECT_FALSE(rt::DibPixel(dib, -1, 0, &colour));
    // The byte taken off is mere row padding, yet even pixel (0, 0) is refused: the whole size
    // must be right before anything is read.
    const Bytes truncated(dib.begin(), dib.end() - 1);
    EXPECT_FALSE(rt::DibPixel(truncated, 0, 0, &colour));
    EXPECT_FALSE(rt::DibPixel(Bytes{}, 0, 0, &colour));
}

TEST(BmpTest, RoundTripsEveryDepthByteForByte) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int bits : {1, 2, 4, 8, 16, 24, 32}) {
        // These widths end their rows at different places within a 32-bit word, so padding of
        // several lengths is covered.
        for (int width : {1, 3, 5, 13}) {
            std::vector<uint32_t> table;
            if (bits <= 8) {
                // An 8-bit picture gets only 16 entries instead of 256, so the table length has to
                // come from the header and not from the depth.
                table.resize(size_t(1) << (bits < 8 ? bits : 4));
            }
            Bytes dib = MakeDib(width, 3, bits, table);
            // Random values also fill the fourth byte of each table entry and the padding, neither
            // of which shows in a colour, so only an exact copy passes.
            for (size_t i = 40; i < dib.size(); ++i) dib[i] = uint8_t(random());  // table, rows, padding
            dib[20] = 0x5A;  // biSizeImage and the other unused fields are kept as they are
            dib[36] = 0xA5;
            const std::string path = TempPath("round.bmp");
            std::string error;
            ASSERT_TRUE(rt::SaveImageFile(path, dib, {}, &error)) << error;
            const Bytes file = ReadAll(path);
            // Saving puts the 14-byte file header in front and changes nothing else.
            ASSERT_EQ(file.size(), 14 + dib.size());
            EXPECT_EQ(file[0], 'B');
            EXPECT_EQ(file[1], 'M');
            EXPECT_EQ(uint32_t(file[2] | file[3] << 8 | file[4] << 16), 14 + dib.size());
            // Offset 10 of the file header says where the rows start, which is right after the
            // information header and the table.
            EXPECT_EQ(uint32_t(file[10] | file[11] << 8), 14 + 40 + table.size() * 4);
            EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
            Bytes loaded;
            ASSERT_TRUE(rt::LoadImageFile(path, {}, &loaded, &error)) << error;
            EXPECT_EQ(loaded, dib) << bits << " bits, width " << width;
        }
    }
}

TEST(BmpTest, LoadsRowsFromTheirOffsetAndDropsTrailingBytes) {
    Bytes dib = MakeDib(2, 2, 24);
    // One non-zero byte among the rows, so that rows read from the wrong offset would give a
    // different DIB.
    Row(dib, 0)[0] = 0x33;
    Bytes file(14, 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 10, 14 + 40 + 6);  // six unused bytes between header and rows
    file.insert(file.end(), dib.begin(), dib.begin() + 40);
    file.insert(file.end(), 6, 0xEE);
    file.insert(file.end(), dib.begin() + 40, dib.end());
    file.insert(file.end(), 2, 0xEE);
    const std::string path = TempPath("gap.bmp");
    WriteAll(path, file);
    Bytes loaded;
    std::string error;
    ASSERT_TRUE(rt::LoadImageFile(path, {}, &loaded, &error)) << error;
    // Neither the six bytes of the gap nor the two at the end may reach the DIB.
    EXPECT_EQ(loaded, dib);
}

TEST(BmpTest, RefusesMalformedAndTruncatedFiles) {
    Bytes good(14, 0);
    good[0] = 'B', good[1] = 'M';
    // The rows start at 62, after the file header, the information header and two table entries of
    // four bytes. Two rows of four bytes follow, so the whole file has 70 bytes.
    Put32(good, 10, 14 + 40 + 8);
    const Bytes dib = MakeDib(3, 2, 1, {0, 0xFFFFFF});
    good.insert(good.end(), dib.begin(), dib.end());
    struct Case {
        const char* what;
        size_t at;       // byte to change (0: none)
        uint32_t value;  // 32-bit value written there
        size_t keep;     // bytes kept (0: all)
    };
    // Offsets are written as 14 + n, where n is the field's place in the information header. The
    // 32-bit write at the bit count also covers the low half of the compression field, which is 0
    // anyway. The first case keeps 69 of the 70 bytes, so a single missing byte must be noticed.
    const Case cases[] = {
        {"truncated rows", 0, 0, 0 + 14 + 40 + 8 + 7},
        {"truncated header", 0, 0, 14 + 20},
        {"only a signature", 0, 0, 2},
        {"header of 12 bytes", 14, 12, 0},
        {"header past the end", 14, 4000, 0},
        {"width 0", 14 + 4, 0, 0},
        {"RLE8 on 1-bit pixels", 14 + 16, 1, 0},
        {"bit fields on 1-bit pixels", 14 + 16, 3, 0},
        {"a JPEG stream inside", 14 + 16, 4, 0},
        {"compression 9", 14 + 16, 9, 0},
        {"header of 30 bytes", 14, 30, 0},
        {"bit count 3", 14 + 14, 3, 0},
        {"table past the end", 14 + 32, 1u << 20, 0},
        {"rows before the table ends", 10, 14 + 40, 0},
        {"rows past the end", 10, 1u << 20, 0},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        if (c.at != 0) Put32(file, c.at, c.value);
        if (c.keep != 0) file.resize(c.keep);
        const std::string path = TempPath("bad.bmp");
        WriteAll(path, file);
        // Starts out filled, so the check below proves that a failed load empties the output.
        Bytes loaded = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(rt::LoadImageFile(path, {}, &loaded, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(loaded.empty()) << c.what;
    }
    // The unchanged file must load; otherwise the refusals above could have a cause other than the
    // edit.
    WriteAll(TempPath("good.bmp"), good);
    Bytes loaded;
    std::string error;
    EXPECT_TRUE(rt::LoadImageFile(TempPath("good.bmp"), {}, &loaded, &error)) << error;
}

// Four colours of a 3 x 2 picture, top row first.
const uint32_t kColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x07080F};

// Splits each 0xRRGGBB value into red, green, blue, the order PNG and JPEG rows use and the
// reverse of a DIB's.
Bytes RgbPixels(const uint32_t* colours, size_t count) {
    Bytes rgb;
    for (size_t i = 0; i < count; ++i) {
        rgb.push_back(uint8_t(colours[i] >> 16));
        rgb.push_back(uint8_t(colours[i] >> 8));
        rgb.push_back(uint8_t(colours[i]));
    }
    return rgb;
}

TEST(PngTest, LoadsToEachDepth) {
    const std::string path = WritePng("rgb.png", 3, 2, PNG_FORMAT_RGB, RgbPixels(kColours, 6));
    for (int depth : {16, 24, 32}) {
        Bytes dib;
        std::string error;
        ASSERT_TRUE(rt::LoadImageFile(path, Depth(depth), &dib, &error)) << error;
        EXPECT_EQ(dib[14], depth);
        // Three pixels take 8 bytes a row at 16 bits and 12 at both 24 and 32 bits.
        EXPECT_EQ(dib.size(), 40 + Stride(3, depth) * 2);
        for (int i = 0; i < 6; ++i) {
            // At 16 bits the low three bits of each channel are lost: 0x123456 comes back as
            // 0x103050.
            const uint32_t expected = depth == 16 ? Through555(kColours[i]) : kColours[i];
            EXPECT_EQ(Pixel(dib, i % 3, i / 3), expected) << depth << " bits, pixel " << i;
        }
        if (depth == 32) {
            EXPECT_EQ(Row(dib, 0)[3], 0);  // fourth byte 0
        }
        // At 16 and 24 bits this last byte of the row is padding. At 32 bits a row of three pixels
        // has none, and the byte is the unused fourth one of the last pixel.
        EXPECT_EQ(Row(dib, 1)[Stride(3, depth) - 1], 0) << "padding";
    }
}

TEST(PngTest, CompositesAlphaOnWhite) {
    const Bytes rgba = {10, 20, 30, 255, 10, 20, 30, 0};
    const std::string path = WritePng("alpha.png", 2, 1, PNG_FORMAT_RGBA, rgba);
    Bytes dib;
    std::string error;
    // No mask is asked for here, so the alpha has to be worked into the colours: 255 keeps 10, 20,
    // 30 and 0 leaves pure white.
    ASSERT_TRUE(rt::LoadImageFile(path, {}, &dib, &error)) << error;
    EXPECT_EQ(Pixel(dib, 0, 0), 0x0A141Eu);
    EXPECT_EQ(Pixel(dib, 1, 0), 0xFFFFFFu);
}

TEST(PngTest, KeepsIndexedAndGreyPicturesWhenAsked) {
    const Bytes palette = {255, 0, 0, 0, 0, 255, 1, 2, 3};
    // Top row 2, 0, 1 and bottom row 1, 1, 0, as indexes into red, blue and 0x010203.
    const Bytes indexes = {2, 0, 1, 1, 1, 0};
    const std::string indexed = WritePng("indexed.png", 3, 2, PNG_FORMAT_RGB_COLORMAP, indexes, palette);
    rt::LoadOptions keep;
    keep.keepIndexed = true;
    Bytes dib;
    std::string error;
    ASSERT_TRUE(rt::LoadImageFile(indexed, keep, &dib, &error)) << error;
    EXPECT_EQ(dib[14], 8);
    ASSERT_EQ(dib[32], 3);  // biClrUsed: the palette's length
    EXPECT_EQ(Row(dib, 0)[0], 2);
    EXPECT_EQ(Row(dib, 1)[2], 0);
    EXPECT_EQ(Pixel(dib, 0, 0), 0x010203u);
    EXPECT_EQ(Pixel(dib, 2, 0), 0x0000FFu);
    // The same file without the option is expanded to 24 bits, so pixel 1 with its index 0 becomes
    // plain red.
    ASSERT_TRUE(rt::LoadImageFile(indexed, {}, &dib, &error)) << error;
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(Pixel(dib, 1, 0), 0xFF0000u);

    const Bytes levels = {0, 17, 255, 128, 1, 254};
    const std::string grey = WritePng("grey.png", 3, 2, PNG_FORMAT_GRAY, levels);
    rt::LoadOptions keepGrey;
    keepGrey.keepGrey = true;
    ASSERT_TRUE(rt::LoadImageFile(grey, keepGrey, &dib, &error)) << error;
    EXPECT_EQ(dib[14], 8);
    // A kept grey picture carries a full table of 256 entries, however few levels it uses; its
    // rows of three bytes are padded to four.
    EXPECT_EQ(dib.size(), 40 + 256 * 4 + 4 * 2);
    for (int i = 0; i < 6; ++i) {
        // Entry i of that table is the grey i, so the stored index is the level itself.
        EXPECT_EQ(Row(dib, i / 3)[i % 3], levels[size_t(i)]);
        EXPECT_EQ(Pixel(dib, i % 3, i / 3), levels[size_t(i)] * 0x010101u);
    }
    ASSERT_TRUE(rt::LoadImageFile(grey, keep, &dib, &error)) << error;  // not indexed: 24 bits
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(Pixel(dib, 1, 0), 0x111111u);
}

TEST(PngTest, SavesEachPixelsColourWithTheMaskAsAlpha) {
    const std::vector<uint32_t> table = {0x102030, 0xFFEEDD};
    Bytes picture = MakeDib(3, 2, 4, table);
    // The first byte gives the top row indexes 0, 1, 0. In the bottom row the third pixel is the
    // high nibble of the second byte, index 1.
    Row(picture, 0)[0] = 0x01, Row(picture, 1)[1] = 0x10;
    std::vector<uint32_t> grey(256);
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101;
    Bytes mask = MakeDib(3, 2, 8, grey);
    // Mask levels run against alpha: 0 is opaque and 255 fully transparent, so 128 must be written
    // as alpha 127.
    const uint8_t weights[6] = {0, 255, 128, 1, 254, 77};
    for (int i = 0; i < 6; ++i) Row(mask, i / 3)[i % 3] = weights[i];

    const std::string path = TempPath("masked.png");
    std::string error;
    ASSERT_TRUE(rt::SaveImageFile(path, picture, mask, &error)) << error;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The file is read back with libpng itself rather than the loader, so the stored alpha is
    // checked without relying on the code under test.
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.format, uint32_t(PNG_FORMAT_RGBA));
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba(3 * 2 * 4);
    // The row stride is 12: three pixels of four bytes.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 12, nullptr));
    for (int i = 0; i < 6; ++i) {
        const uint32_t colour = Pixel(picture, i % 3, i / 3);
        EXPECT_EQ(rgba[size_t(i) * 4], uint8_t(colour >> 16)) << i;
        EXPECT_EQ(rgba[size_t(i) * 4 + 1], uint8_t(colour >> 8)) << i;
        EXPECT_EQ(rgba[size_t(i) * 4 + 2], uint8_t(colour)) << i;
        EXPECT_EQ(rgba[size_t(i) * 4 + 3], 255 - weights[i]) << i;
    }
    EXPECT_EQ(Pixel(picture, 0, 0), 0x102030u);
    EXPECT_EQ(Pixel(picture, 1, 0), 0xFFEEDDu);

    Bytes loaded;  // without a mask: RGB, read back through the loader
    // An empty mask means none, and the picture's own colours must survive the round trip.
    ASSERT_TRUE(rt::SaveImageFile(path, picture, {}, &error)) << error;
    ASSERT_TRUE(rt::LoadImageFile(path, {}, &loaded, &error)) << error;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Pixel(loaded, i % 3, i / 3), Pixel(picture, i % 3, i / 3));

    // A mask must match the picture's size; 2 x 2 against 3 x 2 is an error and not a crop.
    EXPECT_FALSE(rt::SaveImageFile(path, picture, MakeDib(2, 2, 8, grey), &error));  // mask of another size
    EXPECT_FALSE(error.empty());
}

TEST(JpegTest, LoadsToEachDepth) {
    // Four solid 8 x 8 blocks decode to within a step or two of their colours.
    const uint32_t blocks[4] = {0xC83214, 0x1E8C5A, 0x2828DC, 0xF0F0F0};
    Bytes rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Blocks are numbered row by row, so x 9, y 3 falls in block 0 * 2 + 1 = 1.
            const uint32_t c = blocks[(y / 8) * 2 + x / 8];
            rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    const std::string path = WriteJpeg("blocks.jpg", 16, 16, 3, rgb);
    Bytes dib24, dib16, dib32;
    std::string error;
    ASSERT_TRUE(rt::LoadImageFile(path, Depth(24), &dib24, &error)) << error;
    ASSERT_TRUE(rt::LoadImageFile(path, Depth(16), &dib16, &error)) << error;
    ASSERT_TRUE(rt::LoadImageFile(path, Depth(32), &dib32, &error)) << error;
    EXPECT_EQ(dib16[14], 16);
    EXPECT_EQ(dib32[14], 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t expected = blocks[(y / 8) * 2 + x / 8], got = Pixel(dib24, x, y);
            for (int shift : {0, 8, 16}) {
                // JPEG loses a little even at quality 100, so each channel may be off by 2.
                EXPECT_NEAR(int(got >> shift & 0xFF), int(expected >> shift & 0xFF), 2) << x << "," << y;
            }
            // The other depths are compared with the 24-bit decode and not with the source
            // colours, which lets these checks be exact.
            EXPECT_EQ(Pixel(dib16, x, y), Through555(got));
            EXPECT_EQ(Pixel(dib32, x, y), got);
            EXPECT_EQ(Row(dib32, y)[x * 4 + 3], 0);
        }
    }
    // A JPEG of one component still loads at 24 bits by default, with its level 100, or 0x64, in
    // all three channels.
    const std::string grey = WriteJpeg("grey.jpg", 8, 8, 1, Bytes(64, 100));
    ASSERT_TRUE(rt::LoadImageFile(grey, {}, &dib24, &error)) << error;
    EXPECT_EQ(dib24[14], 24);
    EXPECT_EQ(Pixel(dib24, 3, 3), 0x646464u);

    Bytes file = ReadAll(path);
    file.resize(40);  // inside the headers
    WriteAll(TempPath("cut.jpg"), file);
    Bytes loaded = {1};
    EXPECT_FALSE(rt::LoadImageFile(TempPath("cut.jpg"), {}, &loaded, &error));
    // The message has to name the format that failed, and the byte put into the output beforehand
    // must be gone.
    EXPECT_NE(error.find("JPEG"), std::string::npos);
    EXPECT_TRUE(loaded.empty());
}

TEST(ImageFilesTest, RefusesPicturesOverTheByteLimit) {
    const std::string png = WritePng("limit.png", 3, 2, PNG_FORMAT_RGB, RgbPixels(kColours, 6));
    const std::string jpeg = WriteJpeg("limit.jpg", 8, 8, 1, Bytes(64, 0));
    // The limit outlives this test, so the old value is kept and put back at the end; otherwise
    // later loads would run under a limit of 192 bytes.
    const uint64_t saved = rt::PictureByteLimit();
    Bytes dib;
    std::string error;
    rt::SetPictureByteLimit(2 * 12 - 1);  // one byte short of 3 x 2 at 24 bits
    EXPECT_FALSE(rt::LoadImageFile(png, {}, &dib, &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
    // The grey 8 x 8 file is measured by its decoded 24-bit size, 8 rows of 24 bytes. A limit of
    // 191 refuses it and exactly 192 lets it through, so the limit itself is still allowed.
    rt::SetPictureByteLimit(8 * 24 - 1);
    EXPECT_FALSE(rt::LoadImageFile(jpeg, {}, &dib, &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
    rt::SetPictureByteLimit(8 * 24);
    EXPECT_TRUE(rt::LoadImageFile(jpeg, {}, &dib, &error)) << error;
    rt::SetPictureByteLimit(saved);
}

// Computes the checksum PNG chunks carry, one bit at a time, so that a test can edit a header and
// still leave the chunk valid.
uint32_t Crc32(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Writes the top byte first, as PNG and JPEG store numbers; 65000 in two bytes becomes 0xFD, 0xE8.
void PutBig(Bytes& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

TEST(ImageFilesTest, RefusesAbsurdDimensionsBeforeDecoding) {
    Bytes png = ReadAll(WritePng("huge.png", 3, 2, PNG_FORMAT_RGB, RgbPixels(kColours, 6)));
    // The signature takes 8 bytes and the chunk's length and type 4 each, so the IHDR data starts
    // at 16.
    PutBig(png, 16, 200000, 4);  // IHDR width and height, then its CRC
    PutBig(png, 20, 300000, 4);
    // The checksum covers the type and the 13 data bytes, 17 from offset 12. Left as it was, it
    // would no longer match the edited sides, and the file could be refused for that instead of
    // its size.
    PutBig(png, 29, Crc32(png.data() + 12, 17), 4);
    WriteAll(TempPath("huge.png"), png);
    Bytes jpeg = ReadAll(WriteJpeg("huge.jpg", 8, 8, 3, Bytes(192, 50)));
    // The search starts after the two-byte start marker and looks for 0xFF 0xC0, the baseline
    // frame header.
    size_t frame = 2;
    while (frame + 1 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0)) ++frame;
    // Makes sure a frame header was found with room for both sides before any byte is overwritten.
    ASSERT_LT(frame + 9, jpeg.size());
    // Marker and length take two bytes each and the sample precision one, so the height lies 5
    // bytes after the marker and the width 7. The value 65000 is still within libjpeg's own limit
    // of 65500 a side.
    PutBig(jpeg, frame + 5, 65000, 2);  // SOF0 height and width
    PutBig(jpeg, frame + 7, 65000, 2);
    WriteAll(TempPath("huge.jpg"), jpeg);
    for (const char* name : {"huge.png", "huge.jpg"}) {
        Bytes dib;
        std::string error;
        EXPECT_FALSE(rt::LoadImageFile(TempPath(name), {}, &dib, &error)) << name;
        // The reason matters as much as the refusal: the message must speak of the size and not of
        // damaged data.
        EXPECT_NE(error.find("too large"), std::string::npos) << name << ": " << error;
    }
}

TEST(ImageFilesTest, RefusesWhatItCannotReadOrWrite) {
    Bytes dib;
    std::string error;
    EXPECT_FALSE(rt::LoadImageFile(TempPath("missing.png"), {}, &dib, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(rt::LoadImageFile(testing::TempDir(), {}, &dib, &error));  // a folder
    WriteAll(TempPath("text.png"), Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(rt::LoadImageFile(TempPath("text.png"), {}, &dib, &error));
    Bytes png = ReadAll(WritePng("cut.png", 3, 2, PNG_FORMAT_RGB, RgbPixels(kColours, 6)));
    // Half the file still has its signature, so it is taken for a PNG and fails while being
    // decoded, as the message must tell.
    png.resize(png.size() / 2);
    WriteAll(TempPath("cut.png"), png);
    EXPECT_FALSE(rt::LoadImageFile(TempPath("cut.png"), {}, &dib, &error));
    EXPECT_NE(error.find("PNG"), std::string::npos);
    EXPECT_FALSE(rt::LoadImageFile(TempPath("rgb.png"), Depth(8), &dib, &error));

    const Bytes good = MakeDib(2, 2, 24);
    // The picture itself is valid here, so it is the file name's extension that leads to the
    // refusal.
    EXPECT_FALSE(rt::SaveImageFile(TempPath("picture.gif"), good, {}, &error));
    // A DIB one byte short must be refused when saving too.
    EXPECT_FALSE(rt::SaveImageFile(TempPath("picture.bmp"), Bytes(good.begin(), good.end() - 1), {}, &error));
    // A folder that doesn't exist is tried for both BMP and PNG, so failing to open the file is
    // covered for each.
    EXPECT_FALSE(rt::SaveImageFile(TempPath("no/such/folder.bmp"), good, {}, &error));
    EXPECT_FALSE(rt::SaveImageFile(TempPath("no/such/folder.png"), good, {}, &error));
}

// Lays out 16-bit pixels low byte first, as BMP rows hold them: 0x0821 becomes 0x21, 0x08.
Bytes Little16(std::initializer_list<uint16_t> values) {
    Bytes bytes;
    for (uint16_t v : values) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    return bytes;
}

// The kinds of BMP other programs write, each read as the bottom-up 40-byte DIB the host would
// hold: the depth it keeps and the colours of its 2 x 2 pixels, top row first.
TEST(BmpTest, ReadsTheKindsOfBmpOtherProgramsWrite) {
    const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    struct Case {
        const char* what;
        Bytes file;
        int depth;
        uint32_t colours[4];
    };
    // A positive height means the bottom row is stored first, so the second half of the stored
    // pixels leads the expected colours; with a negative height the order is the same in both.
    // Four-bit channels widen by repeating the digit: 0x0123 has red 1, green 2 and blue 3 and
    // gives 0x112233.
    const Case cases[] = {
        {"top-down 24-bit", BmpFile(40, 2, -2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), 24,
         {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
        {"OS/2 8-bit", BmpFile(12, 2, 2, 8, 0, {}, table, {2, 3, 0, 0, 0, 1, 0, 0}), 8,
         {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}},
        {"V5 header 24-bit", BmpFile(124, 2, 2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), 24,
         {0x090807, 0x0C0B0A, 0x030201, 0x060504}},
        {"top-down 4-bit", BmpFile(40, 2, -2, 4, 0, {}, table, {0x12, 0, 0, 0, 0x30, 0, 0, 0}), 4,
         {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}},
        // 5-6-5: every channel widened by repeating its top bits, (1, 1, 1) -> (8, 4, 8).
        {"bit fields 5-6-5", BmpFile(40, 2, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, Little16({0x0821, 0xF800, 0xFFFF, 0x07E0})),
         24, {0xFFFFFF, 0x00FF00, 0x080408, 0xFF0000}},
        // 5-5-5 fields are the host's own 16-bit pixels: kept as they are.
        {"bit fields 5-5-5", BmpFile(40, 2, 2, 16, 3, {0x7C00, 0x03E0, 0x001F}, {}, Little16({0x0421, 0x7C00, 0x7FFF, 0x001F})),
         16, {0xF8F8F8, 0x0000F8, 0x080808, 0xF80000}},
        // Red in the low byte, blue in the third: the masks say where each channel lies.
        {"bit fields 32-bit RGBX", BmpFile(40, 2, 2, 32, 3, {0xFF, 0xFF00, 0xFF0000}, {},
                                           {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9}),
         32, {0x070809, 0x0A0B0C, 0x010203, 0x040506}},
        {"V4 bit fields 4-4-4-4", BmpFile(108, 2, 2, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}, Little16({0x0F00, 0x00F0, 0x000F, 0x0123})),
         24, {0x0000FF, 0x112233, 0xFF0000, 0x00FF00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes dib;
        std::string error;
        ASSERT_TRUE(rt::LoadImageBytes(c.file.data(), c.file.size(), {}, &dib, &error)) << error;
        EXPECT_EQ(dib[14], c.depth);
        // Whatever header the file had, of 12, 108 or 124 bytes, the DIB must come out with one of
        // 40.
        EXPECT_EQ(dib[0], 40);
        EXPECT_EQ(int32_t(dib[8] | dib[9] << 8 | dib[10] << 16 | dib[11] << 24), 2) << "bottom-up";
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(dib, i % 2, i / 2), c.colours[i]) << i;
    }
}

// A 32-bit alpha field that is used becomes the mask (255 - alpha); one left at 0 everywhere
// is not an alpha channel, and no mask comes.
TEST(BmpTest, AnAlphaFieldInUseBecomesTheMask) {
    const Bytes pixels = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 10, 11, 12, 255};
    // The fourth mask, 0xFF000000, makes the last byte of each pixel its alpha.
    const Bytes file = BmpFile(124, 2, -2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, pixels);
    Bytes dib, mask;
    std::string error;
    ASSERT_TRUE(rt::LoadImageBytes(file.data(), file.size(), {}, &dib, &error, &mask)) << error;
    EXPECT_EQ(Pixel(dib, 1, 0), 0x060504u);
    ASSERT_FALSE(mask.empty());
    EXPECT_EQ(mask[14], 8);
    // The stored alphas are 255, 0, 128 and 255, and each weight is 255 less the alpha, so 128
    // gives 127.
    const uint32_t weights[4] = {0, 255, 127, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(mask, i % 2, i / 2), weights[i] * 0x010101u) << i;

    Bytes unused = pixels;
    for (size_t i = 3; i < unused.size(); i += 4) unused[i] = 0;
    const Bytes opaque = BmpFile(124, 2, -2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, unused);
    // The mask still holds the result of the first load, so finding it empty shows that the loader
    // clears it.
    ASSERT_TRUE(rt::LoadImageBytes(opaque.data(), opaque.size(), {}, &dib, &error, &mask)) << error;
    EXPECT_TRUE(mask.empty());
}

// RLE8 and RLE4 (stored bottom row first): runs, an absolute run padded to 16 bits, the move,
// end of row and end of picture; pixels the data skips keep index 0.
TEST(BmpTest, DecodesRunLengthFiles) {
    const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Bottom row: 3 x index 1, then absolute 2, 3, 1; next row: move 2 on, run of 2 x 3; end.
    const Bytes rle8 = {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1};
    // In RLE4 a run alternates the two nibbles of its byte: three pixels of 0x12 are 1, 2, 1. The
    // absolute run 3, 1, 2 fills two whole bytes and so needs no padding.
    const Bytes rle4 = {3, 0x12, 0, 3, 0x31, 0x20, 0, 0, 0, 2, 2, 0, 2, 0x33, 0, 1};
    const uint32_t expected8[2][6] = {{0, 0, 0x0000FF, 0x0000FF, 0, 0}, {0xFF0000, 0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000}};
    const uint32_t expected4[2][6] = {{0, 0, 0x0000FF, 0x0000FF, 0, 0}, {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF, 0xFF0000, 0x00FF00}};
    for (int kind : {8, 4}) {
        SCOPED_TRACE(kind);
        // Compression 1 is RLE8 and 2 is RLE4; each is valid only with its own bit count.
        const Bytes file = BmpFile(40, 6, 2, kind, kind == 8 ? 1 : 2, {}, table, kind == 8 ? rle8 : rle4);
        Bytes dib;
        std::string error;
        ASSERT_TRUE(rt::LoadImageBytes(file.data(), file.size(), {}, &dib, &error)) << error;
        EXPECT_EQ(dib[14], kind);
        // The compression field must be cleared, as the rows are now plain indexes.
        EXPECT_EQ(dib[16], 0) << "uncompressed";
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel(dib, x, y), (kind == 8 ? expected8 : expected4)[y][x]) << x << "," << y;
        }
        Bytes cut = file;
        // The cut falls right after the move's code and takes its two distances, so the decoder
        // runs out of data in the middle of a command.
        cut.resize(cut.size() - 6);  // the second row and the end never come
        EXPECT_FALSE(rt::LoadImageBytes(cut.data(), cut.size(), {}, &dib, &error));
        EXPECT_NE(error.find("truncated"), std::string::npos) << error;
        // 40 000 x 40 000 from a few bytes: refused before anything is allocated.
        Bytes bomb = file;
        // Width and height lie at 4 and 8 in the information header, so at 18 and 22 in the file.
        Put32(bomb, 18, 40000);
        Put32(bomb, 22, 40000);
        EXPECT_FALSE(rt::LoadImageBytes(bomb.data(), bomb.size(), {}, &dib, &error));
        EXPECT_NE(error.find("cannot hold"), std::string::npos) << error;
    }
}

TEST(PngTest, AlphaBecomesTheMaskWhenOneIsWanted) {
    const Bytes rgba = {10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 100};
    const std::string path = WritePng("mask.png", 3, 1, PNG_FORMAT_RGBA, rgba);
    Bytes dib, mask;
    std::string error;
    ASSERT_TRUE(rt::LoadImageFile(path, {}, &dib, &error, &mask)) << error;
    EXPECT_EQ(Pixel(dib, 1, 0), 0x28323Cu);  // the colour as stored, not composited
    ASSERT_FALSE(mask.empty());
    EXPECT_EQ(Pixel(mask, 0, 0), 0u);
    EXPECT_EQ(Pixel(mask, 1, 0), 0xFFFFFFu);
    // The mask is the inverse of the alpha, 255 - 100 = 155, spread over the three channels by the
    // grey table.
    EXPECT_EQ(Pixel(mask, 2, 0), 155 * 0x010101u);

    const std::string grey = WritePng("grey-alpha.png", 2, 1, PNG_FORMAT_GA, {7, 255, 9, 55});
    rt::LoadOptions keepGrey;
    keepGrey.keepGrey = true;
    // Grey with alpha keeps its 8 bits as well: the levels stay in the picture, and the alpha 55
    // becomes the level 200 in the mask.
    ASSERT_TRUE(rt::LoadImageFile(grey, keepGrey, &dib, &error, &mask)) << error;
    EXPECT_EQ(dib[14], 8);
    EXPECT_EQ(Pixel(dib, 1, 0), 0x090909u);
    EXPECT_EQ(Pixel(mask, 1, 0), 200 * 0x010101u);

    const std::string indexed = WritePng("indexed-alpha.png", 2, 1, PNG_FORMAT_RGBA_COLORMAP, {1, 0}, {1, 2, 3, 255, 4, 5, 6, 0});
    rt::LoadOptions keepIndexed;
    keepIndexed.keepIndexed = true;
    // Alpha belongs to the palette entry here and has to be looked up through each index. Pixel 0
    // uses entry 1, whose alpha is 0, so its mask level is 255.
    ASSERT_TRUE(rt::LoadImageFile(indexed, keepIndexed, &dib, &error, &mask)) << error;
    EXPECT_EQ(dib[14], 8);
    EXPECT_EQ(Pixel(dib, 0, 0), 0x040506u);
    EXPECT_EQ(Pixel(mask, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(mask, 1, 0), 0u);

    const std::string opaque = WritePng("opaque.png", 2, 1, PNG_FORMAT_RGBA, {1, 2, 3, 255, 4, 5, 6, 255});
    ASSERT_TRUE(rt::LoadImageFile(opaque, {}, &dib, &error, &mask)) << error;
    // An alpha channel that is 255 everywhere hides nothing, so no mask comes, and the one from
    // the load before must be gone.
    EXPECT_TRUE(mask.empty());
}

// A PNG whose header declares 16 384 x 16 384 over a few bytes of data is refused from the
// compressed size alone, before libpng is asked for anything.
TEST(PngTest, RefusesADeclaredSizeItsDataCannotHold) {
    Bytes png = ReadAll(WritePng("bomb.png", 3, 2, PNG_FORMAT_RGB, RgbPixels(kColours, 6)));
    PutBig(png, 16, 16384, 4);
    PutBig(png, 20, 16384, 4);
    // The checksum is renewed so that the header itself is valid and only the missing data can be
    // the reason.
    PutBig(png, 29, Crc32(png.data() + 12, 17), 4);
    Bytes dib;
    std::string error;
    EXPECT_FALSE(rt::LoadImageBytes(png.data(), png.size(), {}, &dib, &error));
    EXPECT_NE(error.find("cannot hold"), std::string::npos) << error;
    // The 1 added to each row is the filter byte PNG puts in front of it.
    EXPECT_NE(error.find("805322752 bytes"), std::string::npos) << error;  // 16384 x (1 + 16384 x 3)
}

// Adobe's CMYK (with its marker) stores inks inverted, 255 = no ink; plain CMYK stores ink.
// YCCK is Adobe's too. Each solid picture must come out orange (255, 128, 0).
TEST(JpegTest, ReadsCmykAndYcck) {
    struct Case {
        const char* what;
        uint8_t cmyk[4];
        bool adobe;
        J_COLOR_SPACE stored;
    };
    // Inverted, 255, 128, 0, 255 means no cyan, about half magenta, full yellow and no black. The
    // plain file states the same inks directly: 127 magenta leaves 255 - 127 = 128 of green.
    const Case cases[] = {
        {"Adobe CMYK", {255, 128, 0, 255}, true, JCS_CMYK},
        {"plain CMYK", {0, 127, 255, 0}, false, JCS_CMYK},
        {"YCCK", {255, 128, 0, 255}, true, JCS_YCCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes pixels;
        for (int i = 0; i < 64; ++i) pixels.insert(pixels.end(), c.cmyk, c.cmyk + 4);
        const Bytes file = JpegBytes(8, 8, 4, JCS_CMYK, pixels, [&](jpeg_compress_struct& info) {
            jpeg_set_colorspace(&info, c.stored);
            // Must follow jpeg_set_colorspace, which sets this flag itself and would undo the
            // choice.
            info.write_Adobe_marker = c.adobe;
        });
        Bytes dib;
        std::string error;
        ASSERT_TRUE(rt::LoadImageBytes(file.data(), file.size(), {}, &dib, &error)) << error;
        const uint32_t colour = Pixel(dib, 4, 4);
        // The tolerance of 2 allows for the rounding of JPEG coding.
        EXPECT_NEAR(int(colour >> 16), 255, 2);
        EXPECT_NEAR(int(colour >> 8 & 0xFF), 128, 2);
        EXPECT_NEAR(int(colour & 0xFF), 0, 2);
    }
}

// A file cut inside its scan, a header edited to a size its data cannot hold, and a progressive
// file of more than 100 scans are refused; ten scans are read.
TEST(JpegTest, RefusesCorruptDataAndBombs) {
    Bytes grey(64 * 64);
    // Steps of 7 that wrap at 256 give the scan plenty of detail, so that cutting a third off the
    // file lands inside its data.
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 7);
    const auto plain = [](jpeg_compress_struct&) {};
    const Bytes whole = JpegBytes(64, 64, 1, JCS_GRAYSCALE, grey, plain);
    Bytes dib;
    std::string error;
    ASSERT_TRUE(rt::LoadImageBytes(whole.data(), whole.size(), {}, &dib, &error)) << error;

    const Bytes cut(whole.begin(), whole.begin() + ptrdiff_t(whole.size() * 2 / 3));
    EXPECT_FALSE(rt::LoadImageBytes(cut.data(), cut.size(), {}, &dib, &error));
    EXPECT_NE(error.find("corrupt or truncated"), std::string::npos) << error;
    // The output held the good picture from the load above, so a failed decode must also drop what
    // was there.
    EXPECT_TRUE(dib.empty());

    Bytes edited = whole;
    size_t frame = 2;
    while (frame + 1 < edited.size() && !(edited[frame] == 0xFF && edited[frame + 1] == 0xC0)) ++frame;
    ASSERT_LT(frame + 9, edited.size());
    PutBig(edited, frame + 5, 16384, 2);
    PutBig(edited, frame + 7, 16384, 2);
    EXPECT_FALSE(rt::LoadImageBytes(edited.data(), edited.size(), {}, &dib, &error));
    // The edited frame has 2048 x 2048 blocks of 8 x 8 pixels, and 524288 bytes come to one bit
    // for each of them.
    EXPECT_NE(error.find("needs at least 524288 bytes"), std::string::npos) << error;

    // DC first, then each of the 63 AC coefficients in two steps of successive approximation.
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int al : {1, 0}) {
        // The first pass sends each coefficient without its lowest bit and the second adds that
        // bit. With the DC scan this makes 1 + 2 * 63 = 127 scans, above the limit of 100.
        for (int k = 1; k < 64; ++k) scans.push_back({1, {0}, k, k, al == 0 ? 1 : 0, al});
    }
    const Bytes many = JpegBytes(64, 64, 1, JCS_GRAYSCALE, grey, [&](jpeg_compress_struct& info) {
        // libjpeg keeps only the pointer, so the list has to live until the file is finished; it
        // belongs to the test, which outlasts the call.
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    });
    EXPECT_FALSE(rt::LoadImageBytes(many.data(), many.size(), {}, &dib, &error));
    EXPECT_NE(error.find("more than 100 scans"), std::string::npos) << error;
    // The script libjpeg makes by itself has only a few scans, so being progressive is no reason
    // for a refusal.
    const Bytes progressive = JpegBytes(64, 64, 1, JCS_GRAYSCALE, grey, [](jpeg_compress_struct& info) {
        jpeg_simple_progression(&info);
    });
    EXPECT_TRUE(rt::LoadImageBytes(progressive.data(), progressive.size(), {}, &dib, &error)) << error;
}

TEST(JpegTest, WritesAtTheQualityAsked) {
    Bytes picture = MakeDib(16, 16, 24);
    for (int y = 0; y < 16; ++y) {
        // Red is the third byte of a 24-bit pixel, hence the + 2; green and blue stay 0.
        for (int x = 0; x < 16; ++x) Row(picture, y)[x * 3 + 2] = uint8_t(x * 16);  // red rises to the right
    }
    Bytes best, worst, dib;
    std::string error;
    ASSERT_TRUE(rt::EncodeImage(rt::ImageFormat::Jpeg, picture, {}, 100, &best, &error)) << error;
    ASSERT_TRUE(rt::EncodeImage(rt::ImageFormat::Jpeg, picture, {}, 5, &worst, &error)) << error;
    EXPECT_LT(worst.size(), best.size());
    ASSERT_TRUE(rt::LoadImageBytes(best.data(), best.size(), {}, &dib, &error)) << error;
    // Column x should come back with a red of x * 16, give or take 8.
    for (int x = 0; x < 16; ++x) EXPECT_NEAR(int(Pixel(dib, x, 5) >> 16), x * 16, 8) << x;  // chroma is halved
    // Quality runs from 1 to 100, so the values just outside both ends are refused.
    EXPECT_FALSE(rt::EncodeImage(rt::ImageFormat::Jpeg, picture, {}, 0, &best, &error));
    EXPECT_FALSE(rt::EncodeImage(rt::ImageFormat::Jpeg, picture, {}, 101, &best, &error));
    // The extension is matched whatever its case, and the last argument is the JPEG quality.
    ASSERT_TRUE(rt::SaveImageFile(TempPath("out.JPEG"), picture, {}, &error, 80)) << error;
    EXPECT_TRUE(rt::LoadImageFile(TempPath("out.JPEG"), {}, &dib, &error)) << error;
}

// Indexed pictures convert to every true-colour depth by their table, and to 8 bits keeping
// their indexes; a true-colour picture has no table to keep.
TEST(ConvertDibTest, ChangesDepthByColourOrIndex) {
    const std::vector<uint32_t> table = {0x123456, 0xFFFFFF, 0x0000FF, 0x808080};
    Bytes four = MakeDib(3, 2, 4, table);
    // The first byte gives indexes 1 and 2 to the top row, and 0x30 gives index 3 to the last
    // pixel of the bottom row, as listed below.
    Row(four, 0)[0] = 0x12, Row(four, 1)[1] = 0x30;
    const uint32_t indexes[6] = {1, 2, 0, 0, 0, 3};
    Bytes out;
    std::string error;
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        ASSERT_TRUE(rt::ConvertDib(four, depth, &out, &error)) << error;
        EXPECT_EQ(out[14], depth);
        for (int i = 0; i < 6; ++i) {
            const uint32_t colour = table[indexes[i]];
            // Only 16 bits may change a colour, by dropping the low three bits of each channel.
            EXPECT_EQ(Pixel(out, i % 3, i / 3), depth == 16 ? Through555(colour) : colour) << i;
            if (depth == 8) {
                EXPECT_EQ(Row(out, i / 3)[i % 3], indexes[i]) << i;
            }
        }
    }
    // After the loop the output holds the 32-bit picture from its last turn. Converting that to 24
    // bits gives a picture without a table, as the refusal below needs.
    ASSERT_TRUE(rt::ConvertDib(out, 24, &four, &error)) << error;
    EXPECT_FALSE(rt::ConvertDib(four, 8, &out, &error));
    EXPECT_NE(error.find("no colour table"), std::string::npos) << error;
}

}  // namespace
