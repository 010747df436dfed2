// vimo run as a process on small pictures made here: the pictures it writes, its exit status
// and what it prints on standard output and standard error.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "tests/tools/vimo_fixture.h"

namespace {


// Deltas (20, 20, -210) on (10, 245, 200): red moves, green clamps at 255, blue at 0. The
// selection rect(1, 1, 2, 5) clips to columns 1..2, rows 1..2 of the 4 x 3 picture.
TEST_F(VimoTest, AdjustRgbChangesTheSelectionOnlyAtEveryDepth) {
    struct Case {
        int depth;
        bool indexed;
        int resultDepth;
        uint32_t inside, outside;
    };
    const Case cases[] = {
        {24, false, 24, 0x1EFF00, 0x0AF5C8},
        {32, false, 32, 0x1EFF00, 0x0AF5C8},
        // 5-5-5 keeps (8, 240, 200); 28 and 255 are stored as 24 and 248.
        {16, false, 16, 0x18F800, 0x08F0C8},
        // The table colour is read in full, the 16-bit result drops the low three bits.
        {8, true, 16, 0x18F800, 0x08F0C8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        SavePicture("in.bmp", 4, 3, c.depth, c.indexed ? [](int32_t, int32_t) { return 0u; } : kUniform,
                    c.indexed ? std::vector<uint32_t>{0x0AF5C8} : std::vector<uint32_t>{});
        const Finished run = Vimo({Path("in.bmp"), "Vimo_AdjustRGB(rect(1, 1, 2, 5), 20, 20, -210)", "-o", Path("out.bmp")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        // Only the indexed picture's 16-bit result is worth a note.
        EXPECT_EQ(run.err, c.indexed ? "vimo: note: Vimo_AdjustRGB(rect(1, 1, 2, 5), 20, 20, -210): an indexed or grey "
                                       "picture gives a 16-bit (5-5-5) result: each channel keeps its top five bits, "
                                       "white 255 becomes 248\n"
                                     : "");
        const std::vector<uint8_t> out = Load("out.bmp");
        EXPECT_EQ(BitCount(out), c.resultDepth);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                const bool selected = x >= 1 && x <= 2 && y >= 1;
                EXPECT_EQ(Pixel(out, x, y), selected ? c.inside : c.outside) << x << ", " << y;
            }
        }
    }
}

// 100 + 100 = 200, then + 100 = 300, clamped: the second call works on the first one's result.
TEST_F(VimoTest, EachCallTakesThePictureThePreviousOneReturned) {
    SavePicture("in.bmp", 2, 2, 24, [](int32_t, int32_t) { return 0x640000u; });
    const Finished run = Vimo({Path("in.bmp"), "Vimo_AdjustRGB(nil, 100, 0, 0)", "Vimo_AdjustRGB(nil, 100, 0, 0, true)",
                          "-o", Path("out.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> out = Load("out.png");
    EXPECT_EQ(Pixel(out, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(out, 1, 1), 0xFF0000u);
}

// Source (200, 10, 48), deltas (100, -100, 0): weight 128 gives (250, 0, 48) (green
// (-90 x 128 + 10 x 127) / 255 = -40, clamped), weight 255 (255, 0, 48), weight 0 the source.
TEST_F(VimoTest, MaskFormTakesAPictureFile) {
    SavePicture("in.bmp", 3, 1, 24, [](int32_t, int32_t) { return 0xC80A30u; });
    std::vector<uint32_t> grey(256);
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
    const uint32_t weights[] = {0, 128, 255};
    SavePicture("mask.bmp", 3, 1, 8, [&](int32_t x, int32_t) { return weights[x]; }, grey);
    const Finished run = Vimo({Path("in.bmp"), "Vimo_AdjustRGBWithMask(@" + Path("mask.bmp") + ", 100, -100, 0)", "-o",
                          Path("out.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> out = Load("out.bmp");
    EXPECT_EQ(Pixel(out, 0, 0), 0xC80A30u);
    EXPECT_EQ(Pixel(out, 1, 0), 0xFA0030u);
    EXPECT_EQ(Pixel(out, 2, 0), 0xFF0030u);
}

TEST_F(VimoTest, APictureCallThatReturnsNilReportsTheErrorAndWritesNothing) {
    SavePicture("in.bmp", 4, 4, 24, kUniform);
    const Finished run = Vimo({Path("in.bmp"), "Vimo_AdjustRGB(rect(-10, 0, 5, 5), 1, 2, 3)", "-o", Path("out.bmp")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "error 29: Color Error: invalid selection\n");
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
    const Finished delta = Vimo({Path("in.bmp"), "Vimo_AdjustRGB(nil, 0, 300, 300)", "-o", Path("out.bmp")});
    EXPECT_EQ(delta.status, 1);
    EXPECT_EQ(delta.err, "error 32: Color Error: green parameter out of bounds\n");
}

// Every one of these is refused with status 2 before anything is printed or written.
TEST_F(VimoTest, RefusedCommandLinesWriteNothing) {
    SavePicture("in.bmp", 2, 2, 24, kUniform);
    const std::string in = Path("in.bmp"), out = Path("out.bmp");
    const std::vector<std::vector<std::string>> cases = {
        {in, "Vimo_NoSuchMethod(1)", "-o", out},
        {in, "Vimo_AdjustRGB(nil, 1.5, 0, 0)", "-o", out},                 // a double fits no integer
        {in, "Vimo_AdjustRGB(nil, 1, 2)", "-o", out},                      // no overload of three
        {in, "Vimo_AdjustRGB(nil, 1, 2, 3", "-o", out},                    // unreadable call
        {in, "Vimo_GetLastError()", "Vimo_NoSuchMethod()", "-o", out},     // a later call fails
        {Path("missing.bmp"), "Vimo_AdjustRGB(nil, 1, 2, 3)", "-o", out},
        {in, "Vimo_AdjustRGBWithMask(@" + Path("missing.bmp") + ", 1, 2, 3)", "-o", out},
        {in, "Vimo_AdjustRGB(nil, 1, 2, 3)", "-o", Path("out.gif")},
        {in, "Vimo_AdjustRGB(nil, 1, 2, 3)"},                              // a picture but no -o
        {"--depth", "12", in, "Vimo_GetLastError()"},
        {"--frobnicate", in, "Vimo_GetLastError()"},
        {"--memory-limit", "0", in, "Vimo_GetLastError()"},
        {"--memory-limit", "12X", in, "Vimo_GetLastError()"},
        {"--memory-limit", "M", in, "Vimo_GetLastError()"},
        {"--memory-limit", "99999999999G", in, "Vimo_GetLastError()"},
        {in, "Vimo_GetLastError()", "--memory-limit"},
        {in},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
        const Finished run = Vimo(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(Path("out.gif")));
    }
}

// One argument each that overflowed the stack: 20 000 nested calls, a chain of 65 000 members.
TEST_F(VimoTest, DeepCallsAndLongChainsAreRefusedWithoutCrashing) {
    SavePicture("in.bmp", 2, 2, 24, kUniform);
    std::string nested, chain = "rect(1,2,3,4)";
    for (int i = 0; i < 20000; ++i) nested += "a(";
    for (int i = 0; i < 65000; ++i) chain += ".a";
    const std::pair<std::string, std::string> cases[] = {
        {nested, "column 514: calls nested deeper than 256 levels"},
        {chain, "column 15: unknown property a of Vimo_Rectangle"},
    };
    for (const auto& [call, message] : cases) {
        const Finished run = Vimo({Path("in.bmp"), call});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "vimo: " + call + ": " + message + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// --memory-limit bounds each picture and all the pictures kept at once (four times as much):
// Vimo_ShearHorizontal(1000000, 352, 1e-5) once wrote a 1 GB file, and chains of results grew
// without bound, each under the limit of one picture. A 320 x 320 source at 24 bits holds
// 307 200 bytes of rows, exactly 300K: with the two stretched arguments and the result, four
// such pictures and their headers pass 4 x 300K.
TEST_F(VimoTest, MemoryLimitBoundsEachPictureAndAllTogether) {
    SavePicture("in.bmp", 320, 320, 24, kUniform);
    const std::string in = Path("in.bmp"), out = Path("out.bmp");
    const std::string composite = "Vimo_CompositeWithMask(Vimo_Stretch(320, 320), Vimo_Stretch(320, 320), 0, 0)";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--memory-limit", "64M", in, "Vimo_ShearHorizontal(1000000, 352, 1e-5)", "-o", out},
         "error 5: General Error:can't lock result picture (a picture of 1000000 x 352 would need 1056000000 bytes, "
         "over the limit of 67108864; --memory-limit raises it)\n"},
        {{"--memory-limit", "300K", in, composite, "-o", out},
         "error 4: General Error:can't lock intermediate picture (a picture of 320 x 320 would need 307240 bytes "
         "beside the pictures kept, over the limit of 1228800 for all pictures; --memory-limit raises it)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const Finished run = Vimo(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.error);
        EXPECT_FALSE(fs::exists(out));
    }
    const Finished fits = Vimo({"--memory-limit", "301K", in, composite, "-o", out});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_TRUE(fs::exists(out));
}

// Calls that return no picture print their result and leave the picture alone; -o may be left out.
TEST_F(VimoTest, ResultsArePrintedAsNameEqualsValue) {
    SavePicture("in.bmp", 2, 2, 24, kUniform);
    const std::string in = Path("in.bmp");
    struct Case {
        std::string call;
        std::string printed;
    };
    const Case cases[] = {
        {"Vimo_GetErrorMessage(29)", "result = Color Error: invalid selection\n"},
        {"Vimo_GetErrorMessage(-1)", "result = Unknown Error\n"},
        {"Vimo_GetLastError()", "result = 0\n"},
        {"Vimo_MakeFolderItem(1, 2, \"name\")", "result = nil\n"},
        {"Vimo_BitDepth", "result = 24\n"},
        {"rect(-3, 2, 5, 4).Area()", "result = 20\n"},
        {"rect(-3, 2, 5, 4).right", "result = 1\n"},
        {"rect(1, 2, 3, 4).MessageBox()", "left: 1 top: 2 right: 3 bottom: 5\nwidth: 3 height: 4\nvalid\n"},
    };
    for (const Case& c : cases) {
        const Finished run = Vimo({in, c.call});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.printed) << c.call;
    }
    const Finished chain =
        Vimo({in, "Vimo_GetLastError()", "Vimo_AdjustRGB(rect(5, 5, 1, 1), 0, 0, 0)", "-o", Path("out.bmp")});
    EXPECT_EQ(chain.status, 1);
    EXPECT_EQ(chain.out, "result = 0\n");
    EXPECT_EQ(chain.err, "error 29: Color Error: invalid selection\n");
}

// (10, 20, 30) everywhere: the averages are the colour itself; pure (255, 0, 128) has the hue
// (0 - 128) / 255 x 60 + 360 and brightness 255 / 256, printed so that they read back exactly.
TEST_F(VimoTest, ByRefArgumentsArePrintedUnderTheirNames) {
    SavePicture("in.bmp", 3, 2, 24, [](int32_t, int32_t) { return 0x0A141Eu; });
    const Finished run = Vimo({Path("in.bmp"), "Vimo_GetAverageRGB(nil, ?, ?, ?)"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "red = 10\ngreen = 20\nblue = 30\n");
    // A failing measurement is a failure, not a result: its outputs are not printed, the calls
    // after it do not run.
    const Finished failed = Vimo({Path("in.bmp"), "Vimo_GetAverageRGB(rect(-9, 0, 1, 1), ?, ?, ?)", "Vimo_GetLastError()"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "error 29: Color Error: invalid selection\n");

    SavePicture("pink.bmp", 1, 1, 24, [](int32_t, int32_t) { return 0xFF0080u; });
    const Finished hsv = Vimo({Path("pink.bmp"), "Vimo_GetAverageHSV(nil, ?, ?, ?)"});
    EXPECT_EQ(hsv.status, 0) << hsv.err;
    EXPECT_EQ(hsv.out, "hue_degrees = 329.88235294117646\nsaturation = 1\nbrightness = 0.99609375\n");
}

TEST_F(VimoTest, ListPrintsTheRegisteredDeclarations) {
    const Finished run = Vimo({"--list"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {
             "picture.Vimo_AdjustRGB(rect as Vimo_Rectangle, red_delta as integer, green_delta as integer, "
             "blue_delta as integer) as picture\n",
             "picture.Vimo_AdjustRGBWithMask(mask as picture, red_delta as integer, green_delta as integer, "
             "blue_delta as integer, accelerated as boolean) as picture\n",
             "\nVimo_GetLastError() as integer\n",
             "\nVimo_GetErrorMessage(error_code as integer) as String\n",
         }) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
}

// A BMP is read and written as the DIB it holds: a run with no picture call writes the input's
// bytes again, and --save-mask writes the mask that --mask gave.
TEST_F(VimoTest, BmpFilesAndMasksPassThroughUnchanged) {
    SavePicture("in.bmp", 5, 3, 8, [](int32_t x, int32_t y) { return uint32_t(x + 5 * y) % 3; },
                {0x123456, 0xABCDEF, 0x00FF00});
    SavePicture("mask.bmp", 5, 3, 24, [](int32_t x, int32_t) { return x * 0x333333u; });
    const Finished run = Vimo({"--mask", Path("mask.bmp"), Path("in.bmp"), "Vimo_GetLastError()", "-o", Path("out.bmp"),
                          "--save-mask", Path("saved.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(Path("out.bmp")), ReadFile(Path("in.bmp")));
    EXPECT_EQ(ReadFile(Path("saved.bmp")), ReadFile(Path("mask.bmp")));

    SavePicture("small.bmp", 4, 3, 24, kUniform);
    const Finished wrong = Vimo({"--mask", Path("small.bmp"), Path("in.bmp"), "Vimo_GetLastError()"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    const Finished none = Vimo({Path("in.bmp"), "Vimo_GetLastError()", "--save-mask", Path("none.bmp")});
    EXPECT_EQ(none.status, 2);
    EXPECT_FALSE(fs::exists(Path("none.bmp")));
}

// Vimo_Stretch carries the picture's mask along: doubling the width repeats every mask pixel.
TEST_F(VimoTest, TheMaskGivenTravelsWithTheStretchedPicture) {
    std::vector<uint32_t> grey(256);
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
    const uint32_t weights[2][3] = {{0, 100, 255}, {30, 60, 90}};
    SavePicture("in.bmp", 3, 2, 24, kUniform);
    SavePicture("mask.bmp", 3, 2, 8, [&](int32_t x, int32_t y) { return weights[y][x]; }, grey);
    const Finished run = Vimo({"--mask", Path("mask.bmp"), Path("in.bmp"), "Vimo_Stretch(6, 2)", "-o", Path("out.bmp"),
                               "--save-mask", Path("saved.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> mask = Load("saved.bmp");
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(Pixel(mask, x, y), weights[y][x / 2] * 0x010101u) << x << ", " << y;
    }
    EXPECT_EQ(Pixel(Load("out.bmp"), 5, 1), 0x0AF5C8u);
}

// A PNG loads at the depth asked for; 8 bits only for pictures that are indexed or grey.
TEST_F(VimoTest, DepthOptionPicksTheDepthAPngLoadsTo) {
    SavePicture("in.bmp", 3, 2, 24, kUniform);
    ASSERT_EQ(Vimo({Path("in.bmp"), "Vimo_GetLastError()", "-o", Path("in.png")}).status, 0);
    for (int depth : {16, 24, 32}) {
        const Finished run = Vimo({"--depth", std::to_string(depth), Path("in.png"), "Vimo_GetLastError()", "-o",
                              Path("out.bmp")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(BitCount(Load("out.bmp")), depth);
    }
    const Finished eight = Vimo({"--depth", "8", Path("in.png"), "Vimo_GetLastError()", "-o", Path("eight.bmp")});
    EXPECT_EQ(eight.status, 2);
    EXPECT_FALSE(fs::exists(Path("eight.bmp")));

    // A grey and an indexed PNG of 3 x 1 stay 8-bit; their colours come through the table.
    const uint8_t grey[] = {0, 128, 255};
    const uint8_t indexes[] = {1, 0, 1};
    const uint8_t palette[] = {0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF};
    struct Png {
        const char* name;
        png_uint_32 format;
        const uint8_t* pixels;
        const uint8_t* colormap;
        uint32_t expected[3];
    };
    const Png pngs[] = {
        {"grey.png", PNG_FORMAT_GRAY, grey, nullptr, {0x000000, 0x808080, 0xFFFFFF}},
        {"indexed.png", PNG_FORMAT_RGB_COLORMAP, indexes, palette, {0xABCDEF, 0x123456, 0xABCDEF}},
    };
    for (const Png& png : pngs) {
        SCOPED_TRACE(png.name);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 3;
        image.height = 1;
        image.format = png.format;
        image.colormap_entries = png.colormap ? 2 : 0;
        ASSERT_TRUE(png_image_write_to_file(&image, Path(png.name).c_str(), 0, png.pixels, 0, png.colormap));
        const Finished run = Vimo({"--depth", "8", Path(png.name), "Vimo_BitDepth", "-o", Path("out.bmp")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "result = 8\n");
        const std::vector<uint8_t> out = Load("out.bmp");
        EXPECT_EQ(BitCount(out), 8);
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Pixel(out, x, 0), png.expected[x]);
    }
}

// A copy of vimo takes the libVimoEffects.so beside it (here not a library at all); --plugin
// names another.
TEST_F(VimoTest, ThePlugInIsFoundBesideTheExecutable) {
    SavePicture("in.bmp", 2, 2, 24, kUniform);
    fs::copy_file(VIMO_TOOL, Path("vimo"));
    std::ofstream(Path("libVimoEffects.so")) << "not a library";
    const Finished run = Vimo({"--plugin", Path("libVimoEffects.so"), Path("in.bmp"), "Vimo_GetLastError()"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(Path("libVimoEffects.so")), std::string::npos) << run.err;
    const Finished copy = Vimo({Path("in.bmp"), "Vimo_GetLastError()"}, Path("vimo"));
    EXPECT_EQ(copy.status, 2);
    EXPECT_NE(copy.err.find(Path("libVimoEffects.so")), std::string::npos) << copy.err;
}

// matrix(...) fills a Vimo_ColorMatrix row by row; doubles print so that they read back exactly.
TEST_F(VimoTest, MatrixArgumentsAreColourMatrices) {
    SavePicture("in.bmp", 2, 2, 24, kUniform);
    const std::string m = "matrix(1, 0.1, 2, -2e-300, 5, 1e20, 7, 0.3333333333333333, 9.5)";
    const Finished run = Vimo({Path("in.bmp"), m + ".Value(0, 1)", m + ".Value(1, 0)", m + ".Value(1, 2)",
                               m + ".Value(2, 1)", m + ".Value(2, 2)", m + ".Value(0, 2)"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "result = 0.1\nresult = -2e-300\nresult = 1e+20\nresult = 0.3333333333333333\n"
                       "result = 9.5\nresult = 2\n");
    const Finished shown = Vimo({Path("in.bmp"), "matrix(1, 0.5, 0, 0, 1, 0, 0, 0, 0.125).MessageBox()"});
    EXPECT_EQ(shown.out, "1.00  0.50  0.00\n0.00  1.00  0.00\n0.00  0.00  0.12\n");
    const Finished refused = Vimo({Path("in.bmp"), "matrix(1, 2, 3).Value(0, 0)"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("takes nine numbers"), std::string::npos) << refused.err;

    const Finished identity =
        Vimo({Path("in.bmp"), "Vimo_AdjustRGB(nil, matrix(1, 0, 0, 0, 1, 0, 0, 0, 1))", "-o", Path("out.bmp")});
    ASSERT_EQ(identity.status, 0) << identity.err;
    EXPECT_EQ(Pixel(Load("out.bmp"), 1, 1), 0x0AF5C8u);  // 1024 / 1024 a channel
}

// The desktop vimo captures is the platform's own, as this process composes it too: its
// colour with no window on it, 1024 x 768.
class VimoCaptureTest : public VimoTest {
protected:
    void SetUp() override {
        VimoTest::SetUp();
        ASSERT_TRUE(PlatformWindowPicture(GetDesktopWindow(), nullptr, 0, &width_, &height_));
        desktop_.resize(size_t(width_) * size_t(height_));
        ASSERT_TRUE(PlatformWindowPicture(GetDesktopWindow(), reinterpret_cast<DWORD*>(desktop_.data()),
                                          desktop_.size(), &width_, &height_));
    }

    // The saved picture is 24-bit, w x h, and shows the desktop from (left, top) on.
    void ExpectDesktopPart(const std::string& name, int32_t left, int32_t top, int32_t w, int32_t h) const {
        const std::vector<uint8_t> out = Load(name);
        ASSERT_GE(out.size(), 40u);
        EXPECT_EQ(BitCount(out), 24);
        int32_t size[2] = {};
        std::memcpy(size, out.data() + 4, sizeof size);
        EXPECT_EQ(size[0], w);
        EXPECT_EQ(size[1] < 0 ? -int64_t(size[1]) : size[1], h);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                ASSERT_EQ(Pixel(out, x, y), desktop_[size_t(top + y) * size_t(width_) + size_t(left + x)])
                    << x << ", " << y;
            }
        }
    }

    LONG width_ = 0, height_ = 0;
    std::vector<uint32_t> desktop_;  // 0x00RRGGBB, top row first
};

// No rectangle takes the whole desktop; a rectangle is clipped to it on every side.
TEST_F(VimoCaptureTest, CaptureSavesTheDesktopClippedToTheRectangle) {
    ASSERT_EQ(width_, 1024);
    ASSERT_EQ(height_, 768);
    struct Case {
        std::vector<std::string> rect;
        const char* output;
        int32_t left, top, width, height;
    };
    const Case cases[] = {
        {{}, "out.png", 0, 0, 1024, 768},
        {{"rect(10, 20, 3, 2)"}, "out.bmp", 10, 20, 3, 2},
        {{"rect(1000, 700, 50, 100)"}, "out.bmp", 1000, 700, 24, 68},
        {{"Rect(-5, -3, 8, 6)"}, "out.png", 0, 0, 3, 3},
        {{"rect(-1000, 767, 2147483647, 2147483647)"}, "out.bmp", 0, 767, 1024, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.empty() ? "whole" : c.rect[0]);
        std::vector<std::string> args = {"--capture"};
        args.insert(args.end(), c.rect.begin(), c.rect.end());
        args.insert(args.end(), {"-o", Path(c.output)});
        const Finished run = Vimo(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        ExpectDesktopPart(c.output, c.left, c.top, c.width, c.height);
    }
}

// The CALLs after the capture work on it; a first CALL that is not a plain rect(...) leaves
// the whole desktop captured. The deltas 255 and -255 clamp whatever the desktop's colour.
TEST_F(VimoCaptureTest, CallsApplyToTheCapturedPicture) {
    const uint32_t colour = desktop_[0];
    const Finished run = Vimo({"--capture", "rect(4, 5, 2, 1)", "Vimo_GetAverageRGB(nil, ?, ?, ?)",
                               "Vimo_AdjustRGB(rect(1, 0, 1, 1), 255, 0, -255)", "-o", Path("out.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "red = " + std::to_string(colour >> 16) + "\ngreen = " + std::to_string(colour >> 8 & 0xFF) +
                           "\nblue = " + std::to_string(colour & 0xFF) + "\n");
    const std::vector<uint8_t> out = Load("out.bmp");
    EXPECT_EQ(Pixel(out, 0, 0), desktop_[5 * size_t(width_) + 4]);
    EXPECT_EQ(Pixel(out, 1, 0), 0xFF0000u | (colour & 0xFF00u));

    const Finished area = Vimo({"--capture", "rect(0, 0, 4, 4).Area()", "Vimo_BitDepth", "-o", Path("whole.png")});
    ASSERT_EQ(area.status, 0) << area.err;
    EXPECT_EQ(area.out, "result = 16\nresult = 24\n");
    ExpectDesktopPart("whole.png", 0, 0, 1024, 768);

    // --mask gives the capture its mask; --save-mask writes it back.
    SavePicture("mask.bmp", 2, 1, 24, [](int32_t x, int32_t) { return x * 0xFFFFFFu; });
    const Finished masked = Vimo({"--mask", Path("mask.bmp"), "--capture", "rect(0, 0, 2, 1)", "-o", Path("out.bmp"),
                                  "--save-mask", Path("saved.bmp")});
    ASSERT_EQ(masked.status, 0) << masked.err;
    EXPECT_EQ(ReadFile(Path("saved.bmp")), ReadFile(Path("mask.bmp")));
    const Finished wrongSize = Vimo({"--mask", Path("mask.bmp"), "--capture", "rect(0, 0, 3, 1)", "-o", Path("no.bmp")});
    EXPECT_EQ(wrongSize.status, 2);
    EXPECT_NE(wrongSize.err.find("not the size of the capture"), std::string::npos) << wrongSize.err;
    EXPECT_FALSE(fs::exists(Path("no.bmp")));
}

// A rectangle off the desktop or empty captures nil: status 1 with the plug-in's error, a
// rectangle or call vimo cannot make or run status 2; nothing is written either way.
TEST_F(VimoCaptureTest, FailedCapturesWriteNothing) {
    const std::string out = Path("out.bmp");
    for (const char* rect : {"rect(1024, 0, 5, 5)", "rect(0, 768, 5, 5)", "rect(-10, -10, 10, 10)", "rect(5, 5, 0, 5)",
                             "rect(10, 10, -5, 5)", "rect(2147483647, 0, 2147483647, 1)",
                             "rect(-2147483648, 0, 2147483647, 5)"}) {
        SCOPED_TRACE(rect);
        const Finished run = Vimo({"--capture", rect, "Vimo_GetLastError()", "-o", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "error 29: Color Error: invalid selection\n");
        EXPECT_FALSE(fs::exists(out));
    }
    const std::vector<std::vector<std::string>> refused = {
        {"--capture", "rect(0, 0, 5)", "-o", out},
        {"--capture", "rect(0, 0, 5, 1.5)", "-o", out},
        {"--capture", "rect(0, 0, 5, 5)", "Vimo_NoSuchMethod()", "-o", out},
        {"--capture", "rect(0, 0, 5, 5"},
        {"--capture", "rect(0, 0, 5, 5)"},
        {"--capture", "rect(0, 0, 5, 5)", "-o", Path("out.gif")},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[1]);
        const Finished run = Vimo(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
