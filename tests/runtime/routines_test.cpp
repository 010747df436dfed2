// The served routine table: every routine of the host routine list resolves under its name, and
// each one's edge answers as the routine's failure does when its work throws.
#include <gtest/gtest.h>

#include <string>

#include "runtime/runtime.h"
#include "runtime/routines.h"

namespace rt {
namespace {

// Calls the routine with value-initialised arguments while the throw switch is on: an exception
// that got past the edge would end the test; the answer must be the value-initialised result.
template <typename Result, typename... Args>
void CallWhileThrowing(const char* name, Result (*routine)(Args...)) {
    ASSERT_NE(routine, nullptr) << name;
    const size_t throwsBefore = ServedRoutineThrows();
    ThrowInServedRoutines(true);
    if constexpr (std::is_void_v<Result>) {
        routine(Args()...);
    } else {
        const Result answer = routine(Args()...);
        EXPECT_EQ(answer, Result()) << name;
    }
    ThrowInServedRoutines(false);
    EXPECT_EQ(ServedRoutineThrows(), throwsBefore + 1) << name << " did not run its work behind the edge";
}

TEST(ServedRoutines, EachStopsAnExceptionAtItsEdgeAndAnswersFailure) {
    Host::get();
#define VIMO_CALL_WHILE_THROWING(name, signature) CallWhileThrowing(#name, VIMO_SERVED_ROUTINE(name));
    VIMO_HOST_ROUTINES(VIMO_CALL_WHILE_THROWING)
#undef VIMO_CALL_WHILE_THROWING
}

// The switch off again, routines that answer something without arguments do their work.
TEST(ServedRoutines, AnswerNormallyWithTheSwitchOff) {
    Host::get().setVersion(5.5);
    EXPECT_EQ(VIMO_SERVED_ROUTINE(REALGetRBVersion)(), 5.5);
    REALstring text = VIMO_SERVED_ROUTINE(StringStr)(12.0);
    ASSERT_NE(text, nullptr);
    size_t bytes = 0;
    EXPECT_EQ(std::string(VIMO_SERVED_ROUTINE(REALGetStringContents)(text, &bytes)), "12");
    VIMO_SERVED_ROUTINE(REALUnlockString)(text);
}

TEST(ServedRoutines, UnknownAndNullNamesAreAbsent) {
    EXPECT_EQ(FindHostRoutine("REALNoSuchRoutine"), nullptr);
    EXPECT_EQ(FindHostRoutine(nullptr), nullptr);
}

}  // namespace
}  // namespace rt
