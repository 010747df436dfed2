// Vimo_BitDepth: the locked bit count of every format, 0 with a code for nil and unlockable
// pictures, and LastError cleared on success.
#include <gtest/gtest.h>

#include "tests/effects/effects_tests.h"

namespace {

// A call that is not ok is recorded as a failure without stopping the test, and the value is still
// returned. LastError is left as the getter set it, for the caller to check.
int64_t BitDepth(const rt::ObjectRef& picture) {
    const rt::CallResult result = fxtest::Host().getProperty(fxtest::Pic(picture), "Vimo_BitDepth");
    EXPECT_TRUE(result.ok) << result.error;
    return result.value.integer;
}

TEST(BitDepth, EveryFormatAndHeaderValue) {
    rt::Host& host = fxtest::Host();
    for (int32_t bits : {1, 2, 4, 8}) {
        EXPECT_EQ(BitDepth(host.newIndexedPicture(3, 2, bits, {0, 0xFFFFFF})), bits);
    }
    for (int32_t bits : {16, 24, 32}) {
        EXPECT_EQ(BitDepth(host.newPicture(3, 2, bits)), bits);
    }
    EXPECT_EQ(BitDepth(host.newGreyPicture(3, 2)), 8);
    const rt::ObjectRef odd = host.newPicture(3, 2, 32);
    // Byte 14 is the low byte of the bit count in the DIB's header, and 12 is no DIB format.
    // Getting 12 back shows that the property reports the header's value without checking it
    // against the supported depths.
    fxtest::EditDib(odd, [](uint8_t* b, size_t) { b[14] = 12; });
    EXPECT_EQ(BitDepth(odd), 12);
    EXPECT_EQ(fxtest::LastError(), 0);
    EXPECT_EQ(host.outstandingPictureLocks(), 0u);
}

TEST(BitDepth, FailuresGiveZeroAndACode) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef wrongType = host.newPicture(3, 2, 24);
    host.setLockFault(wrongType.get(), rt::LockFault::WrongType);
    const rt::ObjectRef wontLock = host.newPicture(3, 2, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    // Nil has its own code, 2, while both lock faults share 3.
    const std::vector<std::pair<rt::ObjectRef, int64_t>> cases = {{rt::ObjectRef(), 2}, {wrongType, 3}, {wontLock, 3}};
    for (const auto& [picture, code] : cases) {
        EXPECT_EQ(BitDepth(picture), 0);
        EXPECT_EQ(fxtest::LastError(), code);
        EXPECT_EQ(host.outstandingPictureLocks(), 0u);
    }
    // The last failing case left code 3 behind, so the 0 read next shows that a successful call
    // clears it.
    EXPECT_EQ(BitDepth(host.newPicture(1, 1, 24)), 24);
    EXPECT_EQ(fxtest::LastError(), 0);
}

}  // namespace
