// The view's callbacks driven through the runtime as a program runs a Tabulon: open, the first
// paint with its bars and ControlCreated, state changes, the wheel, close; everything made is
// given back, and the theme handles are shared by every open grid.
#include "grid/frame/callbacks.h"
#include "grid/frame/startup.h"
#include "grid/frame/windows_routines.h"
#include "grid/model/system_values.h"
#include "grid/view/grid_state.h"
#include "grid/view/scrollbar.h"
#include "platform/extensions.h"
#include "tests/grid/model/model_tests.h"
#include "tests/support/test_support.h"

namespace {

using namespace tabulon;

// Drives a Tabulon control through the host runtime and checks the grid state behind it at each
// stage. The calls follow a fixed path: the control is created, opened, painted, changed and
// closed. Opening makes the matrix, while the scroll bars exist only from the first paint on. The
// fixture sets one host version and platform before each test and compares counts of live objects
// afterwards, so a test that keeps anything fails in TearDown.
class Lifecycle : public gridtest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The static initialiser runs StartUp once per process, however many tests use the
        // fixture.
        static const bool started = [] {
            StartUp();
            return true;
        }();
        (void)started;
        rt::Host::get().setVersion(5.5);
        PlatformSetWindowsVersion(5, 1, 2600, TRUE);
        PlatformSetVisualStyles(TRUE);
        // Runs after the version and visual styles are set, so the routines are loaded under this
        // test's platform.
        LoadWindowsRoutines();
        // Taken last, so whatever start-up and loading create belongs to the baseline and is not
        // reported as growth.
        before_ = rt::test::LiveCounts::now();
    }
    void TearDown() override {
        rt::Host::get().setVersion(5.5);
        PlatformSetHeaderThemeFails(FALSE);
        // Loads the routines again because a test may have lost them through a failing header
        // theme, and they are shared by the whole process.
        LoadWindowsRoutines();
        EXPECT_EQ(rt::test::LiveCounts::now().growthSince(before_), "");
        ModelTest::TearDown();
    }
    std::unique_ptr<rt::Control> MakeGrid(const rt::Control::Events& events = {}) {
        auto control = rt::Control::create("Tabulon", {10, 20, 215, 150}, 0, 0, events);
        EXPECT_NE(control, nullptr);
        return control;
    }
    static GridState* State(const rt::Control& control) { return GridOf(control.instance()); }

    rt::test::LiveCounts before_;
};

TEST_F(Lifecycle, OpenPaintScrollAndCloseGiveEverythingBack) {
    int created = 0;
    int resized = 0;
    auto control = MakeGrid({{"ControlCreated", [&](std::vector<rt::Value>&) { ++created; return rt::Value::nil(); }},
                             {"ControlResized", [&](std::vector<rt::Value>&) { ++resized; return rt::Value::nil(); }}});
    control->open();
    GridState* grid = State(*control);
    ASSERT_NE(grid->matrix, nullptr);
    // Opening alone makes no bars; they come with the first paint.
    EXPECT_EQ(grid->hBar, nullptr);
    EXPECT_FALSE(grid->opened);
    control->paint();
    EXPECT_TRUE(grid->opened);
    ASSERT_NE(grid->vBar, nullptr);
    EXPECT_EQ(grid->hwnd, control->window());
    // The control is 215 wide and the vertical bar takes 16, which leaves 199.
    EXPECT_EQ(grid->areaWidth, 199);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(resized, 1);
    // Three columns of (199 + 1) / 3: column 1's right line at x 66, row 1's bottom at y 32.
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint32_t> pixels = control->windowPixels(&width, &height);
    ASSERT_EQ(width, 215);
    // Pixels are stored row by row, so point (x, y) is at y * width + x; this one is (66, 20), on
    // column 1's right line.
    EXPECT_EQ(pixels[20 * width + 66], 0x808080u);
    EXPECT_EQ(pixels[32 * width + 10], 0x808080u);
    EXPECT_EQ(pixels[20 * width + 10], 0xFFFFFFu);
    control->paint();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(resized, 1);  // later paints do not lay out at run time

    rt::Host::get().setProperty(control->value(), "Rows", rt::Value::integerValue(100));
    control->paint();
    // The range depends on the rows painted, so the paint must come first. With 8 of 100 rows
    // painted, the maximum would be 100 - 8 + 2 = 94.
    EXPECT_EQ(grid->vBar->Max(), 100 - grid->visibleRowCount + 2);
    PlatformSendScroll(grid->hwnd, TRUE, SB_PAGEDOWN, 0);
    // A page is ten rows, from row 1 to row 11; the notch below adds one more.
    EXPECT_EQ(grid->VScrollValue, 11);
    control->wheel(5, 5, 1);
    EXPECT_EQ(grid->VScrollValue, 12);
    control->close();
    // The state is still read after close, so the control is destroyed only after these checks.
    EXPECT_FALSE(grid->opened);
    EXPECT_EQ(grid->matrix, nullptr);
    EXPECT_EQ(grid->vBar, nullptr);
    control.reset();
}

// One notch is one row, by the wheel callback (5.5 and later) and by WM_MOUSEWHEEL (before).
TEST_F(Lifecycle, EachWheelNotchScrollsOneRow) {
    for (double version : {5.5, 5.0}) {
        // Set before the control is made, so its whole life runs under this version.
        rt::Host::get().setVersion(version);
        auto control = MakeGrid();
        control->open();
        rt::Host::get().setProperty(control->value(), "Rows", rt::Value::integerValue(50));
        control->paint();
        GridState* grid = State(*control);
        // A positive count moves down, opposite in sign to WM_MOUSEWHEEL. From row 1 the steps
        // give 1 + 1 = 2, 2 + 3 = 5 and 5 - 2 = 3.
        control->wheel(5, 5, 1);
        EXPECT_EQ(grid->VScrollValue, 2) << version;
        control->wheel(5, 5, 3);
        EXPECT_EQ(grid->VScrollValue, 5) << version;
        control->wheel(5, 5, -2);
        EXPECT_EQ(grid->VScrollValue, 3) << version;
        // Calling the callback directly scrolls under both versions, 3 + 1 = 4.
        EXPECT_TRUE(GridMouseWheel(control->instance(), 0, 0, 1));
        EXPECT_EQ(grid->VScrollValue, 4) << version;
        control->close();
    }
}

TEST_F(Lifecycle, ScrollValuesSetFromBasicAreClampedOnceTheGridIsPainted) {
    int scrolled = 0;
    auto control = MakeGrid({{"OnVScoll", [&](std::vector<rt::Value>&) { ++scrolled; return rt::Value::nil(); }}});
    control->open();
    rt::Host& host = rt::Host::get();
    host.setProperty(control->value(), "Rows", rt::Value::integerValue(100));
    host.setProperty(control->value(), "VScrollValue", rt::Value::integerValue(30));
    EXPECT_EQ(host.getProperty(control->value(), "VScrollValue").value.integer, 1);  // before the first paint
    control->paint();
    // Read after the paint, since there is no bar before it.
    const int64_t maximum = State(*control)->vBar->Max();
    struct Case {
        int64_t value, expected;
    };
    for (const Case& c : {Case{30, 30}, Case{0, 1}, Case{10000, maximum}}) {
        host.setProperty(control->value(), "VScrollValue", rt::Value::integerValue(c.value));
        EXPECT_EQ(host.getProperty(control->value(), "VScrollValue").value.integer, c.expected) << c.value;
    }
    // The bar moves from 1 to 30, to 1 and to the maximum, one event each; the value set before
    // the paint raised none.
    EXPECT_EQ(scrolled, 3);
    control->close();
}

TEST_F(Lifecycle, StateChangesReachTheBarsAndTheLayout) {
    auto control = MakeGrid();
    control->open();
    control->paint();
    GridState* grid = State(*control);
    control->setEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(grid->vBar->hwnd));
    EXPECT_FALSE(IsWindowEnabled(grid->hBar->hwnd));
    control->setEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(grid->hBar->hwnd));
    control->setTabPanelVisible(false);
    EXPECT_FALSE(grid->vBar->shown);
    EXPECT_FALSE(grid->hBar->shown);
    control->setTabPanelVisible(true);
    EXPECT_TRUE(grid->vBar->shown);
    control->setBounds({10, 20, 300, 150});
    // The new width 300 less the bar's 16 gives 284, which is also where the bar starts.
    EXPECT_EQ(grid->areaWidth, 284);
    EXPECT_EQ(grid->vBar->bounds.left, 284);
    control->close();
}

TEST_F(Lifecycle, OpenGridsShareTheThemesAndTheLastCloseClosesThem) {
    // Later counts are compared with this one, so themes already open do not matter.
    const size_t themes = PlatformLiveThemes();
    auto a = MakeGrid();
    auto b = MakeGrid();
    a->open();
    // The first open takes three theme handles; the second below must add none and keep the same
    // header handle.
    EXPECT_EQ(PlatformLiveThemes(), themes + 3);
    EXPECT_TRUE(System().visualStyles);
    const HTHEME header = System().headerTheme;
    b->open();
    EXPECT_EQ(PlatformLiveThemes(), themes + 3);
    EXPECT_EQ(System().headerTheme, header);
    a->close();
    EXPECT_EQ(PlatformLiveThemes(), themes + 3);
    // Grid b paints after a has closed, so the shared handles must outlast the grid that opened
    // them.
    b->paint();
    b->close();
    EXPECT_EQ(PlatformLiveThemes(), themes);
    EXPECT_EQ(System().headerTheme, nullptr);
}

TEST_F(Lifecycle, WithoutTheHeaderThemeTheClassicLookStays) {
    // Must precede open, which is when the header theme is tried; its failure also clears the
    // drawing routine, not just the visual styles flag.
    PlatformSetHeaderThemeFails(TRUE);
    auto control = MakeGrid();
    control->open();
    EXPECT_FALSE(System().visualStyles);
    EXPECT_EQ(System().drawThemeBackground, nullptr);
    control->close();
    PlatformSetHeaderThemeFails(FALSE);
    control->open();  // the routines stay absent for the rest of the process
    EXPECT_FALSE(System().visualStyles);
    control->close();
}

}  // namespace
