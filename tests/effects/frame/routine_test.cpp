// What the host calls: a routine handed over through Routine<>, AcceleratedRoutine<>,
// CallbackEdge<> or StdcallEdge<> answers as its failure does (nil, 0, false, nothing) when its body throws, and
// passes arguments and results through unchanged otherwise.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "effects/frame/routine.h"

namespace vimo {
namespace {

bool g_throw = true;
int g_calls = 0;

template <typename Result>
Result Work(int32_t value) {
    ++g_calls;
    if (g_throw) {
        throw std::bad_alloc();
    }
    if constexpr (std::is_pointer_v<Result>) {
        return reinterpret_cast<Result>(intptr_t(value));
    } else {
        return Result(value);
    }
}

void WorkWithoutResult(REALobject) {
    ++g_calls;
    if (g_throw) {
        throw std::runtime_error("unwinding into C");
    }
}

template <typename Result>
void ExpectEdges(const char* kind) {
    SCOPED_TRACE(kind);
    using Plain = Result (*)(int32_t);
    using WithAccelerated = Result (*)(int32_t, bool);
    for (bool throwing : {true, false}) {
        g_throw = throwing;
        g_calls = 0;
        const Result expected = throwing ? Result() : Work<Result>(7);
        g_calls = 0;
        EXPECT_EQ(reinterpret_cast<Plain>(Routine<&Work<Result>>())(7), expected);
        EXPECT_EQ(reinterpret_cast<WithAccelerated>(AcceleratedRoutine<&Work<Result>>())(7, true), expected);
        EXPECT_EQ(CallbackEdge<&Work<Result>>(7), expected);
        EXPECT_EQ((StdcallEdge<Result, int32_t>::template Call<&Work<Result>>(7)), expected);
        EXPECT_EQ(g_calls, 4);  // each edge ran the body
    }
}

TEST(RoutineEdge, ThrowingBodiesAnswerFailureAndOthersPassThrough) {
    ExpectEdges<bool>("bool");
    ExpectEdges<int32_t>("integer");
    ExpectEdges<double>("double");
    ExpectEdges<REALpicture>("picture");
    g_throw = true;
    g_calls = 0;
    reinterpret_cast<void (*)(REALobject)>(Routine<&WorkWithoutResult>())(nullptr);
    CallbackEdge<&WorkWithoutResult>(nullptr);
    EXPECT_EQ(g_calls, 2);
}

}  // namespace
}  // namespace vimo
