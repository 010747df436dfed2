// vimo as people use it: failures that must not look like results, the picture files other
// programs write, standard input and output, messages and usage errors, and help for each call.
#include <png.h>
#include <pty.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "tests/runtime/image_files/image_builders.h"
#include "tests/tools/vimo_fixture.h"
#include "tools/vimo/progress.h"
#include "tools/vimo/reference.h"

namespace {

using image_builders::BmpFile;
using image_builders::Bytes;
using image_builders::JpegBytes;

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The RGBA pixels of a PNG file, top row first.
Bytes PngRgba(const std::string& path, uint32_t* format = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    if (format != nullptr) *format = image.format;
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    return rgba;
}

void WriteRgbaPng(const std::string& path, int width, int height, const Bytes& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
}

using VimoUseTest = VimoTest;

// Every call that clears and sets LastError is checked after it runs: a non-zero code stops
// the run with status 1 and prints none of its results, nested calls included.
TEST_F(VimoUseTest, FailuresNeverLookLikeResults) {
    SavePicture("in.bmp", 4, 4, 24, kUniform);
    struct Case {
        std::string call;
        std::string err;
    };
    const Case cases[] = {
        {"Vimo_GetAverageRGB(rect(-50, -50, 10, 10), ?, ?, ?)", "error 29: Color Error: invalid selection\n"},
        {"Vimo_GetAverageHSV(rect(9, 9, 1, 1), ?, ?, ?)", "error 29: Color Error: invalid selection\n"},
        {"Vimo_Compare(nil)", "error 40: Compare Error:\"compare\" parameter is nil\n"},
        {"Vimo_Compare(Vimo_Stretch(0, 4))", "error 25: Stretch Error:\"width\" parameter is out of bounds\n"},
        {"Vimo_Difference(nil)", "error 40: Compare Error:\"compare\" parameter is nil\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const Finished run = Vimo({Path("in.bmp"), c.call, "Vimo_GetLastError()", "-o", Path("out.bmp")});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists(Path("out.bmp")));
    }
    // Rectangle methods and the global methods leave the code alone, and are results.
    const Finished fine = Vimo({Path("in.bmp"), "Vimo_Compare(@" + Path("in.bmp") + ")", "rect(0, 0, 0, 0).IsValid()",
                                "Vimo_GetErrorMessage(40)"});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out, "result = true\nresult = false\nresult = Compare Error:\"compare\" parameter is nil\n");
}

// A size over the limit says what it would need; --memory-limit raises the limit (and the
// loader's check of a file's size takes it too).
TEST_F(VimoUseTest, RefusedSizesSayWhyAndTheLimitCanBeRaised) {
    SavePicture("in.bmp", 10, 10, 24, kUniform);
    const Finished refused = Vimo({"--memory-limit", "1M", Path("in.bmp"), "Vimo_Stretch(1000, 1000)", "-o", Path("out.bmp")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("a picture of 1000 x "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("over the limit of 1048576; --memory-limit raises it)"), std::string::npos) << refused.err;
    const Finished raised = Vimo({"--memory-limit", "8M", Path("in.bmp"), "Vimo_Stretch(1000, 1000)", "-o", Path("out.bmp")});
    EXPECT_EQ(raised.status, 0) << raised.err;
    const Finished load = Vimo({"--memory-limit", "100", Path("in.bmp"), "-o", Path("out.png")});
    EXPECT_EQ(load.status, 2);
    EXPECT_NE(load.err.find("320 bytes, over the limit of 100; --memory-limit raises it"), std::string::npos) << load.err;
    for (const char* size : {"0", "1T", "-5", "12Q", ""}) {
        const Finished bad = Vimo({"--memory-limit", size, Path("in.bmp"), "-o", Path("out.png")});
        EXPECT_EQ(bad.status, 2) << size;
    }
}

// The kinds of BMP that Pillow, ImageMagick, Paint and browsers write load as the picture they
// show, written back as a plain BMP.
TEST_F(VimoUseTest, ReadsTheBmpFilesOtherProgramsWrite) {
    const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    struct Case {
        const char* name;
        Bytes file;
        uint32_t topLeft, bottomRight;
    };
    const Case cases[] = {
        {"rle8.bmp", BmpFile(40, 2, 2, 8, 1, {}, table, {2, 3, 0, 0, 2, 1, 0, 1}), 0xFF0000, 0x0000FF},
        {"rle4.bmp", BmpFile(40, 2, 2, 4, 2, {}, table, {2, 0x30, 0, 0, 2, 0x12, 0, 1}), 0xFF0000, 0x000000},
        {"top-down.bmp", BmpFile(40, 2, -2, 24, 0, {}, {}, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0}), 0x030201,
         0x090000},
        {"565.bmp", BmpFile(40, 2, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {0, 0, 0x1F, 0, 0xFF, 0xFF, 0, 0}),
         0xFFFFFF, 0x0000FF},
        {"os2.bmp", BmpFile(12, 2, 2, 8, 0, {}, table, {0, 2, 0, 0, 1, 0, 0, 0}), 0xFF0000, 0x00FF00},
        {"v5.bmp", BmpFile(124, 2, 2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0}, {}, {0, 0, 0, 0, 7, 7, 7, 0, 1, 2, 3, 0, 0, 0, 0, 0}),
         0x030201, 0x070707},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path(c.name), c.file);
        const Finished run = Vimo({Path(c.name), "-o", Path("out.bmp")});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<uint8_t> out = Load("out.bmp");
        EXPECT_EQ(Pixel(out, 0, 0), c.topLeft);
        EXPECT_EQ(Pixel(out, 1, 1), c.bottomRight);
    }
    // A file cut short names the file and the cause.
    Bytes cut = cases[0].file;
    cut.resize(cut.size() - 4);
    WriteBytes(Path("cut.bmp"), cut);
    const Finished run = Vimo({Path("cut.bmp"), "-o", Path("out.png")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("vimo: " + Path("cut.bmp") + ": BMP file is truncated", 0), 0u) << run.err;
    const Finished mask = Vimo({"--mask", Path("cut.bmp"), Path("rle4.bmp"), "-o", Path("out.png")});
    EXPECT_EQ(mask.status, 2);
    EXPECT_EQ(mask.err.rfind("vimo: --mask " + Path("cut.bmp") + ": BMP file is truncated", 0), 0u) << mask.err;
}

// A PNG's alpha is the picture's mask (255 - alpha), so a PNG goes through unchanged and the
// mask travels with geometry; --mask overrides it.
TEST_F(VimoUseTest, PngAlphaIsThePicturesMask) {
    const Bytes rgba = {10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 100, 1, 2, 3, 200};
    WriteRgbaPng(Path("in.png"), 2, 2, rgba);
    const Finished same = Vimo({Path("in.png"), "-o", Path("out.png"), "--save-mask", Path("mask.bmp")});
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(PngRgba(Path("out.png")), rgba);
    const std::vector<uint8_t> mask = Load("mask.bmp");
    EXPECT_EQ(Pixel(mask, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(mask, 0, 1), 155 * 0x010101u);

    // Doubling the width repeats every pixel, and every mask pixel with it.
    const Finished wide = Vimo({Path("in.png"), "Vimo_Stretch(4, 2)", "-o", Path("wide.png")});
    ASSERT_EQ(wide.status, 0) << wide.err;
    Bytes doubled;
    for (size_t pixel = 0; pixel < 4; ++pixel) {
        for (int copy = 0; copy < 2; ++copy) doubled.insert(doubled.end(), rgba.begin() + ptrdiff_t(pixel * 4), rgba.begin() + ptrdiff_t(pixel * 4 + 4));
    }
    EXPECT_EQ(PngRgba(Path("wide.png")), doubled);

    SavePicture("opaque.bmp", 2, 2, 24, [](int32_t, int32_t) { return 0u; });
    const Finished over = Vimo({"--mask", Path("opaque.bmp"), Path("in.png"), "-o", Path("over.png")});
    ASSERT_EQ(over.status, 0) << over.err;
    const Bytes rgbaOver = PngRgba(Path("over.png"));
    ASSERT_EQ(rgbaOver.size(), 16u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rgbaOver[size_t(i) * 4 + 3], 255) << i;

    // An opaque PNG stays without a mask: RGB in, RGB out.
    WriteRgbaPng(Path("solid.png"), 1, 1, {1, 2, 3, 255});
    ASSERT_EQ(Vimo({Path("solid.png"), "-o", Path("solid-out.png")}).status, 0);
    uint32_t format = 0;
    PngRgba(Path("solid-out.png"), &format);
    EXPECT_EQ(format, uint32_t(PNG_FORMAT_RGB));
}

// --depth converts a BMP (8 bits only from indexed pictures); an option given twice is refused.
TEST_F(VimoUseTest, DepthConvertsBmpFilesAndOptionsAreGivenOnce) {
    SavePicture("in.bmp", 3, 2, 24, kUniform);
    for (int depth : {16, 24, 32}) {
        const Finished run = Vimo({"--depth", std::to_string(depth), Path("in.bmp"), "-o", Path("out.bmp")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(BitCount(Load("out.bmp")), depth);
        EXPECT_EQ(Pixel(Load("out.bmp"), 2, 1), depth == 16 ? 0x08F0C8u : 0x0AF5C8u);
    }
    const Finished eight = Vimo({"--depth", "8", Path("in.bmp"), "-o", Path("eight.bmp")});
    EXPECT_EQ(eight.status, 2);
    EXPECT_NE(eight.err.find("--depth 8"), std::string::npos) << eight.err;
    SavePicture("four.bmp", 3, 2, 4, [](int32_t x, int32_t) { return uint32_t(x); }, {0x111111, 0x222222, 0x333333});
    const Finished widened = Vimo({"--depth", "8", Path("four.bmp"), "-o", Path("eight.bmp")});
    ASSERT_EQ(widened.status, 0) << widened.err;
    EXPECT_EQ(BitCount(Load("eight.bmp")), 8);
    EXPECT_EQ(Pixel(Load("eight.bmp"), 2, 0), 0x333333u);

    // Only the input is converted: an 8-bit @mask keeps its weight 255 (255 at 16 bits would be
    // 248, and the red 200 would come out (200 x 248) / 255 = 194, stored as 192).
    SavePicture("black.bmp", 2, 1, 24, [](int32_t, int32_t) { return 0u; });
    std::vector<uint32_t> grey(256);
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
    SavePicture("mask.bmp", 2, 1, 8, [](int32_t, int32_t) { return 255u; }, grey);
    const Finished masked = Vimo({"--depth", "16", Path("black.bmp"),
                                  "Vimo_AdjustRGBWithMask(@" + Path("mask.bmp") + ", 200, 0, 0)", "-o", Path("red.bmp")});
    ASSERT_EQ(masked.status, 0) << masked.err;
    EXPECT_EQ(Pixel(Load("red.bmp"), 1, 0), 0xC80000u);

    const std::string in = Path("in.bmp"), a = Path("a.png"), b = Path("b.png");
    const std::vector<std::vector<std::string>> twice = {
        {in, "-o", a, "-o", b},
        {"--depth", "16", "--depth", "32", in, "-o", a},
        {"--mask", in, "--mask", in, in, "-o", a},
        {"--quality", "50", "--quality", "60", in, "-o", Path("a.jpg")},
        {"--capture", "--capture", "-o", a},
    };
    for (const auto& args : twice) {
        const Finished run = Vimo(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(" is given twice\nsee 'vimo --help'\n"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(a));
    }
}

// CMYK JPEGs (Adobe's inverted ones too) are read; JPEG is written at the quality asked; a
// JPEG cut short is refused, naming the file.
TEST_F(VimoUseTest, JpegInAndOut) {
    Bytes inks;
    for (int i = 0; i < 64; ++i) inks.insert(inks.end(), {255, 128, 0, 255});  // Adobe: 255 = no ink
    WriteBytes(Path("cmyk.jpg"), JpegBytes(8, 8, 4, JCS_CMYK, inks, [](jpeg_compress_struct&) {}));
    const Finished cmyk = Vimo({Path("cmyk.jpg"), "Vimo_GetAverageRGB(nil, ?, ?, ?)"});
    ASSERT_EQ(cmyk.status, 0) << cmyk.err;
    int red = -1, green = -1, blue = -1;
    ASSERT_EQ(std::sscanf(cmyk.out.c_str(), "red = %d\ngreen = %d\nblue = %d", &red, &green, &blue), 3) << cmyk.out;
    EXPECT_NEAR(red, 255, 2);
    EXPECT_NEAR(green, 128, 2);
    EXPECT_NEAR(blue, 0, 2);

    SavePicture("in.bmp", 64, 64, 24, [](int32_t x, int32_t y) { return uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 77; });
    ASSERT_EQ(Vimo({Path("in.bmp"), "-o", Path("high.jpg"), "--quality", "95"}).status, 0);
    ASSERT_EQ(Vimo({Path("in.bmp"), "-o", Path("low.jpg"), "--quality", "10"}).status, 0);
    ASSERT_EQ(Vimo({Path("in.bmp"), "-o", Path("plain.JPG")}).status, 0);
    EXPECT_LT(fs::file_size(Path("low.jpg")), fs::file_size(Path("high.jpg")));
    const uint32_t colour = Pixel(Load("high.jpg"), 32, 16);
    EXPECT_NEAR(int(colour >> 16), 128, 6);
    EXPECT_NEAR(int(colour >> 8 & 0xFF), 64, 6);
    for (const std::vector<std::string>& args : {std::vector<std::string>{Path("in.bmp"), "-o", Path("a.png"), "--quality", "50"},
                                                 {Path("in.bmp"), "-o", Path("a.jpg"), "--quality", "0"},
                                                 {Path("in.bmp"), "-o", Path("a.jpg"), "--quality", "101"}}) {
        EXPECT_EQ(Vimo(args).status, 2) << args[4];
    }

    std::string whole = ReadFile(Path("high.jpg"));
    whole.resize(whole.size() / 2);
    WriteBytes(Path("cut.jpg"), Bytes(whole.begin(), whole.end()));
    const Finished cut = Vimo({Path("cut.jpg"), "-o", Path("cut.png")});
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(cut.err.rfind("vimo: " + Path("cut.jpg") + ": JPEG file is corrupt or truncated", 0), 0u) << cut.err;
    EXPECT_FALSE(fs::exists(Path("cut.png")));

    // A mask cannot go into a JPEG: said, and the picture saved without it.
    WriteRgbaPng(Path("alpha.png"), 1, 1, {1, 2, 3, 0});
    const Finished masked = Vimo({Path("alpha.png"), "-o", Path("alpha.jpg")});
    EXPECT_EQ(masked.status, 0);
    EXPECT_NE(masked.err.find("JPEG holds no transparency"), std::string::npos) << masked.err;
}

// - reads standard input and writes standard output (PNG, or the format named before :-).
TEST_F(VimoUseTest, StandardInputAndOutput) {
    SavePicture("in.bmp", 3, 2, 24, kUniform);
    const Finished png = Vimo({"-", "Vimo_FlipRotate(false, false, 1)", "-o", "-"}, VIMO_TOOL, Path("in.bmp"));
    ASSERT_EQ(png.status, 0) << png.err;
    ASSERT_GT(png.out.size(), 8u);
    EXPECT_EQ(png.out.substr(1, 3), "PNG");
    WriteBytes(Path("piped.png"), Bytes(png.out.begin(), png.out.end()));
    const std::vector<uint8_t> turned = Load("piped.png");
    EXPECT_EQ(turned[4], 2);  // 2 x 3 after a quarter turn
    EXPECT_EQ(Pixel(turned, 1, 2), 0x0AF5C8u);
    const Finished bmp = Vimo({"-", "-o", "bmp:-"}, VIMO_TOOL, Path("in.bmp"));
    ASSERT_EQ(bmp.status, 0) << bmp.err;
    EXPECT_EQ(bmp.out, ReadFile(Path("in.bmp")));
    const Finished empty = Vimo({"-", "-o", Path("out.png")});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "vimo: standard input: the file is empty\n");
    // On a terminal nobody types a picture: refused rather than waited for.
    int master = -1, terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const Finished typed = Vimo({"-", "-o", Path("out.png")}, VIMO_TOOL, ttyname(terminal));
    close(terminal);
    close(master);
    EXPECT_EQ(typed.status, 2);
    EXPECT_EQ(typed.err, "vimo: -: standard input is a terminal; pipe a picture in or name a file\n");
}

// Usage errors are one line and a pointer to the help; a second input, a property written as a
// call and an input with nothing to do are each said as such.
TEST_F(VimoUseTest, MessagesSayWhatIsWrong) {
    SavePicture("in.bmp", 2, 2, 24, kUniform);
    SavePicture("other.bmp", 2, 2, 24, kUniform);
    const std::string in = Path("in.bmp");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--frobnicate", in}, "vimo: unknown option --frobnicate\nsee 'vimo --help'\n"},
        {{in}, "vimo: nothing to do: give a CALL, or -o OUTPUT to convert " + in + "\nsee 'vimo --help'\n"},
        {{in, "-o"}, "vimo: -o needs a value\nsee 'vimo --help'\n"},
        {{in, "Vimo_Stretch(4, 4)"}, "vimo: a call returns a picture: name the output with -o\nsee 'vimo --help'\n"},
        {{in, Path("other.bmp"), "-o", Path("out.png")},
         "vimo: " + Path("other.bmp") + ": a second input; vimo reads one picture (a call takes another as @" +
             Path("other.bmp") + ")\n"},
        {{in, "more.png"}, "vimo: more.png: a second input; vimo reads one picture (a call takes another as @more.png)\n"},
        {{in, "Vimo_BitDepth()"}, "vimo: Vimo_BitDepth(): Vimo_BitDepth is a property: write it without parentheses, as "
                                  "Vimo_BitDepth\n"},
        {{Path("none.bmp"), "-o", Path("out.png")}, "vimo: cannot open " + Path("none.bmp") + ": no such file\n"},
        {{"--help", "Vimo_Nothing"}, "vimo: no call Vimo_Nothing (vimo --list shows the registered ones, vimo --help "
                                     "all explains them)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Finished run = Vimo(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // A call is not needed to convert.
    const Finished convert = Vimo({in, "-o", Path("out.png")});
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(Pixel(Load("out.png"), 1, 1), 0x0AF5C8u);
    const Finished version = Vimo({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("vimo ", 0), 0u);
}

// --list PATTERN keeps the declarations containing it, in any case; --capture with calls that
// make no picture needs no output.
TEST_F(VimoUseTest, ListFiltersAndCaptureMeasuresWithoutOutput) {
    const Finished list = Vimo({"--list", "SHEARvert"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 4);
    EXPECT_EQ(list.out.rfind("picture.Vimo_ShearVertical(", 0), 0u) << list.out;
    const Finished capture = Vimo({"--capture", "rect(0, 0, 3, 3)", "Vimo_BitDepth", "Vimo_GetAverageRGB(nil, ?, ?, ?)"});
    EXPECT_EQ(capture.status, 0) << capture.err;
    EXPECT_EQ(capture.out.rfind("result = 24\nred = ", 0), 0u) << capture.out;
}

// Every call the plug-in registers has its entry, which --help prints with the call's
// declarations; the README's reference is `vimo --help all` as it stands.
TEST_F(VimoUseTest, HelpExplainsEveryCallAndTheReadmeHoldsIt) {
    const Finished list = Vimo({"--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::set<std::string> names;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        // picture.NAME(...), screen.NAME(...) and the global NAME(...); not the classes' own.
        const size_t dot = line.find('.'), open = line.find_first_of(" (");
        const std::string owner = dot < open ? line.substr(0, dot) : "";
        if (owner == "picture" || owner == "screen" || (owner.empty() && line.rfind("class ", 0) != 0)) {
            names.insert(line.substr(owner.empty() ? 0 : dot + 1, open - (owner.empty() ? 0 : dot + 1)));
        }
    }
    ASSERT_GT(names.size(), 30u);
    for (const std::string& name : names) EXPECT_NE(vimo::FindCallHelp(name), nullptr) << name;

    const Finished flip = Vimo({"--help", "vimo_fliprotate"});
    ASSERT_EQ(flip.status, 0) << flip.err;
    EXPECT_NE(flip.out.find("    picture.Vimo_FlipRotate(flip_h as boolean, flip_v as boolean, rotation as integer) as picture\n"),
              std::string::npos) << flip.out;
    EXPECT_NE(flip.out.find("quarter turns clockwise"), std::string::npos);
    EXPECT_NE(flip.out.find("Errors: 22"), std::string::npos);

    const Finished all = Vimo({"--help", "all"});
    ASSERT_EQ(all.status, 0) << all.err;
    const std::string readme = ReadFile(VIMO_README);
    const std::string begin = "<!-- vimo --help all -->\n", end = "<!-- end of vimo --help all -->\n";
    const size_t from = readme.find(begin), to = readme.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), all.out)
        << "run scripts/vimo_reference.sh to bring the README up to date";
}

// Progress shows on a terminal once a call has run a second, and is cleared; on a pipe it never
// shows. The call is stood in for by a wait, in a child with its standard error redirected.
TEST(VimoProgressTest, ShowsOnATerminalOnly) {
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        int reader = -1, writer = -1;
        if (terminal) {
            ASSERT_EQ(openpty(&reader, &writer, nullptr, nullptr, nullptr), 0);
        } else {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            reader = ends[0];
            writer = ends[1];
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(writer, STDERR_FILENO);
            vimo::Progress progress(3);
            progress.begin(1, "Vimo_Stretch(9000, 9000)");
            timespec wait = {1, 300000000};
            while (nanosleep(&wait, &wait) != 0) {
            }
            progress.end();
            _exit(0);
        }
        close(writer);
        int status = 0;
        waitpid(child, &status, 0);
        std::string shown;
        char buffer[512];
        pollfd ready = {reader, POLLIN, 0};
        while (poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN) != 0) {
            const ssize_t got = read(reader, buffer, sizeof buffer);
            if (got <= 0) break;
            shown.append(buffer, size_t(got));
        }
        close(reader);
        EXPECT_EQ(shown, terminal ? "\rvimo: call 2 of 3, Vimo_Stretch(9000, 9000): 1 s\r\033[K" : "");
    }
}

}  // namespace
