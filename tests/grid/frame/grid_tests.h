// What the grid frame's suites share: the host with the grid started in this process (its
// records and counts readable), Tabulon controls made as a program makes them, and short ways
// to read and set their properties and call their methods as BASIC does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/view/grid_state.h"
#include "runtime/runtime.h"

namespace gridtest {

// The host with the grid's classes and control registered once per process.
rt::Host& GridHost();
// The registrations and class-reference fetches the start-up made, in order: "class Name",
// "type Name", "control Name".
const std::vector<std::string>& StartUpCalls();

class GridTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Tabulon at (10, 20), 200 x 120, in a host window of its own; `events` implemented first.
    std::unique_ptr<rt::Control> MakeGrid(const rt::Control::Events& events = {});
    // Opens the grid, which makes its data set (until then it has none).
    void GiveData(rt::Control& grid);
    tabulon::GridState* State(const rt::Control& grid) const;

    rt::Value Get(const rt::Value& object, const std::string& property);
    void Set(const rt::Value& object, const std::string& property, const rt::Value& value);
    rt::Value Call(const rt::Value& object, const std::string& method, std::vector<rt::Value> args = {});
    // object.method(args) = value.
    void Assign(const rt::Value& object, const std::string& method, std::vector<rt::Value> args,
                const rt::Value& value);
    // A new instance of a companion class with its constructor method called on `args` (none:
    // made without a constructor).
    rt::Value New(const std::string& className, std::vector<rt::Value> args = {});

    rt::Host* host_ = nullptr;

private:
    size_t gridObjects_ = 0;
};

}  // namespace gridtest
