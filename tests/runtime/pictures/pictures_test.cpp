// Host pictures: creation at every depth (white, padded rows, fully initialised even in reused
// memory), refused sizes, description locks, masks, faults, pictures from buffers and DIBs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "platform/extensions.h"
#include "platform/win32.h"
#include "runtime/objects.h"
#include "runtime/pictures.h"
#include "runtime/routines.h"
#include "tests/support/test_support.h"

namespace rt {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads a little-endian 32-bit field, as DIB headers store them. The top byte is widened before
// its shift, because a plain int shifted left by 24 could run into the sign bit. There is no
// bounds check: at + 3 must lie inside the vector, so the tests assert the size first.
uint32_t U32(const Bytes& b, size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); }

// Writes the low byte first, the inverse of U32. It overwrites four bytes even when the field is a
// 16-bit one, so the bytes after such a field must be ones the test can afford to set to zero.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The tests call the served routines through these pointers as well as the Host methods. Ownership
// differs: what NewPicture and BuildFromBuffer return belongs to the caller, who must adopt or
// release it, while GetMask returns a borrowed pointer that is never released here.
auto* const LockDescription = VIMO_SERVED_ROUTINE(lockPictureDescription);
auto* const LockDescriptionOfType = VIMO_SERVED_ROUTINE(REALLockPictureDescription);
auto* const UnlockDescription = VIMO_SERVED_ROUTINE(unlockPictureDescription);
auto* const NewPicture = VIMO_SERVED_ROUTINE(newPicture);
auto* const GetMask = VIMO_SERVED_ROUTINE(REALGetPictureMask);
auto* const BuildFromBuffer = VIMO_SERVED_ROUTINE(REALBuildPictureFromBuffer);

Host& H() { return Host::get(); }

// Entry i is i * 0x010203, so the three channels differ in each entry but the first, and a swapped
// channel shows up. Entry 0 is 0 and entry 15 is 0x0F1E2D; no channel carries into the next, as 15
// * 3 is 45.
const std::vector<uint32_t> kTable16 = [] {
    std::vector<uint32_t> table;
    for (uint32_t i = 0; i < 16; ++i) table.push_back(0x010203 * i);
    return table;
}();

// Creates a picture of any depth: the direct depths white, the indexed ones with `table`.
ObjectRef Make(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& table = kTable16) {
    // The direct depths have no colour table, so the argument is ignored for them.
    if (depth >= 16) return H().newPicture(width, height, depth);
    // The table is cut to what the depth can index: 1 bit takes 2 of the 16 entries, 2 bits take
    // 4, and 4 and 8 bits take all 16. A table longer than that would be refused.
    return H().newIndexedPicture(width, height, depth,
                                 std::vector<uint32_t>(table.begin(), table.begin() + std::min<size_t>(table.size(), size_t(1) << depth)));
}

// Compares the whole DIB of a new picture byte by byte: header fields, colour table, pixels and
// the padding at the end of each row.
TEST(PictureCreation, EveryDepthIsWhiteOrIndexZeroWithZeroPadding) {
    struct Case {
        int32_t depth, width;
        size_t stride;
        Bytes pixel;  // the bytes of one new pixel (direct depths)
    };
    // Strides are row bytes rounded up to a multiple of 4: 3 pixels at 24 bits are 9 bytes, so 12,
    // and 33 pixels at 1 bit are 5 bytes, so 8. White at 16 bits is 0x7FFF, low byte first. The
    // indexed depths leave the pixel empty, since their rows are expected to be all zero.
    const Case cases[] = {
        {24, 3, 12, {0xFF, 0xFF, 0xFF}}, {24, 5, 16, {0xFF, 0xFF, 0xFF}}, {24, 4, 12, {0xFF, 0xFF, 0xFF}},
        {16, 3, 8, {0xFF, 0x7F}},        {16, 2, 4, {0xFF, 0x7F}},        {32, 3, 12, {0xFF, 0xFF, 0xFF, 0x00}},
        {8, 5, 8, {}},                   {4, 9, 8, {}},                   {2, 17, 8, {}},
        {1, 5, 4, {}},                   {1, 33, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, width " << c.width);
        ObjectRef picture = Make(c.width, 3, c.depth);
        ASSERT_TRUE(picture);
        const Bytes dib = H().pictureDib(picture.get());
        // At 8 bits the table still has 16 entries, not 256, because the picture keeps the count
        // it was given. The header field at offset 32 must say the same number.
        const size_t table = c.depth <= 8 ? std::min<size_t>(16, size_t(1) << c.depth) : 0;
        ASSERT_EQ(dib.size(), 40 + table * 4 + c.stride * 3);
        EXPECT_EQ(U32(dib, 0), 40u);
        EXPECT_EQ(U32(dib, 4), uint32_t(c.width));
        EXPECT_EQ(U32(dib, 8), 3u);
        EXPECT_EQ(dib[12] | dib[13] << 8, 1);
        EXPECT_EQ(dib[14] | dib[15] << 8, c.depth);
        EXPECT_EQ(U32(dib, 32), table);
        for (size_t i = 0; i < table; ++i) EXPECT_EQ(U32(dib, 40 + i * 4), kTable16[i]);
        const size_t rows = 40 + table * 4;
        for (size_t y = 0; y < 3; ++y) {
            for (size_t i = 0; i < c.stride; ++i) {
                const size_t used = c.pixel.size() * size_t(c.width);
                // For indexed depths c.pixel is empty, so used is 0 and the remainder by a size of
                // zero is never evaluated. For direct depths the bytes past used are padding and
                // must be 0.
                const uint8_t expected = i < used ? c.pixel[i % c.pixel.size()] : 0;
                ASSERT_EQ(dib[rows + y * c.stride + i], expected) << "row " << y << " byte " << i;
            }
        }
        // 16-bit pixels hold five bits a channel, read back in the top bits of a byte: 31 * 8 is
        // 248, so white reads as 0xF8F8F8. Indexed pictures start at index 0 and so show the first
        // table entry.
        const int64_t colour = c.depth == 16 ? 0xF8F8F8 : c.depth >= 24 ? 0xFFFFFF : kTable16[0];
        EXPECT_EQ(H().pixel(picture.get(), c.width - 1, 2), colour);
    }
    ObjectRef grey = H().newGreyPicture(3, 2);
    const Bytes dib = H().pictureDib(grey.get());
    // A grey picture has 256 table entries of 4 bytes, then two rows of 3 pixels padded to 4
    // bytes. The rows therefore begin at 40 + 1024 = 1064, and new pixels hold index 255, which is
    // white.
    ASSERT_EQ(dib.size(), 40 + 1024 + 8);
    EXPECT_EQ(U32(dib, 40 + 4 * 200), 0xC8C8C8u);
    EXPECT_EQ(Bytes(dib.begin() + 1064, dib.end()), (Bytes{255, 255, 255, 0, 255, 255, 255, 0}));
}

TEST(PictureCreation, ReusedMemoryStillGivesBlankPictures) {
    // The reuse setting is process-wide, so it is remembered here and put back at the end for the
    // tests that follow.
    const BOOL reuse = PlatformMemoryReuse();
    PlatformSetMemoryReuse(TRUE);  // stays off in sanitizer builds, where blocks are really freed
    std::mt19937 random(3);
    for (int32_t depth : {24, 16, 32, 8}) {
        // The temporary picture lives until the end of this statement; pictureDib hands back its
        // bytes as a vector, which stays valid afterwards.
        const Bytes blank = H().pictureDib(Make(121, 40, depth).get());
        ASSERT_GE(blank.size(), 4096u);  // large enough to be kept for reuse
        Bytes dirty = blank;  // the same layout with every row byte, padding included, set
        // Starts after the header and the table, whose entry count is read at offset 32, so the
        // DIB stays valid and is accepted. Setting the low bit makes each byte nonzero, so one
        // leftover byte is enough to break the comparison below.
        for (size_t i = 40 + size_t(U32(blank, 32)) * 4; i < dirty.size(); ++i) dirty[i] = uint8_t(random() | 1);
        // The picture made here is dropped at the end of the statement, leaving a block of the
        // same size full of nonzero bytes for the next creation to pick up.
        ASSERT_TRUE(H().pictureFromDib(dirty));
        EXPECT_EQ(H().pictureDib(Make(121, 40, depth).get()), blank) << depth << " bits";
    }
    PlatformSetMemoryReuse(reuse);
}

TEST(PictureCreation, LargePicturesInReusedMemoryAreStreamedBlankAndOthersFilledBlank) {
    const BOOL reuse = PlatformMemoryReuse();
    std::mt19937 random(5);
    struct Case {
        int32_t depth;
        int32_t width;
        size_t stride;
        Bytes pixel;
    };
    // Rows shorter than the streamed pattern's least period and longer, with and without padding.
    const Case cases[] = {{24, 1023, 3072, {0xFF, 0xFF, 0xFF}},     {16, 1023, 2048, {0xFF, 0x7F}},
                          {32, 1023, 4092, {0xFF, 0xFF, 0xFF, 0x00}}, {24, 4097, 12292, {0xFF, 0xFF, 0xFF}},
                          {16, 4095, 8192, {0xFF, 0x7F}},           {32, 2049, 8196, {0xFF, 0xFF, 0xFF, 0x00}}};
    for (const BOOL reusing : {TRUE, FALSE}) {
        PlatformSetMemoryReuse(reusing);  // stays off in sanitizer builds: every block is then fresh
        for (const Case& c : cases) {
            // Division rounded up: the smallest height whose rows reach kStreamedFillBytes. One
            // row less falls just short, so the two heights below test both sides of the
            // threshold.
            const int32_t streamedHeight = int32_t((kStreamedFillBytes + c.stride - 1) / c.stride);
            for (const int32_t height : {streamedHeight, streamedHeight - 1}) {
                SCOPED_TRACE(testing::Message() << c.depth << " bits, " << c.width << " x " << height << ", reuse "
                                                << reusing);
                Bytes dirty = H().pictureDib(Make(c.width, height, c.depth).get());
                ASSERT_EQ(dirty.size(), 40 + c.stride * size_t(height));
                for (size_t i = 40; i < dirty.size(); i += 4) {
                    // Direct depths have no table, so the rows start right at offset 40 and whole
                    // words can be written. The mask sets the low bit of all four bytes.
                    const uint32_t bytes = uint32_t(random()) | 0x01010101u;  // no byte of it zero
                    std::memcpy(dirty.data() + i, &bytes, std::min<size_t>(4, dirty.size() - i));
                }
                ASSERT_TRUE(H().pictureFromDib(dirty));  // released at once: its block waits for reuse
                // Read after the dirty picture is made, since the creations above may stream as
                // well. The difference then counts just the one creation that follows.
                const size_t streamedBefore = StreamedPictureFills();
                const Bytes dib = H().pictureDib(Make(c.width, height, c.depth).get());
                // Asks the platform for the setting actually in force instead of using the loop
                // variable, because a request to turn reuse on may have no effect. Streaming is
                // expected only for a reused block that reaches the threshold.
                const bool streamed = height == streamedHeight && PlatformMemoryReuse();
                EXPECT_EQ(StreamedPictureFills() - streamedBefore, streamed ? 1u : 0u);
                ASSERT_EQ(dib.size(), dirty.size());
                EXPECT_TRUE(std::equal(dib.begin(), dib.begin() + 40, dirty.begin()));  // the header as made
                // The expected row is pixels followed by zero padding: 1023 pixels at 24 bits fill
                // 3069 of 3072 bytes and leave 3 zeros. At 32 bits there is no padding, but the
                // fourth byte of each pixel is zero.
                Bytes row(c.stride, 0);
                for (size_t i = 0; i < size_t(c.width) * c.pixel.size(); ++i) row[i] = c.pixel[i % c.pixel.size()];
                for (int32_t y = 0; y < height; ++y) {
                    ASSERT_TRUE(std::equal(row.begin(), row.end(), dib.begin() + 40 + ptrdiff_t(y) * ptrdiff_t(c.stride)))
                        << "row " << y;
                }
            }
        }
    }
    PlatformSetMemoryReuse(reuse);
}

TEST(PictureCreation, RefusesPicturesThatCannotExistWithoutAllocating) {
    struct Case {
        int32_t width, height, depth;
    };
    // Several sizes are chosen for their arithmetic. 65536 x 16384 at 32 bits needs exactly 2^32
    // bytes, which would wrap to 0 in 32-bit maths, and 16385 x 16384 needs 65536 bytes more than
    // 2^30. INT_MIN cannot be negated in an int. The depths 0, 3, 15 and 64 are not supported
    // ones.
    const Case cases[] = {
        {0, 1, 24},       {1, 0, 24},          {-1, 5, 24},         {5, -1, 16},   {INT_MIN, 1, 32},
        {INT_MAX, 1, 32}, {INT_MAX, INT_MAX, 32}, {65536, 16384, 32}, {1, 1, 0},     {1, 1, 3},
        {1, 1, 15},       {1, 1, 64},          {16385, 16384, 32},  {INT_MAX, INT_MAX, 1},
    };
    // Taken before the refusals and compared at the end, so a refused creation that left a memory
    // handle or an object behind would be noticed.
    const size_t handles = PlatformLiveGlobalHandles(), objects = H().liveObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        EXPECT_FALSE(H().newPicture(c.width, c.height, c.depth));
        EXPECT_EQ(NewPicture(c.width, c.height, c.depth), nullptr);
        EXPECT_EQ(CreatePicture(c.width, c.height, c.depth, {}), nullptr);
    }
    EXPECT_EQ(NewPicture(4, 4, 8), nullptr);  // the routine makes 16, 24 and 32 bits only
    // Indexed creation refuses a direct depth, an empty table, and three entries where 1 bit can
    // index two.
    EXPECT_FALSE(H().newIndexedPicture(4, 4, 24, {0}));
    EXPECT_FALSE(H().newIndexedPicture(4, 4, 1, {}));
    EXPECT_FALSE(H().newIndexedPicture(4, 4, 1, {0, 1, 2}));
    EXPECT_EQ(CreatePicture(4, 4, 24, {0}), nullptr);

    const uint64_t limit = PictureByteLimit();
    // The limit is inclusive and counts row bytes alone: 32 bytes pass with a limit of 32 although
    // the header adds 40 more. A third row makes 48 and is refused.
    H().setPictureByteLimit(32);  // 5 x 2 at 24 bits: two rows of 16 bytes
    EXPECT_TRUE(H().newPicture(5, 2, 24));
    EXPECT_FALSE(H().newPicture(5, 3, 24));
    H().setPictureByteLimit(31);
    EXPECT_FALSE(H().newPicture(5, 2, 24));
    // 248 pixels at 1 bit are 31 bytes, which would fit the limit of 31, but the padded row is 32.
    // Padding therefore counts.
    EXPECT_FALSE(H().newIndexedPicture(248, 1, 1, {0, 1}));  // 32 bytes of rows
    H().setPictureByteLimit(limit);
    EXPECT_EQ(PlatformLiveGlobalHandles(), handles);
    EXPECT_EQ(H().liveObjects(), objects);
}

// One budget for all live pictures: a chain of near-limit pictures once grew without bound,
// each under the per-picture limit. Sizes: a 5 x 2 picture at 24 bits is 40 + 2 x 16 = 72 bytes,
// its 8-bit mask 40 + 1024 + 2 x 8 = 1080.
TEST(PictureMemory, AllLivePicturesShareOneBudget) {
    EXPECT_EQ(PictureMemoryLimit(), kDefaultPictureMemoryLimit);
    // Pictures may already be alive when this test starts, so budgets and expectations are written
    // relative to this figure.
    const uint64_t live = H().livePictureBytes();
    H().setPictureMemoryLimit(live + 3 * 72);
    ObjectRef first = H().newPicture(5, 2, 24), second = H().newPicture(5, 2, 24);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(H().livePictureBytes(), live + 2 * 72);
    ObjectRef third = H().newPicture(5, 2, 24);
    ASSERT_TRUE(third);
    RefusedPicture refused;
    // Discards a refusal that may be left from earlier, so the next take can only report the one
    // provoked below.
    TakeRefusedPicture(&refused);
    EXPECT_FALSE(H().newPicture(1, 1, 16));  // 44 bytes more would pass the budget
    ASSERT_TRUE(TakeRefusedPicture(&refused));
    EXPECT_TRUE(refused.allPictures);
    // The budget counts the whole block: a 40-byte header and one 2-byte pixel padded to 4.
    EXPECT_EQ(refused.bytes, 44u);
    EXPECT_EQ(refused.width, 1);
    // With the budget full, masks and pictures made from a DIB are refused as well; both draw on
    // the same sum as newPicture.
    EXPECT_EQ(H().mask(first.get(), true), nullptr);
    EXPECT_FALSE(H().pictureFromDib(H().pictureDib(first.get())));
    third = ObjectRef();
    EXPECT_EQ(H().livePictureBytes(), live + 2 * 72);
    EXPECT_TRUE(H().newPicture(5, 2, 24));  // the room the released one left

    // Exactly enough for the two live pictures and one mask, so the first mask succeeds and the
    // second is refused.
    H().setPictureMemoryLimit(live + 2 * 72 + 1080);
    ASSERT_NE(H().mask(first.get(), true), nullptr);
    EXPECT_EQ(H().livePictureBytes(), live + 2 * 72 + 1080);
    EXPECT_EQ(H().mask(second.get(), true), nullptr);
    // Releasing the picture gives back 72 bytes for itself and 1080 for its mask, which leaves
    // just the second picture counted.
    first = ObjectRef();  // its mask goes with it
    EXPECT_EQ(H().livePictureBytes(), live + 72);

    H().setPictureMemoryLimit(UINT64_MAX);  // no sum can pass it, and none overflows
    EXPECT_TRUE(H().newPicture(5, 2, 24));
    const uint64_t limit = PictureByteLimit();
    H().setPictureByteLimit(31);  // the limit of one picture is a memory refusal too
    EXPECT_FALSE(H().newPicture(5, 2, 24));
    ASSERT_TRUE(TakeRefusedPicture(&refused));
    EXPECT_FALSE(refused.allPictures);
    // A refusal by the single-picture limit reports the row bytes it compared, 2 x 16, without the
    // header. The 44 bytes reported for the shared budget above did include it.
    EXPECT_EQ(refused.bytes, 32u);
    H().setPictureByteLimit(limit);
    // The second picture is still alive and already exceeds this budget. It stays counted until it
    // is released below; the lower limit affects new creations.
    H().setPictureMemoryLimit(0);
    EXPECT_FALSE(H().newPicture(1, 1, 16));
    H().setPictureMemoryLimit(kDefaultPictureMemoryLimit);
    second = ObjectRef();
    EXPECT_EQ(H().livePictureBytes(), live);
}

TEST(PictureLocks, DescriptionsAreCountedUntilGivenBack) {
    ObjectRef picture = H().newPicture(7, 3, 16);
    const size_t outstanding = H().outstandingPictureLocks();
    // Both lock routines must fill the description alike and add one to the same count, and the
    // one unlock routine gives either back.
    for (int form = 0; form < 2; ++form) {
        REALpictureDescription description{};
        if (form == 0) LockDescription(picture.get(), &description);
        else LockDescriptionOfType(picture.get(), &description, 7);
        EXPECT_EQ(description.pictureType, kREALPictureTypeDIB);
        EXPECT_EQ(description.width, 7);
        EXPECT_EQ(description.height, 3);
        EXPECT_EQ(description.depth, 16);
        EXPECT_EQ(H().outstandingPictureLocks(), outstanding + 1);
        // pictureData is a global memory handle, not a pointer, so it has to be locked to reach
        // the DIB. Offsets 4 and 14 are the low bytes of the width and the bit count.
        const uint8_t* header = static_cast<const uint8_t*>(GlobalLock(description.pictureData));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header[4], 7);
        EXPECT_EQ(header[14], 16);
        // The handle's own lock is undone before the description is given back; the two are
        // separate and each needs its partner.
        GlobalUnlock(description.pictureData);
        UnlockDescription(picture.get());
        EXPECT_EQ(H().outstandingPictureLocks(), outstanding);
    }
    // An unlock without a matching lock must not take the outstanding count below its starting
    // value. It is tallied separately instead, and an unlock of nil is tallied too, hence the 2
    // below.
    const size_t unbalanced = UnbalancedPictureUnlocks();
    UnlockDescription(picture.get());
    UnlockDescription(nullptr);
    EXPECT_EQ(H().outstandingPictureLocks(), outstanding);
    EXPECT_EQ(UnbalancedPictureUnlocks(), unbalanced + 2);
}

TEST(PictureLocks, NilAndForeignObjectsGiveAZeroedDescription) {
    int notAnObject = 0;
    const size_t outstanding = H().outstandingPictureLocks();
    // A genuine live object of another class, next to nil and the address of a plain int, so the
    // runtime has to tell pictures apart from both kinds of wrong pointer.
    ObjectRef thing = ObjectRef::adopt(NewBuiltinObject(BuiltinClass("PicturesTestThing", 8, nullptr)));
    for (REALobject object : {REALobject(nullptr), reinterpret_cast<REALobject>(&notAnObject), thing.get()}) {
        // Filled with nonzero values first, so the zeros checked below prove that the routine
        // wrote them.
        REALpictureDescription description{5, &notAnObject, 9, 9, 9};
        LockDescription(object, &description);
        EXPECT_EQ(description.pictureType, 0);
        EXPECT_EQ(description.pictureData, nullptr);
        EXPECT_EQ(description.width, 0);
        EXPECT_EQ(description.depth, 0);
        // -1 cannot be mistaken for a colour, since those read back as 0 to 0xFFFFFF.
        EXPECT_EQ(H().pixel(object, 0, 0), -1);
        EXPECT_FALSE(H().setPixel(object, 0, 0, 0));
        EXPECT_TRUE(H().pictureDib(object).empty());
        EXPECT_EQ(GetMask(object, true), nullptr);
    }
    ObjectRef picture = H().newPicture(2, 2, 24);
    LockDescription(picture.get(), nullptr);
    // Neither the wrong objects nor the null description counted a lock, so none of these calls
    // needs an unlock.
    EXPECT_EQ(H().outstandingPictureLocks(), outstanding);
}

TEST(PictureFaults, WrongTypeAndRefusedHandle) {
    ObjectRef picture = H().newPicture(2, 2, 24);
    const size_t outstanding = H().outstandingPictureLocks();
    // The fault belongs to this picture and lasts until it is changed, so it also applies to later
    // locks.
    H().setLockFault(picture.get(), LockFault::WrongType);
    REALpictureDescription description{};
    LockDescription(picture.get(), &description);
    EXPECT_NE(description.pictureType, kREALPictureTypeDIB);
    EXPECT_EQ(H().outstandingPictureLocks(), outstanding + 1);  // still counted: it must be given back
    UnlockDescription(picture.get());

    // Here the description looks normal and has a handle; the failure appears only when the caller
    // locks that handle. Code that skips the null check on GlobalLock would be caught by this
    // fault.
    H().setLockFault(picture.get(), LockFault::HandleWontLock);
    LockDescription(picture.get(), &description);
    EXPECT_EQ(description.pictureType, kREALPictureTypeDIB);
    EXPECT_EQ(GlobalLock(description.pictureData), nullptr);
    UnlockDescription(picture.get());
    EXPECT_TRUE(H().setPixel(picture.get(), 1, 1, 0x123456));  // the runtime still reaches it
    EXPECT_EQ(H().pixel(picture.get(), 1, 1), 0x123456);
    // Writing and reading a pixel in between must not lift the fault from the handle.
    EXPECT_EQ(GlobalLock(description.pictureData), nullptr);

    // With the fault cleared, the handle from the earlier description can be locked again, so the
    // fault never replaced or destroyed the memory.
    H().setLockFault(picture.get(), LockFault::None);
    ASSERT_NE(GlobalLock(description.pictureData), nullptr);
    GlobalUnlock(description.pictureData);
}

TEST(PictureFaults, FailedCreationsTakeOneEachAndAllocateNothing) {
    ObjectRef picture = H().newPicture(3, 3, 32);
    const uint8_t rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const size_t handles = PlatformLiveGlobalHandles();
    // One counter serves the different ways of making a picture: the three failures are used up by
    // a new picture, a mask and a picture from a buffer, and the fourth creation succeeds.
    H().failNextPictureCreations(3);
    EXPECT_EQ(NewPicture(3, 3, 24), nullptr);
    EXPECT_EQ(GetMask(picture.get(), true), nullptr);
    EXPECT_EQ(BuildFromBuffer(3, 1, 1, rgb, 9), nullptr);
    EXPECT_EQ(PlatformLiveGlobalHandles(), handles);
    REALpicture made = NewPicture(3, 3, 24);
    EXPECT_NE(made, nullptr);
    // NewPicture returned a raw pointer that this test owns, so it must be released by hand.
    ReleaseObject(made);
    H().failNextPictureCreations(1);
    EXPECT_EQ(NewPicture(0, 3, 24), nullptr);  // refused for its size: the fault is still due
    // The pending failure is used up by this otherwise valid call, and the identical call after it
    // succeeds.
    EXPECT_FALSE(H().pictureFromDib(H().pictureDib(picture.get())));
    EXPECT_TRUE(H().pictureFromDib(H().pictureDib(picture.get())));
}

TEST(PictureMasks, OneBorrowedOpaqueGreyMaskPerPicture) {
    const size_t objects = H().liveObjects(), handles = PlatformLiveGlobalHandles();
    {
        ObjectRef picture = H().newPicture(5, 2, 24);
        // Passing false only asks for an existing mask; passing true makes one if there is none.
        // Later calls with either value must return the same pointer.
        EXPECT_EQ(GetMask(picture.get(), false), nullptr);
        REALpicture mask = GetMask(picture.get(), true);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(GetMask(picture.get(), false), mask);
        EXPECT_EQ(GetMask(picture.get(), true), mask);
        EXPECT_EQ(H().mask(picture.get(), false), mask);
        EXPECT_EQ(H().className(mask), "Picture");
        const Bytes dib = H().pictureDib(mask);
        ASSERT_EQ(dib.size(), 40 + 1024 + 8 * 2);
        EXPECT_EQ(dib[14], 8);
        EXPECT_EQ(U32(dib, 32), 256u);
        for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(U32(dib, 40 + i * 4), i * 0x010101);
        // New mask pixels hold index 0, black in the grey table, unlike newGreyPicture, whose
        // pixels start at 255.
        EXPECT_TRUE(std::all_of(dib.begin() + 1064, dib.end(), [](uint8_t b) { return b == 0; }));
        // Two objects more than at the start: the picture and its mask. The test never releases
        // the mask itself, as the pointer is borrowed.
        EXPECT_EQ(H().liveObjects(), objects + 2);
    }
    EXPECT_EQ(H().liveObjects(), objects);  // the last release of the picture frees its mask
    EXPECT_EQ(PlatformLiveGlobalHandles(), handles);
}

TEST(PictureMasks, SetMaskTakesOnlyASameSizedPictureOutsideItsChain) {
    ObjectRef picture = H().newPicture(4, 3, 24);
    ObjectRef grey = H().newGreyPicture(4, 3);
    // 3 x 4 has as many pixels as 4 x 3, so comparing areas would not be enough; width and height
    // must both match.
    H().setMask(picture.get(), H().newGreyPicture(3, 4));
    EXPECT_EQ(H().mask(picture.get(), false), nullptr);
    // A picture as its own mask is the shortest possible cycle and is refused, leaving the mask
    // unset.
    H().setMask(picture.get(), picture);
    EXPECT_EQ(H().mask(picture.get(), false), nullptr);
    H().setMask(picture.get(), grey);
    EXPECT_EQ(H().mask(picture.get(), false), grey.get());
    H().setMask(grey.get(), picture);  // would make a cycle
    EXPECT_EQ(H().mask(grey.get(), false), nullptr);
    // The new picture replaces the grey mask. Its temporary reference ends with this statement, so
    // the read below works only because the owner holds a reference of its own.
    H().setMask(picture.get(), H().newPicture(4, 3, 32));  // any depth of the same size
    EXPECT_EQ(H().pixel(H().mask(picture.get(), false), 0, 0), 0xFFFFFF);
    // An empty reference removes the mask.
    H().setMask(picture.get(), ObjectRef());
    EXPECT_EQ(H().mask(picture.get(), false), nullptr);
}

TEST(PictureBuffers, BuildsA24BitPictureFromTopDownRgbRows) {
    // Two rows of 3 pixels, 10 bytes apart: the last byte of each row is not a pixel.
    const uint8_t rgb[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE};
    ObjectRef picture = ObjectRef::adopt(BuildFromBuffer(3, 2, 1, rgb, 10));
    ASSERT_TRUE(picture);
    EXPECT_EQ(H().pixel(picture.get(), 0, 0), 0x010203);
    EXPECT_EQ(H().pixel(picture.get(), 2, 0), 0x070809);
    // The second source row starts at byte 10, so pixel 1 of it is bytes 13 to 15, the values 13,
    // 14 and 15. A reader that ignored the row distance would be one byte off.
    EXPECT_EQ(H().pixel(picture.get(), 1, 1), 0x0D0E0F);
    const Bytes dib = H().pictureDib(picture.get());
    EXPECT_EQ(dib[14], 24);
    // The DIB stores the bottom row first and each pixel as blue, green, red. The source's second
    // row, 10 to 18, therefore comes first with its triples reversed, and 9 bytes are padded with
    // zeros to 12.
    EXPECT_EQ(Bytes(dib.begin() + 40, dib.begin() + 52), (Bytes{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0}));
    // Refused in turn: a third argument of 2, rows 8 bytes apart when 3 pixels need 9, no buffer,
    // no width and no height.
    EXPECT_EQ(BuildFromBuffer(3, 2, 2, rgb, 10), nullptr);
    EXPECT_EQ(BuildFromBuffer(3, 2, 1, rgb, 8), nullptr);
    EXPECT_EQ(BuildFromBuffer(3, 2, 1, nullptr, 10), nullptr);
    EXPECT_EQ(BuildFromBuffer(0, 2, 1, rgb, 10), nullptr);
    EXPECT_EQ(BuildFromBuffer(3, 0, 1, rgb, 10), nullptr);
}

TEST(PicturePixels, SetAndReadEveryFormat) {
    struct Case {
        int32_t depth;
        uint32_t value;
        bool stored;
        int64_t readBack;
    };
    // At 16 bits the low three bits of each channel are lost: 0x0A1B2C reads back as 0x081828. For
    // indexed depths the value is an index: 15 reads as 0x0F1E2D. Index 16 fits in 8 bits and is
    // stored, but lies past the 16-entry table and reads as 0; 256 does not fit and is refused, as
    // 16 is at 4 bits.
    const Case cases[] = {
        {16, 0xFFFFFF, true, 0xF8F8F8}, {16, 0xF8F8F8, true, 0xF8F8F8}, {16, 0x0A1B2C, true, 0x081828},
        {24, 0x0A1B2C, true, 0x0A1B2C}, {32, 0x7F0A1B2C, true, 0x0A1B2C}, {8, 15, true, 0x0F1E2D},
        {8, 16, true, 0},               {8, 256, false, 0},             {4, 15, true, 0x0F1E2D},
        {4, 16, false, 0},              {2, 3, true, 0x030609},         {1, 1, true, 0x010203},
        {1, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, value " << c.value);
        ObjectRef picture = Make(9, 2, c.depth);
        // Column 7 is the last bit of the first byte at 1 bit and the low half of a byte at 4
        // bits, so it shares that byte with column 6. A write that disturbed its neighbours would
        // change the pixel compared below.
        EXPECT_EQ(H().setPixel(picture.get(), 7, 1, c.value), c.stored);
        EXPECT_EQ(H().pixel(picture.get(), 7, 1), c.readBack);
        EXPECT_EQ(H().pixel(picture.get(), 6, 1), H().pixel(picture.get(), 8, 0));  // neighbours untouched
        EXPECT_EQ(H().pixel(picture.get(), 9, 0), -1);
        EXPECT_EQ(H().pixel(picture.get(), 0, -1), -1);
        EXPECT_FALSE(H().setPixel(picture.get(), 0, 2, 0));
    }
    ObjectRef picture = H().newPicture(1, 1, 32);
    H().setPixel(picture.get(), 0, 0, 0x7F0A1B2C);
    // Offset 43 is the 40-byte header plus the fourth byte of the first pixel. Reading the pixel
    // drops this byte, so it has to be checked in the DIB.
    EXPECT_EQ(H().pictureDib(picture.get())[43], 0x7F);  // the fourth byte is stored as given
}

TEST(PictureDibs, ValidatesWhatItIsHanded) {
    Bytes good(40 + 8 + 8, 0);  // 2 x 2, 1 bit, two table entries
    Put32(good, 0, 40);
    Put32(good, 4, 2);
    Put32(good, 8, 2);
    good[12] = 1;
    good[14] = 1;
    Put32(good, 32, 2);
    Put32(good, 44, 0xABCDEF);
    // Rows start at 48 and are stored bottom first, so the image's top row is the second one, at
    // 52. The highest bit is the leftmost pixel, which makes 0x40 the second.
    good[48 + 4] = 0x40;  // top row, second pixel: index 1
    ObjectRef picture = H().pictureFromDib(good);
    ASSERT_TRUE(picture);
    EXPECT_EQ(H().pixel(picture.get(), 1, 0), 0xABCDEF);
    EXPECT_EQ(H().pixel(picture.get(), 0, 0), 0);
    Bytes longer = good;
    // A surplus byte after the rows is accepted but not kept: the DIB read back equals the one
    // without it.
    longer.push_back(9);
    EXPECT_EQ(H().pictureDib(H().pictureFromDib(longer).get()), good);

    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        size_t keep;  // bytes kept (0: all)
    };
    // The limits follow from the 56 bytes of the good DIB: a 57-byte header runs past the end, and
    // five table entries need 40 + 20 = 60 bytes. The two cut cases write the 40 that is already
    // there and rely on keep alone.
    const Case cases[] = {
        {"header of 39", 0, 39, 0}, {"header past the end", 0, 57, 0}, {"width 0", 4, 0, 0},
        {"top-down", 8, uint32_t(-2), 0}, {"bit count 3", 14, 3, 0}, {"table past the end", 32, 5, 0},
        {"rows cut", 0, 40, 55}, {"header cut", 0, 40, 39},
    };
    const size_t handles = PlatformLiveGlobalHandles();
    for (const Case& c : cases) {
        Bytes dib = good;
        // For the bit count this also overwrites the two bytes behind it, which are zero in the
        // good DIB, so nothing else changes.
        Put32(dib, c.at, c.value);
        if (c.keep != 0) dib.resize(c.keep);
        EXPECT_FALSE(H().pictureFromDib(dib)) << c.what;
    }
    EXPECT_FALSE(H().pictureFromDib({}));
    const uint64_t limit = PictureByteLimit();
    // The good DIB has two rows of 4 bytes, one more byte in total than this limit allows.
    H().setPictureByteLimit(7);
    EXPECT_FALSE(H().pictureFromDib(good));
    H().setPictureByteLimit(limit);
    EXPECT_EQ(PlatformLiveGlobalHandles(), handles);

    // The table must be found through the header's own size field: entry 1 is at 44 + 4 = 48 and
    // the rows start at 52. Code that assumed a 40-byte header would read entry 1 from offset 44,
    // which is zero.
    Bytes wide(44 + 8 + 8, 0);  // a 44-byte header: the table follows it
    std::copy(good.begin(), good.begin() + 40, wide.begin());
    Put32(wide, 0, 44);
    Put32(wide, 48, 0x123456);
    wide[56] = 0x80;  // the second stored row is image row 0
    ObjectRef widePicture = H().pictureFromDib(wide);
    ASSERT_TRUE(widePicture);
    EXPECT_EQ(H().pixel(widePicture.get(), 0, 0), 0x123456);
    EXPECT_EQ(H().pixel(widePicture.get(), 0, 1), 0);
}

}  // namespace
}  // namespace rt
