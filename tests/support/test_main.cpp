// The GoogleTest main of every suite: loads nothing, and fails each test that leaves host
// objects, strings, picture locks, handles, GDI objects, windows or controls behind.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// Runs before the result printer, so a leak shows in the test's own verdict.
class LeakListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { before_ = rt::test::LiveCounts::now(); }

    void OnTestEnd(const testing::TestInfo&) override {
        const std::string growth = rt::test::LiveCounts::now().growthSince(before_);
        if (!growth.empty()) {
            ADD_FAILURE() << "left behind: " << growth;
        }
    }

private:
    rt::test::LiveCounts before_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    rt::Host::get();  // the host's routines exist before any test counts
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new LeakListener);
    if (printer != nullptr) {
        listeners.Append(printer);
    }
    return RUN_ALL_TESTS();
}
