// The script runner against the runtime's probe control, which logs every behaviour callback
// with its arguments: each user action reaches the callback it names with its Integers, events
// print when raised and answer as `on` says, and errors name their line and let the rest run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "runtime/image_files.h"
#include "tests/support/test_support.h"
#include "tools/tabulon/hosting.h"
#include "tools/tabulon/script.h"

namespace {

// What one run left behind. The status starts at -1, which no test expects, so it cannot pass for
// the 0 of a clean run or the 2 of a run with errors.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// The probe is loaded once for the suite and shared by its tests; PrepareSystem runs before that
// load and again before each test.
class ScriptRunner : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tabulon_tool::PrepareSystem(true);
        std::string error;
        ASSERT_TRUE(rt::Host::get().load(CONTROL_TEST_PLUGIN, &error)) << error;
    }
    void SetUp() override { tabulon_tool::PrepareSystem(true); }

    // Runs the script inside this process, from a string and into strings. "Probe" is the name the
    // error messages then give the control.
    static Ran Run(const std::string& script, tabulon_tool::ScriptFiles files = tabulon_tool::ScriptFiles::Open) {
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        Ran ran;
        ran.status = tabulon_tool::RunScript(in, out, err, "Probe", files);
        ran.out = out.str();
        ran.err = err.str();
        return ran;
    }
};

TEST_F(ScriptRunner, ActionsReachTheirCallbacksWithTheirIntegers) {
    // Names after `on` match in any case, and events print in the control's own spelling: "on
    // opened" gives Opened. The assignment to skipped reads away what the first paint logged, so
    // the final print starts at the click. wheel 0 must leave neither an event nor a log line.
    const Ran ran = Run(
        "' the probe logs each callback; reading the log empties it\n"
        "// comments of three kinds and blank lines are skipped\n"
        "# so is this\n"
        "\n"
        "on MouseDown return true\n"
        "on opened\n"
        "ON KEYDOWN\n"
        "on Scrolled\n"
        "paint\n"
        "skipped = ProbeLog()\n"
        "click 20, 30, &h200\n"
        "drag -21, 31\n"
        "release 22, 32\n"
        "move 5, 6\n"
        "exit\n"
        "key 65, &h41\n"
        "key 13, 13, &h100\n"
        "wheel 3\n"
        "wheel 0\n"
        "wheel -1\n"
        "focus\n"
        "blur\n"
        "bounds 20, 30, 120, 90\n"
        "paint\n"
        "print ProbeLog()\n");
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
    // Events come first because they print as they are raised, while the log waits for the last
    // line. &h200 arrives as 512. Bounds are left, top, right, bottom: 20, 30, 120, 90 redraws 120
    // - 20 by 90 - 30, so 100x60.
    EXPECT_EQ(ran.out,
              "event Opened()\n"
              "event MouseDown(20, 30, 512)\n"
              "event KeyDown(65, 65)\n"
              "event KeyDown(13, 13)\n"
              "event Scrolled(3)\n"
              "event Scrolled(-1)\n"
              "ProbeLog() = click 20,30 m512\n"
              "drag -21,31\n"
              "up 22,32\n"
              "move 5,6\n"
              "exit\n"
              "key 65 65 m0\n"
              "key 13 13 m256\n"
              "wheel 210,160 d3\n"
              "wheel 210,160 d-1\n"
              "gained focus 1\n"
              "lost focus 0\n"
              "state 8\n"
              "redraw 100x60\n"
              "\n");
}

// Only paint opens and paints; the tick count moves by wait alone; save writes the host window
// as painted, which follows the control's bounds.
TEST_F(ScriptRunner, PaintWaitAndSave) {
    char pattern[] = "/tmp/tabulon-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    // The space in the second name checks that save takes the whole rest of its line as the path.
    const std::string before = (dir / "before.png").string(), after = (dir / "after moving.png").string();
    const DWORD start = GetTickCount();
    // The first print finds an empty log, since reading it does not open the control; two paints
    // then log one open and two redraws. The last save overwrites the one made between bounds and
    // paint, so the picture read below is the repainted one.
    const Ran ran = Run(
        "x = ProbeLog()\n"
        "print ProbeLog()\n"
        "save " + before + "\n"
        "paint\n"
        "paint\n"
        "print ProbeLog()\n"
        "wait 250\n"
        "wait 0\n"
        "bounds 30, 20, 80, 60\n"
        "save " + after + "\n"
        "paint\n"
        "save " + after + "\n");
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, "ProbeLog() = \nProbeLog() = open\nredraw 400x300\nredraw 400x300\n\n");
    // Exactly 250, not at least 250: painting and saving must add nothing to the tick count,
    // however long they really take.
    EXPECT_EQ(GetTickCount() - start, 250u);

    std::vector<uint8_t> dib;
    std::string error;
    ASSERT_TRUE(rt::LoadImageFile(before, rt::LoadOptions{}, &dib, &error)) << error;
    uint32_t colour = 0;
    ASSERT_TRUE(rt::DibPixel(dib, 15, 15, &colour));
    EXPECT_NE(colour, 0xFF0000u) << "nothing painted before the first paint";
    ASSERT_TRUE(rt::LoadImageFile(after, rt::LoadOptions{}, &dib, &error)) << error;
    // DibPixel returns false outside the picture, which is how its size is measured. The window
    // keeps the left and top margins on the far sides too: 80 + 30 = 110 wide and 60 + 20 = 80
    // high, so 109, 79 is the last pixel.
    EXPECT_FALSE(rt::DibPixel(dib, 110, 0, &colour)) << "the host window is 30 + 80 wide";
    EXPECT_TRUE(rt::DibPixel(dib, 109, 79, &colour));
    EXPECT_FALSE(rt::DibPixel(dib, 0, 80, &colour));
    // The probe paints itself red. Left and top belong to the control, right and bottom do not:
    // red runs from 30, 20 to 79, 59, and the pixels just past an edge are not red.
    for (const auto& [x, y, red] : {std::tuple{30, 20, true}, {79, 59, true}, {29, 20, false}, {80, 59, false},
                                   {30, 60, false}, {15, 15, false}}) {
        ASSERT_TRUE(rt::DibPixel(dib, x, y, &colour));
        EXPECT_EQ(colour == 0xFF0000u, red) << x << ", " << y;
    }
    std::filesystem::remove_all(dir);
}

// A script run with files closed (the fuzz target's) neither writes nor reads one: save and
// @path fail on their lines, and the rest runs.
TEST_F(ScriptRunner, FilesClosedRefuseSaveAndPicturePaths) {
    char pattern[] = "/tmp/tabulon-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string saved = (dir / "saved.png").string();
    // The open run shows that save works here and leaves a real picture, so the closed run's @path
    // is refused for its mode and not for a missing file.
    const Ran open = Run("save " + saved + "\n");
    ASSERT_EQ(open.err, "");
    ASSERT_TRUE(std::filesystem::exists(saved));
    const std::string unsaved = (dir / "unsaved.png").string();
    const Ran closed = Run("save " + unsaved + "\np = @" + saved + "\nprint 1\n", tabulon_tool::ScriptFiles::Closed);
    EXPECT_EQ(closed.status, 2);
    EXPECT_EQ(closed.out, "1 = 1\n");
    EXPECT_EQ(closed.err,
              "error: line 1: save writes no file in this run\n"
              "error: line 2: column 5: no picture file is read in this run\n");
    EXPECT_FALSE(std::filesystem::exists(unsaved));
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRunner, ErrorsNameTheirLineAndTheScriptGoesOn) {
    const Ran ran = Run(
        "frobnicate\n"
        "click 1\n"
        "click \"a\", 2\n"
        "click 1, 2, 3, 4\n"
        "key 1, 99999999999\n"
        "on Nowhere\n"
        "on MouseUp return true\n"
        "on MouseUp frequently\n"
        "print\n"
        "print nope.value\n"
        "wait -1\n"
        "grid = 3\n"
        "save\n"
        "x = 1 +\n"
        "paint\n"
        "on GotFocus\n"
        "print grid.Nothing\n"
        "print 7\n");
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "7 = 7\n");
    // Columns count from 1 over the whole line, command word included: in "print grid.Nothing" the
    // property starts at column 12.
    EXPECT_EQ(ran.err,
              "error: line 1: column 1: unknown name frobnicate\n"
              "error: line 2: expected click X, Y[, MODIFIERS]\n"
              "error: line 3: click takes Integers: click X, Y[, MODIFIERS]\n"
              "error: line 4: expected click X, Y[, MODIFIERS]\n"
              "error: line 5: key takes Integers: key CHARCODE, KEYCODE[, MODIFIERS]\n"
              "error: line 6: Probe has no event Nowhere\n"
              "error: line 7: MouseUp returns nothing: 'return true' does not apply\n"
              "error: line 8: unexpected 'frequently': on EVENT [return true] [cancel]\n"
              "error: line 9: print needs an expression\n"
              "error: line 10: column 7: unknown name nope\n"
              "error: line 11: wait takes a time of 0 or more milliseconds\n"
              "error: line 12: column 1: grid is the control and cannot be assigned\n"
              "error: line 13: expected save PATH\n"
              "error: line 14: column 7: unexpected '+'\n"
              "error: line 16: on GotFocus comes too late: the control fetched its handlers at the first paint\n"
              "error: line 17: column 12: unknown property Nothing of Probe\n");
}

}  // namespace
