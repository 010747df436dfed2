// Global memory handles: lock counting, refusal of stale and forged handles, reuse of blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/control.h"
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

TEST(GlobalMemory, ReuseSwitchFollowsTheBuild) {
#ifdef VIMO_SANITIZE
    EXPECT_EQ(PlatformMemoryReuse(), FALSE);  // a use after release must reach freed memory
    PlatformSetMemoryReuse(TRUE);
    EXPECT_EQ(PlatformMemoryReuse(), FALSE);
#else
    EXPECT_EQ(PlatformMemoryReuse(), TRUE);
    PlatformSetMemoryReuse(FALSE);
    EXPECT_EQ(PlatformMemoryReuse(), FALSE);
    PlatformSetMemoryReuse(TRUE);
#endif
}

}  // namespace
