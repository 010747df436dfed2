// The hosted grid of the interaction suite: its events logged, its properties and methods
// reached through the host's calls, its window's pixels read back.
#include "tests/grid/interaction/grid_fixture.h"

#include "platform/extensions.h"
#include "tests/support/test_support.h"

namespace gridtest {

using rt::Value;

// Turns grid positions into mouse points and runs a Tabulon whose event handlers write to a log.
// SetUp loads the plug-in and fixes the clock, and MakeGrid must come before any helper that uses
// the grid. From then on input goes to the control, its events collect in events_ until TakeEvents
// drains them, and the property and method helpers report a failed host call as a test failure
// without stopping the test. Points ignore scrolling: CellPoint(1, 1) is (10 + 25, 20 + 16 + 8) =
// (35, 44) whichever cell is shown there.
Point CellPoint(int32_t col, int32_t row) {
    return {kLeft + kColumnWidth * (col - 1) + kColumnWidth / 2,
            kTop + kHeaderHeight + kRowHeight * (row - 1) + kRowHeight / 2};
}

// The 8 is half the header's height of 16: HeaderPoint(2) is (10 + 50 + 25, 20 + 8) = (85, 28).
Point HeaderPoint(int32_t col) { return {kLeft + kColumnWidth * (col - 1) + kColumnWidth / 2, kTop + 8}; }

// Lies 8 pixels in from the grid's right edge, at (302, 28).
Point CornerPoint() { return {kLeft + kWidth - 8, kTop + 8}; }

void GridInteraction::SetUp() {
    host_ = &rt::Host::get();
    std::string error;
    ASSERT_TRUE(host_->load(TABULON_PLUGIN, &error)) << error;
    host_->setVersion(5.5);
    PlatformSetVisualStyles(TRUE);
    // With the tick count set by hand, the time between two clicks depends on the test and not on
    // the machine's speed.
    PlatformSetTickCount(1000000);
    PlatformSetDoubleClickTime(500);
}

void GridInteraction::TearDown() {
    // The grid goes while the log still exists, since its handlers write to events_. Left to the
    // destructor, events_ would be destroyed first, being declared after grid_.
    grid_.reset();
    PlatformUseRealTicks();
}

// Layout properties are set before the control opens. A second call in the same test replaces the
// grid, but the answers and cancel flags of the handlers keep their values.
void GridInteraction::MakeGrid(int32_t cols, int32_t rows, const std::function<void()>& before) {
    // Every event of the control, with the number of arguments after the instance and whether
    // it answers a Boolean.
    struct EventShape {
        const char* name;
        bool answers;
    };
    const EventShape shapes[] = {
        {"SelectionChanged", false}, {"ColumnHeaderClick", false}, {"CornerBtnClick", false},
        {"RenderCornerBtn", false},  {"MouseDown", true},          {"MouseUp", false},
        {"OnEditCell", false},       {"CellDblClick", false},      {"OnVScoll", false},
        {"OnHScoll", false},         {"MouseDrag", true},          {"GotFocus", false},
        {"LostFocus", false},        {"KeyDown", true},            {"ControlCreated", false},
        {"MouseExit", false},        {"MouseMove", false},         {"CellAction", false},
        {"ControlResized", false},
    };
    rt::Control::Events events;
    for (const EventShape& shape : shapes) {
        const std::string name = shape.name;
        // The name is captured by value because the table of shapes is gone once MakeGrid returns,
        // while the handler lives as long as the control.
        events.emplace_back(name, [this, name](std::vector<Value>& args) {
            std::string line = name;
            // Argument 0 is the instance and is left out. A space comes before the first logged
            // argument and commas before the others, as in "KeyDown 40,40,0".
            for (size_t i = 1; i < args.size(); ++i) {
                line += (i == 1 ? " " : ",") + args[i].toString();
            }
            // Logged before the property is set below, so the log keeps the order in which events
            // arrived.
            events_.push_back(line);
            bool answer = false;
            bool cancels = false;
            if (name == "MouseDown") {
                answer = mouseDownResult_;
                cancels = mouseDownCancels_;
            } else if (name == "MouseDrag") {
                answer = mouseDragResult_;
                cancels = mouseDragCancels_;
            } else if (name == "KeyDown") {
                answer = keyDownResult_;
                cancels = keyDownCancels_;
            }
            if (cancels) {
                // Set from inside the handler, as BASIC code would do it, so the grid can see it
                // when the event returns.
                Set("CancelEventAction", Bool(true));
            }
            return name == "MouseDown" || name == "MouseDrag" || name == "KeyDown" ? Value::boolean(answer)
                                                                                    : Value::nil();
        });
    }
    grid_ = rt::Control::create("Tabulon", {kLeft, kTop, kWidth, kHeight}, kWindowLeft, kWindowTop, events);
    ASSERT_NE(grid_, nullptr);
    Set("Cols", Int(cols));
    Set("Rows", Int(rows));
    Set("DefaultColumnWidth", Int(kColumnWidth));
    Set("DefaultRowHeight", Int(kRowHeight));
    Set("HeaderHeight", Int(kHeaderHeight));
    // Runs after the standard layout is in place, so a test can override it here.
    if (before) {
        before();
    }
    grid_->open();
    grid_->paint();
    // Events raised while creating, opening and painting are thrown away, so a test starts with an
    // empty log.
    TakeEvents();
}

std::vector<std::string> GridInteraction::TakeEvents() {
    std::vector<std::string> taken;
    taken.swap(events_);
    return taken;
}

Value GridInteraction::Get(const std::string& property) {
    rt::CallResult result = host_->getProperty(grid_->value(), property);
    EXPECT_TRUE(result.ok) << property << ": " << result.error;
    return result.value;
}

void GridInteraction::Set(const std::string& property, const Value& value) {
    rt::CallResult result = host_->setProperty(grid_->value(), property, value);
    EXPECT_TRUE(result.ok) << property << ": " << result.error;
}

Value GridInteraction::Call(const std::string& method, std::vector<Value> args) {
    return CallOn(grid_->value(), method, std::move(args));
}

Value GridInteraction::CallOn(const Value& object, const std::string& method, std::vector<Value> args) {
    rt::CallResult result = host_->call(object, method, args);
    EXPECT_TRUE(result.ok) << method << ": " << result.error;
    return result.value;
}

void GridInteraction::AssignOn(const Value& object, const std::string& method, std::vector<Value> args,
                               const Value& value) {
    rt::CallResult result = host_->assign(object, method, args, value);
    EXPECT_TRUE(result.ok) << method << ": " << result.error;
}

Value GridInteraction::GetOn(const Value& object, const std::string& property) {
    rt::CallResult result = host_->getProperty(object, property);
    EXPECT_TRUE(result.ok) << property << ": " << result.error;
    return result.value;
}

void GridInteraction::SetOn(const Value& object, const std::string& property, const Value& value) {
    rt::CallResult result = host_->setProperty(object, property, value);
    EXPECT_TRUE(result.ok) << property << ": " << result.error;
}

// Start cell first, then end cell; a single selected cell therefore appears twice, as in {2, 3, 2,
// 3}.
Cells GridInteraction::Selection() {
    return {GetInt("SelectedCol"), GetInt("SelectedRow"), GetInt("SelectedColEnd"), GetInt("SelectedRowEnd")};
}

void GridInteraction::ClickAndRelease(Point p, int32_t modifiers) {
    // The release is sent only when the grid took the press.
    if (Click(p, modifiers)) {
        Release(p);
    }
}

uint32_t GridInteraction::Pixel(int32_t x, int32_t y) { return Pixels(x, y, x + 1, y + 1).front(); }

std::vector<uint32_t> GridInteraction::Pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint32_t> all = grid_->windowPixels(&width, &height);
    std::vector<uint32_t> part;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            // The rectangle must lie within the window: at() throws past the end of the buffer,
            // but an x beyond the width would land in the next row.
            part.push_back(all.at(static_cast<size_t>(y) * width + x));
        }
    }
    return part;
}

}  // namespace gridtest
