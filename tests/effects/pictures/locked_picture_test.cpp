// LockedPicture: geometry of every format, lock failures (host faults and malformed bitmaps)
// with everything given back, ownership, and the result pictures the frame may make.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "effects/pictures/locked_picture.h"
#include "effects/pictures/operation_frame.h"
#include "platform/extensions.h"
#include "tests/effects/effects_tests.h"

namespace {

using vimo::LockedPicture;

using fxtest::EditDib;

// Copies the bytes instead of storing through a cast pointer, so the field's address needs no
// particular alignment.
void Put32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

TEST(LockedPicture, GeometryOfEveryFormat) {
    struct Case {
        int32_t width, bits;
        int32_t bytesPerPixel, bitsPerPixel, stride;
        uint32_t tableLength;
    };
    // Strides are rounded up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and get
    // 16, and 33 pixels at 1 bit take 5 bytes and get 8. Exactly one of bytesPerPixel and
    // bitsPerPixel is nonzero, depending on whether a pixel fills whole bytes. The 8-bit case has
    // 7 colours to show that the count comes from the bitmap and is not taken as 256.
    const Case cases[] = {
        {3, 24, 3, 0, 12, 0}, {5, 24, 3, 0, 16, 0}, {3, 32, 4, 0, 12, 0}, {3, 16, 2, 0, 8, 0},
        {5, 8, 1, 0, 8, 7},   {9, 4, 0, 4, 8, 16},  {17, 2, 0, 2, 8, 4},  {33, 1, 0, 1, 8, 2},
    };
    fxtest::Host();
    for (const Case& c : cases) {
        const std::vector<uint32_t> table(c.bits <= 8 ? c.tableLength : 0, 0x123456);
        const rt::ObjectRef picture =
            fxtest::PictureFromDib(fxtest::MakeDib(c.width, 4, c.bits, table, [](int32_t, int32_t) { return 0u; }));
        LockedPicture locked;
        ASSERT_TRUE(locked.Lock(picture.get()));
        EXPECT_TRUE(locked.locked());
        EXPECT_EQ(locked.picture(), picture.get());
        EXPECT_EQ(locked.width(), c.width);
        EXPECT_EQ(locked.height(), 4);
        EXPECT_EQ(locked.bitCount(), c.bits);
        EXPECT_EQ(locked.bytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(locked.bitsPerPixel(), c.bitsPerPixel);
        EXPECT_EQ(locked.stride(), c.stride);
        EXPECT_EQ(locked.colourCount(), c.tableLength);
        // Rows are stored bottom-up, so with four rows the top one begins three strides into the
        // pixels and the last one begins at their start.
        EXPECT_EQ(locked.RowAddress(0), locked.pixels() + 3 * c.stride);
        EXPECT_EQ(locked.RowAddress(3), locked.pixels());
        EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 1u);
        locked.Unlock();
        EXPECT_FALSE(locked.locked());
        EXPECT_EQ(locked.picture(), nullptr);
        // An OR is zero only when each value is, so one check covers all four fields.
        EXPECT_EQ(locked.width() | locked.height() | locked.bitCount() | locked.stride(), 0);
        EXPECT_EQ(locked.pixels(), nullptr);
        // Two counts must return to zero: the host's picture locks and the platform's locked
        // memory handles. Either could leak without the other.
        EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 0u);
        EXPECT_EQ(PlatformLockedGlobalHandles(), 0u);
    }
}

TEST(LockedPicture, FailuresGiveEverythingBack) {
    fxtest::Host();
    struct Case {
        const char* name;
        std::function<void(const rt::ObjectRef&)> spoil;
    };
    // Turns a change to the bitmap's bytes into a function of the picture, so malformed bitmaps
    // and host faults can share one table.
    const auto edit = [](std::function<void(uint8_t*, size_t)> change) {
        return [change](const rt::ObjectRef& picture) { EditDib(picture, change); };
    };
    // The byte offsets are those of the bitmap header: size at 0, width at 4, height at 8 and
    // colours used at 32. The picture is 6 × 4 at 24 bits, so a row takes 18 bytes, padded to 20,
    // and a fifth row needs 20 bytes more than the 80 there are. The huge values also test the
    // arithmetic: 0xFFFFFFFF entries of 4 bytes, or 0x7FFFFFFF pixels of 24 bits, overflow a
    // 32-bit product and could pass for a small size.
    const Case cases[] = {
        {"wrong type", [](const rt::ObjectRef& p) { fxtest::Host().setLockFault(p.get(), rt::LockFault::WrongType); }},
        {"handle will not lock",
         [](const rt::ObjectRef& p) { fxtest::Host().setLockFault(p.get(), rt::LockFault::HandleWontLock); }},
        {"header below 40 bytes", edit([](uint8_t* b, size_t) { Put32(b, 39); })},
        {"header past the block", edit([](uint8_t* b, size_t size) { Put32(b, uint32_t(size) + 1); })},
        {"top-down rows", edit([](uint8_t* b, size_t) { Put32(b + 8, uint32_t(-4)); })},
        {"width 0", edit([](uint8_t* b, size_t) { Put32(b + 4, 0); })},
        {"rows past the block", edit([](uint8_t* b, size_t) { Put32(b + 8, 5); })},
        {"wider than the block", edit([](uint8_t* b, size_t) { Put32(b + 4, 0x7FFFFFFF); })},
        {"colour table past the block", edit([](uint8_t* b, size_t) { Put32(b + 32, 0xFFFFFFFF); })},
        {"one table entry too many", edit([](uint8_t* b, size_t) { Put32(b + 32, 1); })},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef picture = fxtest::Host().newPicture(6, 4, 24);
        c.spoil(picture);
        LockedPicture locked;
        EXPECT_FALSE(locked.Lock(picture.get())) << c.name;
        EXPECT_FALSE(locked.locked());
        // Unlocking after a failed lock, even twice, must do nothing; the counts below would show
        // a lock given back wrongly or one still held.
        locked.Unlock();
        locked.Unlock();
        EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 0u) << c.name;
        EXPECT_EQ(PlatformLockedGlobalHandles(), 0u) << c.name;
        // The fault was set through this picture's pointer, so it is cleared while the picture
        // still exists.
        fxtest::Host().setLockFault(picture.get(), rt::LockFault::None);
    }
    LockedPicture none;
    EXPECT_FALSE(none.Lock(nullptr));
    none.Unlock();
    EXPECT_EQ(fxtest::Host().outstandingPictureLocks(), 0u);
}

TEST(LockedPicture, UnknownBitCountLocksAndReadsZero) {
    const rt::ObjectRef picture = fxtest::Host().newPicture(4, 2, 32);
    // Byte 14 is the low byte of the header's bit count, so 32 becomes 12, a depth with no codec.
    // Such a picture still locks, but its pixel sizes and stride are zero and a read gives 0
    // instead of touching the pixels by a made-up layout.
    EditDib(picture, [](uint8_t* b, size_t) { b[14] = 12; });
    LockedPicture locked;
    ASSERT_TRUE(locked.Lock(picture.get()));
    EXPECT_EQ(locked.bitCount(), 12);
    EXPECT_EQ(locked.bytesPerPixel() | locked.bitsPerPixel() | locked.stride(), 0);
    EXPECT_EQ(vimo::ReadColor(locked, locked.RowAddress(1), 3), 0u);
}

TEST(LockedPicture, OwnedLockDropsTheReferenceDetachHandsItOver) {
    rt::Host& host = fxtest::Host();
    const size_t before = host.liveObjects();
    {
        LockedPicture owned;
        // release() gives up the reference without dropping it, and the last argument makes the
        // lock its owner. If the lock did not drop it at the end of the scope, the live count
        // would stay one too high.
        ASSERT_TRUE(owned.Lock(host.newPicture(2, 2, 16).release(), false, true));
        EXPECT_EQ(host.liveObjects(), before + 1);
    }
    EXPECT_EQ(host.liveObjects(), before);
    LockedPicture detached;
    ASSERT_TRUE(detached.Lock(host.newPicture(2, 2, 16).release(), false, true));
    // Detach unlocks the picture and hands the reference to the caller, and adopt takes it over
    // without adding another. The object must therefore outlive the lock, with the live count
    // still one above the start.
    const rt::ObjectRef kept = rt::ObjectRef::adopt(detached.Detach());
    EXPECT_FALSE(detached.locked());
    EXPECT_EQ(host.liveObjects(), before + 1);
    EXPECT_EQ(host.outstandingPictureLocks(), 0u);
    EXPECT_EQ(host.className(kept.get()), "Picture");
}

TEST(LockedPicture, ResultPicturesOnlyOfPossibleSizesAndDepths) {
    rt::Host& host = fxtest::Host();
    // The single armed refusal serves as a probe: a bad size or depth must be turned away before
    // the host is asked, or it would use up the refusal and the valid request after the loop would
    // succeed.
    host.failNextPictureCreations(1);
    for (const auto& [width, height, depth] :
         std::vector<std::tuple<int32_t, int32_t, int32_t>>{{0, 1, 16}, {1, 0, 24}, {-1, 5, 32}, {2, 2, 8}, {2, 2, 1}}) {
        EXPECT_EQ(vimo::NewResultPicture(width, height, depth), nullptr);
    }
    // The refused creation is still pending: none of the calls above reached the host.
    EXPECT_EQ(vimo::NewResultPicture(2, 2, 24), nullptr);
    // The refusal has been spent by now, so these creations go through, one for each depth a
    // result may have.
    for (int32_t depth : {16, 24, 32}) {
        LockedPicture result;
        ASSERT_TRUE(vimo::LockNewResult(result, 3, 2, depth));
        EXPECT_EQ(result.bitCount(), depth);
        result.Unlock();
    }
    const size_t before = host.liveObjects();
    LockedPicture result;
    // With creation refused, LockNewResult must report failure and leave no object behind, which
    // the live count taken just before confirms.
    host.failNextPictureCreations(1);
    EXPECT_FALSE(vimo::LockNewResult(result, 3, 2, 24));
    EXPECT_EQ(host.liveObjects(), before);
}

}  // namespace
