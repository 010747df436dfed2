// tabulon run as a process: every script in tests/tools/tabulon/ against its expected standard
// output (NAME.out), standard error (NAME.err) and the pixels of the pictures it saves
// (NAME.pixels); and the CSV viewer's pictures, refusals and exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/image_files.h"
#include "tests/tools/run_process.h"

namespace {

namespace fs = std::filesystem;
using tools_test::Finished;
using tools_test::ReadFile;

// A temporary folder of its own for each object, in which the tool runs, so relative names in
// arguments and scripts land there. It cannot be copied, because the destructor deletes the folder
// and a copy would delete it a second time.
class TabulonProcess {
public:
    TabulonProcess() {
        char pattern[] = "/tmp/tabulon-test-XXXXXX";
        // If no folder could be made, dir_ stays empty and the destructor removes nothing.
        if (mkdtemp(pattern) != nullptr) dir_ = pattern;
    }
    ~TabulonProcess() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    TabulonProcess(const TabulonProcess&) = delete;
    TabulonProcess& operator=(const TabulonProcess&) = delete;

    const fs::path& dir() const { return dir_; }
    Finished run(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {TABULON_TOOL};
        all.insert(all.end(), args.begin(), args.end());
        return tools_test::RunProcess(all, dir_);
    }
    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the tool is started. Binary mode and the string's own length keep CR, LF and NUL
        // bytes as given.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

private:
    fs::path dir_;
};

// The script names without .bas, gathered while gtest registers the tests, before any test body
// runs. They are sorted because a directory iterator promises no order.
std::vector<std::string> Scripts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TABULON_SCRIPTS)) {
        if (entry.path().extension() == ".bas") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// NAME.pixels: one check a line, "PICTURE X Y RRGGBB" (hex), for the pictures the script saved.
void CheckPixels(const fs::path& checks, const fs::path& dir) {
    std::ifstream in(checks);
    std::string line;
    // The count advances on skipped lines too, so a failure names the line as an editor shows it.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string picture;
        int32_t x = 0;
        int32_t y = 0;
        std::string colour;
        // A fatal assertion here leaves this function, so the checks after a malformed line, a
        // picture that cannot be loaded or a point outside it are not made.
        ASSERT_TRUE(fields >> picture >> x >> y >> colour) << checks << ":" << number;
        std::vector<uint8_t> dib;
        std::string error;
        ASSERT_TRUE(rt::LoadImageFile((dir / picture).string(), rt::LoadOptions{}, &dib, &error)) << error;
        uint32_t found = 0;
        ASSERT_TRUE(rt::DibPixel(dib, x, y, &found)) << picture << " " << x << ", " << y;
        char shown[8];
        // The comparison is of text, so the file must give six upper-case digits with leading
        // zeros: 0x00E0A0 matches 00E0A0 but not E0A0 or 00e0a0.
        std::snprintf(shown, sizeof shown, "%06X", found);
        EXPECT_EQ(shown, colour) << checks.filename() << ":" << number << ": " << picture << " at " << x << ", " << y;
    }
}

class Script : public ::testing::TestWithParam<std::string> {};

TEST_P(Script, PrintsAndSavesWhatItsFilesSay) {
    const fs::path base = fs::path(TABULON_SCRIPTS) / GetParam();
    TabulonProcess tabulon;
    ASSERT_FALSE(tabulon.dir().empty());
    const Finished ran = tabulon.run({"--script", base.string() + ".bas"});
    // The .err file is optional. Without it, or with an empty one, the script must print no error
    // and end with 0; with text in it, the same run must end with 2.
    const std::string expectedErr = fs::exists(base.string() + ".err") ? ReadFile(base.string() + ".err") : "";
    EXPECT_EQ(ran.out, ReadFile(base.string() + ".out"));
    EXPECT_EQ(ran.err, expectedErr);
    EXPECT_EQ(ran.status, expectedErr.empty() ? 0 : 2);
    if (fs::exists(base.string() + ".pixels")) CheckPixels(base.string() + ".pixels", tabulon.dir());
}

// Without this, a script folder with no .bas file would make gtest report the suite as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Script);
// The script's name becomes the end of the test's name, so gtest accepts only letters, digits and
// underscores in it, and no two may be equal.
INSTANTIATE_TEST_SUITE_P(Tabulon, Script, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A saved picture, read pixel by pixel. Both members use EXPECT because a fatal assertion needs a
// function returning void; after a failed load the test goes on with its failure recorded.
class Picture {
public:
    explicit Picture(const fs::path& path) {
        std::string error;
        EXPECT_TRUE(rt::LoadImageFile(path.string(), rt::LoadOptions{}, &dib_, &error)) << error;
    }
    uint32_t at(int32_t x, int32_t y) const {
        // Returned when the point is outside the picture. Its top byte is not zero, so it equals
        // none of the RRGGBB colours expected here.
        uint32_t colour = 0xDEADBEEF;
        EXPECT_TRUE(rt::DibPixel(dib_, x, y, &colour)) << x << ", " << y;
        return colour;
    }

private:
    std::vector<uint8_t> dib_;
};

// Adds to each channel on its own and clamps to 0..255, so nothing carries into a neighbour.
// 0xC83C28 with 70, 10, -60 gives 270, 70 and -20, clamped to 255, 70 and 0: 0xFF4600.
uint32_t Shifted(uint32_t colour, int red, int green, int blue) {
    auto channel = [](uint32_t value, int delta) { return uint32_t(std::clamp(int(value & 0xFF) + delta, 0, 255)); };
    return channel(colour >> 16, red) << 16 | channel(colour >> 8, green) << 8 | channel(colour, blue);
}

// The demo's scripts, run on the photo the demo makes: the sample's cells show their colours,
// picture, span and hidden row; the gallery's rows show the photo and the effects' results.
TEST(TabulonDemo, SampleAndGalleryShowWhatTheyName) {
    TabulonProcess tabulon;
    const fs::path demo = fs::path(TABULON_DEMO);
    // The photo has to exist first, as both scripts run in this folder and work on it.
    ASSERT_EQ(tools_test::RunProcess({"/usr/bin/env", "python3", (demo / "make_photo.py").string(), "photo.png"},
                                     tabulon.dir()).status, 0);
    for (const char* script : {"sample.bas", "gallery.bas"}) {
        const Finished ran = tabulon.run({"--script", (demo / script).string()});
        ASSERT_EQ(ran.status, 0) << script << ": " << ran.err;
    }
    const Picture photo(tabulon.dir() / "photo.png");
    const Picture sample(tabulon.dir() / "sample.png");
    EXPECT_EQ(sample.at(270, 60), 0xFFE080u) << "amber";
    EXPECT_EQ(sample.at(400, 60), 0x90E0A0u) << "green";
    EXPECT_EQ(sample.at(550, 60), 0xA0C0FFu) << "blue";
    EXPECT_EQ(sample.at(140, 71), 0xC00000u) << "the red border of 'all four'";
    // The grid line's colour is sampled from the picture and not written down, so the checks below
    // hold for whatever colour the lines have.
    const uint32_t line = sample.at(430, 238);
    EXPECT_NE(sample.at(430, 260), line) << "no column line inside the span of row 9";
    EXPECT_EQ(sample.at(430, 260), sample.at(500, 260));
    // Lines at 272 and 294 with none halfway, at 283, make row 11 one row of 22 pixels that begins
    // right at the end of row 9.
    EXPECT_EQ(sample.at(60, 272), line) << "row 11 starts where row 9 ends: row 10 is hidden";
    EXPECT_EQ(sample.at(60, 294), line);
    EXPECT_NE(sample.at(60, 283), line);
    // Steps of 9 and 11 sample 72 points of the 96 x 64 picture, drawn unscaled with its corner at
    // 133, 117.
    for (int32_t y = 0; y < 64; y += 9) {
        for (int32_t x = 0; x < 96; x += 11) {
            EXPECT_EQ(sample.at(133 + x, 117 + y), photo.at(x, y)) << "the sample's picture at " << x << ", " << y;
        }
    }
    const Picture gallery(tabulon.dir() / "gallery.png");
    // Maps a point of a result picture to the gallery: row 1 starts at 453, 29 and each row is 70
    // pixels further down, so row 9 starts at y = 29 + 560 = 589.
    auto result = [&](int row, int32_t x, int32_t y) { return gallery.at(453 + x, 29 + 70 * (row - 1) + y); };
    // Steps of 7 and 5 reach the last row and column, 63 and 95. FlipRotate is a half turn, so its
    // 0, 0 must show the photo's 95, 63.
    for (int32_t y = 0; y < 64; y += 7) {
        for (int32_t x = 0; x < 96; x += 5) {
            EXPECT_EQ(result(1, x, y), photo.at(x, y)) << "the photo at " << x << ", " << y;
            EXPECT_EQ(result(2, x, y), Shifted(photo.at(x, y), 70, 10, -60)) << "AdjustRGB at " << x << ", " << y;
            EXPECT_EQ(result(9, x, y), photo.at(95 - x, 63 - y)) << "FlipRotate at " << x << ", " << y;
        }
    }
}

// A file that is not CSV text gets one message naming its line, exit status 2 and no picture.
TEST(TabulonViewer, RefusesMalformedFilesNamingTheLine) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"a,b\n1,\"never closed\n2,3\n", "bad.csv: line 2: the quoted field that starts here is never closed"},
        {"name\r\nJos\xE9\r\n", "bad.csv: line 2: not UTF-8 text (byte 0xE9)"},
        {std::string("\x89PNG\r\n\x1A\n\0\0", 10), "bad.csv: line 1: not UTF-8 text (byte 0x89)"},
        {std::string("a,b\nc\0d\n", 8), "bad.csv: line 2: a NUL byte: this is not a text file"},
    };
    for (const Case& c : cases) {
        TabulonProcess tabulon;
        tabulon.write("bad.csv", c.bytes);
        const Finished ran = tabulon.run({"bad.csv", "--png", "out.png"});
        EXPECT_EQ(ran.status, 2) << c.message;
        EXPECT_EQ(ran.err, "tabulon: " + c.message + "\n");
        EXPECT_EQ(ran.out, "");
        EXPECT_FALSE(fs::exists(tabulon.dir() / "out.png")) << c.message;
    }
}

// --no-visual-styles: the header's top edge is the classic button highlight, where the visual
// style draws its own lighter grey; the rest of the script runs the same.
TEST(TabulonScript, NoVisualStylesDrawsTheClassicLook) {
    struct Case {
        std::vector<std::string> options;
        uint32_t headerTop;
    };
    const Case cases[] = {{{}, 0xFCFCFC}, {{"--no-visual-styles"}, 0xFFFFFF}};
    // The row count must be 3 in both looks; only the pixel at 20, 11 differs. The label is the
    // number of options: 0 with visual styles, 1 without.
    for (const Case& c : cases) {
        TabulonProcess tabulon;
        tabulon.write("look.bas", "grid.Cols = 3\npaint\nprint grid.RowsOnScreen\nsave look.png\n");
        std::vector<std::string> args = {"--script", "look.bas"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Finished ran = tabulon.run(args);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.out, "grid.RowsOnScreen = 3\n");
        EXPECT_EQ(Picture(tabulon.dir() / "look.png").at(20, 11), c.headerTop) << c.options.size();
    }
}

TEST(TabulonViewer, RefusesCommandLinesItCannotRun) {
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    };
    // Each case runs in a new, empty folder, so a.csv exists in none of them: a wrong command line
    // has to be refused before the file is looked for. 0x10 reads as width 0 and height 10, and 12
    // has no height.
    const Case cases[] = {
        {{}, "tabulon: name a CSV file or a --script"},
        {{"a.csv", "b.csv"}, "tabulon: one CSV file at a time"},
        {{"a.csv", "--size", "0x10"}, "tabulon: --size takes WIDTHxHEIGHT, each 1 to 16384, not 0x10"},
        {{"a.csv", "--size", "12"}, "tabulon: --size takes WIDTHxHEIGHT, each 1 to 16384, not 12"},
        {{"a.csv", "--png"}, "tabulon: --png needs a value"},
        {{"--frobnicate"}, "tabulon: unknown option --frobnicate"},
        {{"--script", "s.bas", "a.csv"}, "tabulon: --script runs without a CSV file or --png"},
        {{"--script", "missing.bas"}, "tabulon: cannot read the script missing.bas"},
        {{"missing.csv", "--png", "x.png"}, "tabulon: missing.csv: No such file or directory"},
        {{".", "--png", "x.png"}, "tabulon: .: is a folder, not a CSV file"},
    };
    for (const Case& c : cases) {
        TabulonProcess tabulon;
        const Finished ran = tabulon.run(c.args);
        EXPECT_EQ(ran.status, 2) << c.firstLine;
        // Just the first line is compared, so more text may follow it; when there is no line
        // break, substr takes everything.
        EXPECT_EQ(ran.err.substr(0, ran.err.find('\n')), c.firstLine);
        EXPECT_EQ(ran.out, "");
    }
    TabulonProcess tabulon;
    const Finished help = tabulon.run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can match only at the start, so this tests for a prefix. Help goes to
    // standard output with status 0, where the refusals leave that output empty.
    EXPECT_EQ(help.out.rfind("usage: tabulon FILE.csv", 0), 0u);
}

}  // namespace
