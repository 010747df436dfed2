// Global memory handles: lock counting, refusal of stale and forged handles, reuse of blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/extensions.h"
#include "platform/win32.h"

namespace {

TEST(GlobalMemory, LocksAreCountedAndTheLastUnlockSaysSo) {
    const size_t live = PlatformLiveGlobalHandles();
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PlatformLiveGlobalHandles(), live + 1);
    EXPECT_EQ(GlobalSize(handle), 100u);

    void* first = GlobalLock(handle);
    void* second = GlobalLock(handle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(PlatformGlobalLockCount(handle), 2u);

    EXPECT_EQ(GlobalUnlock(handle), TRUE);  // one lock remains
    EXPECT_EQ(GlobalUnlock(handle), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GlobalUnlock(handle), FALSE);  // not locked any more
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    EXPECT_EQ(GlobalFree(handle), nullptr);
    EXPECT_EQ(PlatformLiveGlobalHandles(), live);
}

TEST(GlobalMemory, StaleAndForgedHandlesAreRefused) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_EQ(GlobalFree(handle), nullptr);
    // A new block may take the same slot; the old handle must still be refused.
    HGLOBAL successor = GlobalAlloc(GMEM_MOVEABLE, 16);

    int local = 0;
    const HGLOBAL refused[] = {handle, reinterpret_cast<HGLOBAL>(&local), reinterpret_cast<HGLOBAL>(uintptr_t(1)),
                               nullptr};
    for (HGLOBAL bad : refused) {
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalUnlock(bad), FALSE);
        EXPECT_EQ(GlobalFree(bad), bad);  // failure gives the handle back
    }
    EXPECT_NE(GlobalLock(successor), nullptr);
    GlobalUnlock(successor);
    GlobalFree(successor);
}

TEST(GlobalMemory, ZeroInitHoldsForReusedBlocks) {
    const SIZE_T bytes = 1 << 16;
    HGLOBAL used = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memset(GlobalLock(used), 0xAB, bytes);
    GlobalUnlock(used);
    GlobalFree(used);

    HGLOBAL fresh = GlobalAlloc(GHND, bytes);
    const auto* bytesSeen = static_cast<const unsigned char*>(GlobalLock(fresh));
    ASSERT_NE(bytesSeen, nullptr);
    for (SIZE_T i = 0; i < bytes; ++i) {
        ASSERT_EQ(bytesSeen[i], 0) << "byte " << i;
    }
    GlobalUnlock(fresh);
    GlobalFree(fresh);
}

TEST(GlobalMemory, ARefusedHandleWillNotLockUntilCleared) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 8);
    PlatformSetGlobalLockRefused(handle, TRUE);
    EXPECT_EQ(GlobalLock(handle), nullptr);
    EXPECT_EQ(PlatformGlobalLockCount(handle), 0u);
    PlatformSetGlobalLockRefused(handle, FALSE);
    EXPECT_NE(GlobalLock(handle), nullptr);
    GlobalUnlock(handle);
    GlobalFree(handle);
}

// Whether the AddressSanitizer runtime is in the process, seen at run time: a build given the
// sanitizer flags by hand once kept the pool and hid uses after release.
extern "C" void __asan_init() __attribute__((weak));
bool AddressSanitized() { return &__asan_init != nullptr; }

TEST(GlobalMemory, ReuseSwitchFollowsTheBuild) {
    if (AddressSanitized()) {
        EXPECT_EQ(PlatformMemoryReuse(), FALSE);  // a use after release must reach freed memory
        PlatformSetMemoryReuse(TRUE);
        EXPECT_EQ(PlatformMemoryReuse(), FALSE);
        return;
    }
    EXPECT_EQ(PlatformMemoryReuse(), TRUE);
    PlatformSetMemoryReuse(FALSE);
    EXPECT_EQ(PlatformMemoryReuse(), FALSE);
    PlatformSetMemoryReuse(TRUE);
}

// Reuse of the memory of a handle that must be freed and a size of `bytes` asked for again.
bool AllocatedAgainFromKeptMemory(SIZE_T bytes, HGLOBAL* handle) {
    *handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
    return *handle != nullptr && PlatformGlobalBlockReused(*handle) != FALSE;
}

TEST(GlobalMemory, BlocksInUseAndKeptStayWithinTwiceThePeakInUseAndTheOldestGoFirst) {
    if (AddressSanitized()) {
        GTEST_SKIP() << "no block is kept under AddressSanitizer";
    }
    PlatformReleaseReusableMemory();
    ASSERT_EQ(PlatformLiveGlobalBytes(), 0u) << "the sums below take no other block to be in use";
    PlatformResetPeakGlobalBytes();
    const SIZE_T k = 1 << 16;
    // In use at once (a peak of 6k), then released: the largest first, the smallest next.
    HGLOBAL three = GlobalAlloc(GMEM_MOVEABLE, 3 * k), one = GlobalAlloc(GMEM_MOVEABLE, k),
            two = GlobalAlloc(GMEM_MOVEABLE, 2 * k);
    EXPECT_EQ(PlatformPeakGlobalBytes(), 6 * k);
    for (HGLOBAL handle : {three, one, two}) GlobalFree(handle);
    GlobalFree(GlobalAlloc(GMEM_MOVEABLE, 4 * k));
    EXPECT_EQ(PlatformReusableBytes(), 10 * k);  // all kept: within 12k

    // A size nothing kept has: 5k in use beside 10k kept would pass 12k, so the block released
    // longest ago (3k) goes, where the smallest first would have taken 1k and 2k.
    HGLOBAL five = GlobalAlloc(GMEM_MOVEABLE, 5 * k);
    EXPECT_FALSE(PlatformGlobalBlockReused(five));
    EXPECT_EQ(PlatformReusableBytes(), 7 * k);
    HGLOBAL again[4];
    EXPECT_TRUE(AllocatedAgainFromKeptMemory(k, &again[0]));
    EXPECT_TRUE(AllocatedAgainFromKeptMemory(2 * k, &again[1]));
    EXPECT_TRUE(AllocatedAgainFromKeptMemory(4 * k, &again[2]));
    EXPECT_FALSE(AllocatedAgainFromKeptMemory(3 * k, &again[3]));
    for (HGLOBAL handle : again) GlobalFree(handle);
    GlobalFree(five);
    PlatformReleaseReusableMemory();
}

// A stretch of 4096 x 4096 to 8192 x 8192 at 32 bits makes two pictures of 128 MiB and two of
// 256 MiB (40-byte headers each), releasing each intermediate once the next stage has read it,
// so that at most 512 MiB of them are in use at once: all four are kept for its next call,
// although together they pass 768 MiB. Nothing is touched: the blocks cost address space alone.
TEST(GlobalMemory, TheBlocksOfARepeatedStretchAreAllKept) {
    if (AddressSanitized()) {
        GTEST_SKIP() << "no block is kept under AddressSanitizer";
    }
    const SIZE_T quarter = (SIZE_T(128) << 20) + 40, half = (SIZE_T(256) << 20) + 40;
    const SIZE_T total = 2 * quarter + 2 * half;
    if (PlatformMostReusableBytes() < total) {
        GTEST_SKIP() << "this machine keeps at most " << PlatformMostReusableBytes() << " bytes";
    }
    PlatformReleaseReusableMemory();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto make = [&](SIZE_T bytes) {
            HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
            EXPECT_NE(handle, nullptr);
            EXPECT_EQ(PlatformGlobalBlockReused(handle) != FALSE, round > 0) << bytes << " bytes";
            return handle;
        };
        HGLOBAL rows = make(quarter), turned = make(quarter);
        GlobalFree(rows);
        HGLOBAL taller = make(half);
        GlobalFree(turned);
        HGLOBAL result = make(half);
        GlobalFree(taller);
        GlobalFree(result);  // by the caller, last
        EXPECT_EQ(PlatformReusableBytes(), total);
    }
    PlatformReleaseReusableMemory();
}

TEST(GlobalMemory, ABlockLargerThanTheMostEverKeptIsFreed) {
    if (AddressSanitized()) {
        GTEST_SKIP() << "no block is kept under AddressSanitizer";
    }
    PlatformReleaseReusableMemory();
    HGLOBAL large = GlobalAlloc(GMEM_MOVEABLE, PlatformMostReusableBytes() + 4096);  // untouched
    if (large == nullptr) {
        GTEST_SKIP() << "the system gives no block of " << PlatformMostReusableBytes() + 4096 << " bytes";
    }
    GlobalFree(large);
    EXPECT_EQ(PlatformReusableBytes(), 0u);
}

// Blocks kept for reuse are freed at exit, and a block freed after that is not kept: a leak
// checker at exit finds nothing (LeakSanitizer once reported every kept block of 4 KiB or more).
void ExitWithPoolState() { std::_Exit(PlatformReusableBytes() == 0 && PlatformMemoryReuse() == FALSE ? 0 : 1); }

void FreeALateBlockThenCheck() {
    GlobalFree(GlobalAlloc(GMEM_MOVEABLE, 1 << 16));
    ExitWithPoolState();
}

TEST(GlobalMemoryDeathTest, KeptBlocksAreFreedAtExit) {
    if (AddressSanitized()) {
        GTEST_SKIP() << "no block is kept under AddressSanitizer";
    }
    // A fresh process running this test alone: no earlier test has kept a block, so the check
    // registered here runs after the pool's exit step, which the first kept block registers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(&FreeALateBlockThenCheck);  // runs after the pool's own exit step
            PlatformReleaseReusableMemory();
            GlobalFree(GlobalAlloc(GMEM_MOVEABLE, 1 << 16));
            if (PlatformReusableBytes() != 1 << 16) std::_Exit(2);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
