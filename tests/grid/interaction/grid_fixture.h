// A Tabulon hosted by the runtime as a BASIC program would use it: made with every event
// implemented and logged in order with its arguments, opened, painted, then driven by clicks,
// drags, releases, keys and focus in parent coordinates, with the clock in the test's hands.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/support/test_support.h"

namespace gridtest {

using rt::test::Bool;
using rt::test::Hex;
using rt::test::Int;
// Events as the fixture logs them, and a selection as (SelectedCol, SelectedRow, SelectedColEnd,
// SelectedRowEnd).
using Events = std::vector<std::string>;
using Cells = std::vector<int64_t>;

// The grid's place: at (10, 20) in a host window at (100, 50) on the desktop, 300 x 200, with
// columns 50 wide, rows 16 high and a header 16 high.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 20;
constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;
constexpr int32_t kWindowLeft = 100;
constexpr int32_t kWindowTop = 50;
constexpr int32_t kColumnWidth = 50;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kHeaderHeight = 16;

struct Point {
    int32_t x;
    int32_t y;
};

// The middle of a cell, of a header button and of the corner button, in parent coordinates
// (the first column and row on screen being 1).
Point CellPoint(int32_t col, int32_t row);
Point HeaderPoint(int32_t col);
Point CornerPoint();

class GridInteraction : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A grid of `cols` x `rows`, laid out and painted. `before` runs on it before it opens (to
    // set design-time properties).
    void MakeGrid(int32_t cols, int32_t rows, const std::function<void()>& before = {});

    // The events raised since the last call, one "Name a,b,..." each.
    std::vector<std::string> TakeEvents();

    rt::Value Get(const std::string& property);
    int64_t GetInt(const std::string& property) { return Get(property).integer; }
    void Set(const std::string& property, const rt::Value& value);
    rt::Value Call(const std::string& method, std::vector<rt::Value> args = {});
    // A method on a companion object: object.method(args), and object.method(args) = value.
    rt::Value CallOn(const rt::Value& object, const std::string& method, std::vector<rt::Value> args = {});
    void AssignOn(const rt::Value& object, const std::string& method, std::vector<rt::Value> args,
                  const rt::Value& value);
    rt::Value GetOn(const rt::Value& object, const std::string& property);
    void SetOn(const rt::Value& object, const std::string& property, const rt::Value& value);

    Cells Selection();

    bool Click(Point p, int32_t modifiers = 0) { return grid_->click(p.x, p.y, modifiers); }
    void Drag(Point p) { grid_->drag(p.x, p.y); }
    void Release(Point p) { grid_->mouseUp(p.x, p.y); }
    // A click and its release at the same point.
    void ClickAndRelease(Point p, int32_t modifiers = 0);

    // The window's pixel at a control point, 0x00RRGGBB.
    uint32_t Pixel(int32_t x, int32_t y);
    // The window's pixels of a control rectangle, row by row.
    std::vector<uint32_t> Pixels(int32_t left, int32_t top, int32_t right, int32_t bottom);

    rt::Host* host_ = nullptr;
    std::unique_ptr<rt::Control> grid_;
    std::vector<std::string> events_;
    // What the Boolean events answer, and whether their handlers set CancelEventAction.
    bool mouseDownResult_ = false;
    bool mouseDownCancels_ = false;
    bool mouseDragResult_ = false;
    bool mouseDragCancels_ = false;
    bool keyDownResult_ = false;
    bool keyDownCancels_ = false;
};

}  // namespace gridtest
