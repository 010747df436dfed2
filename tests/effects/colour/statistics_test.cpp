// Vimo_GetAverageRGB, Vimo_GetAverageContrast and Vimo_GetAverageHSV: worked averages, the hue of
// the average colour, outputs left alone on failure and where no address is given, sums beyond
// 32 bits, and the specialised region loops against the codec loop.
#include "effects/colour/statistics.h"
#include "effects/frame/last_error.h"
#include "effects/pictures/region_scan.h"
#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;

// Measures average colour, contrast and HSV of pictures in two ways. The first tests call the
// host's methods: Slot marks a value as ByRef, Measure appends three such values to the arguments
// and reads them back after the call, and the Average helpers also expect error 0. The later tests
// lock a picture themselves and run the same visitor through the specialised scan loop and through
// the codec loop, which serves as the reference. Sums are compared there rather than averages, as
// a division could hide a small difference.
Value Slot(Value v) {
    v.byRef = true;
    return v;
}

// The three ByRef outputs of `method` after the call, which starts them at 77 (or 77.5).
struct Outputs {
    std::vector<Value> values;
    // The code left by this very call, read before another call can replace it.
    int64_t error;
};

// `leading` holds what comes before the outputs: the rectangle, and for the contrast a centre too.
// `withFlag` is separate from `accelerated` because a flag of false still has to be passed to
// reach the longer overload.
Outputs Measure(const rt::ObjectRef& source, const std::string& method, std::vector<Value> leading, bool doubles,
                bool accelerated = false, bool withFlag = false) {
    std::vector<Value> args = std::move(leading);
    // Remembers where the outputs start, since the number of leading arguments differs between the
    // methods.
    const size_t first = args.size();
    for (int i = 0; i < 3; ++i) {
        // A start value that the failure cases can recognise afterwards; 77.5 is exact in binary,
        // so it can be compared for equality.
        args.push_back(Slot(doubles ? Real(77.5) : Int(77)));
    }
    if (withFlag) {
        args.push_back(Value::boolean(accelerated));
    }
    const rt::CallResult result = fxtest::Host().call(Obj(source), method, args);
    // Asks only whether the method could be called. A picture or rectangle that the method refuses
    // still counts as a completed call and shows up in the error code instead.
    EXPECT_TRUE(result.ok) << result.error;
    return {{args.begin() + ptrdiff_t(first), args.begin() + ptrdiff_t(first + 3)}, fxtest::LastError()};
}

std::vector<int64_t> Integers(const Outputs& outputs) {
    std::vector<int64_t> v;
    for (const Value& value : outputs.values) {
        v.push_back(value.integer);
    }
    return v;
}

std::vector<double> Doubles(const Outputs& outputs) {
    std::vector<double> v;
    for (const Value& value : outputs.values) {
        v.push_back(value.real);
    }
    return v;
}

std::vector<int64_t> AverageRgb(const rt::ObjectRef& source, const Value& rect) {
    const Outputs o = Measure(source, "Vimo_GetAverageRGB", {rect}, false);
    EXPECT_EQ(o.error, 0);
    return Integers(o);
}

std::vector<int64_t> AverageContrast(const rt::ObjectRef& source, const Value& rect, uint32_t center) {
    const Outputs o = Measure(source, "Vimo_GetAverageContrast", {rect, Colour(center)}, false);
    EXPECT_EQ(o.error, 0);
    return Integers(o);
}

std::vector<double> AverageHsv(const rt::ObjectRef& source, const Value& rect) {
    const Outputs o = Measure(source, "Vimo_GetAverageHSV", {rect}, true);
    EXPECT_EQ(o.error, 0);
    return Doubles(o);
}

TEST(Statistics, WorkedAverages) {
    const rt::ObjectRef flat = fxtest::PictureOf(24, 2, {0x0A141E, 0x0A141E, 0x0A141E, 0x0A141E});
    EXPECT_EQ(AverageRgb(flat, Value::nil()), (std::vector<int64_t>{10, 20, 30}));
    EXPECT_EQ(AverageContrast(flat, Value::nil(), 0), (std::vector<int64_t>{10, 20, 30}));
    // The contrast is the mean absolute distance from the centre, here 20 in each channel: |10 -
    // 20| = 10, 0 and |30 - 20| = 10. The top byte of the centre plays no part.
    EXPECT_EQ(AverageContrast(flat, Value::nil(), 0xFF141414), (std::vector<int64_t>{10, 0, 10}));
    const rt::ObjectRef two = fxtest::PictureOf(32, 2, {0xFFFF0000, 0x00000000});
    // Averages are rounded down: (255 + 0) / 2 = 127.
    EXPECT_EQ(AverageRgb(two, Value::nil()), (std::vector<int64_t>{127, 0, 0}));
    // Distances are taken for each pixel before averaging: (|255 - 100| + |0 - 100|) / 2 = 127 for
    // red. The distance of the average colour would be only 27.
    EXPECT_EQ(AverageContrast(two, Value::nil(), 0x646464), (std::vector<int64_t>{127, 100, 100}));
    // Only the selected pixels count: the second column of 3 x 2.
    const rt::ObjectRef grid = fxtest::PictureOf(24, 3, {0x000000, 0x100000, 0xFFFFFF, 0xFFFFFF, 0x300000, 0x000000});
    // The rectangle reaches above and below the picture and is clipped to its two rows, leaving
    // red values 16 and 48 with a mean of 32.
    EXPECT_EQ(AverageRgb(grid, RectValue(1, -5, 1, 50)), (std::vector<int64_t>{32, 0, 0}));
    // 16 bits read as 5-bit channels x 8; an indexed picture through its table.
    EXPECT_EQ(AverageRgb(fxtest::PictureOf(16, 2, {0x7FFF, 0x0000}), Value::nil()), (std::vector<int64_t>{124, 124, 124}));
    EXPECT_EQ(AverageRgb(fxtest::PictureOf(4, 2, {1, 0}, {0x000000, 0x00FF8040}), Value::nil()),
              (std::vector<int64_t>{127, 64, 32}));
}

TEST(Statistics, HueOfTheAverageColourSaturationAndBrightness) {
    struct Case {
        const char* name;
        std::vector<uint32_t> pixels;
        std::vector<double> expected;  // hue, saturation, brightness
    };
    // Hue belongs to the average colour, but saturation and brightness are means of the values of
    // the single pixels. For the two reds that gives (1 + 0.5) / 2 = 0.75, where the average
    // colour itself would have about 0.86. Brightness is the largest channel over 256, so it stays
    // below 1, and a hue of -1 stands for no hue.
    const Case cases[] = {
        {"pure red", {0xFF0000}, {0.0, 1.0, 255.0 / 256.0}},
        {"pure blue", {0x0000FF}, {240.0, 1.0, 255.0 / 256.0}},
        {"pure green", {0x00FF00}, {120.0, 1.0, 255.0 / 256.0}},
        {"(255, 0, 128)", {0xFF0080}, {(0.0 - 128.0) / 255.0 * 60.0 + 360.0, 1.0, 255.0 / 256.0}},
        {"greys", {0x808080, 0x404040}, {-1.0, 0.0, (128.0 / 256.0 + 64.0 / 256.0) / 2.0}},
        {"black", {0x000000}, {-1.0, 0.0, 0.0}},
        // Average colour (177, 25, 25); saturations 1 and 0.5.
        {"two reds", {0xFF0000, 0x643232}, {0.0, 0.75, (255.0 / 256.0 + 100.0 / 256.0) / 2.0}},
        // Red and cyan average to the grey (127, 127, 127): no hue, yet both saturations are 1.
        {"red and cyan", {0xFF0000, 0x00FFFF}, {-1.0, 1.0, 255.0 / 256.0}},
        // Average (100, 150, 200): blue largest, 4 + (100 - 150) / 100 = 3.5 -> 210.
        {"the average colour's hue", {0x6496C8}, {210.0, 0.5, 200.0 / 256.0}},
    };
    for (const Case& c : cases) {
        // Vectors of doubles are compared exactly, without tolerance, so the way an expected value
        // is written, down to the order of its operations, matters.
        EXPECT_EQ(AverageHsv(fxtest::PictureOf(24, int32_t(c.pixels.size()), c.pixels), Value::nil()), c.expected)
            << c.name;
    }
}

TEST(Statistics, FailuresLeaveTheOutputs) {
    rt::Host& host = fxtest::Host();
    const rt::ObjectRef good = fxtest::PictureOf(24, 2, {0x102030, 0x405060});
    const rt::ObjectRef wontLock = host.newPicture(2, 1, 24);
    host.setLockFault(wontLock.get(), rt::LockFault::HandleWontLock);
    struct Case {
        const char* name;
        rt::ObjectRef source;
        Value rect;
        int64_t code;
    };
    // The first two rows also carry a rectangle outside the picture; getting 2 and 3 instead of 29
    // shows that the source and its lock are checked before the selection. Column 2 of a picture
    // two pixels wide is already past its edge.
    const Case cases[] = {
        {"source nil", rt::ObjectRef(), RectValue(5, 5, 1, 1), 2},
        {"source will not lock", wontLock, RectValue(5, 5, 1, 1), 3},
        {"empty selection", good, RectValue(2, 0, 1, 1), 29},
        {"negative width", good, RectValue(0, 0, -1, 1), 29},
    };
    for (const Case& c : cases) {
        for (const auto& [method, leading, doubles] :
             {std::tuple{"Vimo_GetAverageRGB", std::vector<Value>{c.rect}, false},
              std::tuple{"Vimo_GetAverageContrast", std::vector<Value>{c.rect, Colour(0)}, false},
              std::tuple{"Vimo_GetAverageHSV", std::vector<Value>{c.rect}, true}}) {
            const Outputs o = Measure(c.source, method, leading, doubles);
            EXPECT_EQ(o.error, c.code) << c.name << " " << method;
            if (doubles) {
                EXPECT_EQ(Doubles(o), (std::vector<double>{77.5, 77.5, 77.5})) << c.name << " " << method;
            } else {
                EXPECT_EQ(Integers(o), (std::vector<int64_t>{77, 77, 77})) << c.name << " " << method;
            }
        }
        // A call that fails must not leave the picture locked either.
        EXPECT_EQ(host.outstandingPictureLocks(), 0u) << c.name;
    }
    // Called directly (the core library's own LastError): success clears an earlier code, and
    // only the outputs with an address are written.
    int32_t green = -1;
    double saturation = -1.0;
    // A stale code is planted so that the 0 expected below has to come from the call.
    vimo::LastError = 29;
    // No rectangle means the whole picture. Green is (0x20 + 0x50) / 2 = 0x38.
    vimo::GetAverageRgb(good.get(), nullptr, nullptr, &green, nullptr);
    EXPECT_EQ(green, 0x38);
    EXPECT_EQ(vimo::LastError, 0);
    vimo::GetAverageHsv(good.get(), nullptr, nullptr, &saturation, nullptr);
    EXPECT_DOUBLE_EQ(saturation, ((0x30 - 0x10) / 48.0 + (0x60 - 0x40) / 96.0) / 2.0);
    int32_t red = -1;
    vimo::GetAverageContrast(good.get(), nullptr, 0, &red, nullptr, nullptr);
    EXPECT_EQ(red, 0x28);
}

TEST(Statistics, AcceleratedOverloadsMeasureTheSame) {
    std::mt19937 rng(8);
    const rt::ObjectRef source = fxtest::RandomPicture(13, 5, 24, rng);
    const Value rect = RectValue(1, 1, 9, 3);
    // Both flag values are compared with the overload that has no flag, so the flag may choose no
    // other result.
    for (bool accelerated : {false, true}) {
        EXPECT_EQ(Integers(Measure(source, "Vimo_GetAverageRGB", {rect}, false, accelerated, true)),
                  Integers(Measure(source, "Vimo_GetAverageRGB", {rect}, false)));
        EXPECT_EQ(Integers(Measure(source, "Vimo_GetAverageContrast", {rect, Colour(0x808080)}, false, accelerated, true)),
                  Integers(Measure(source, "Vimo_GetAverageContrast", {rect, Colour(0x808080)}, false)));
        EXPECT_EQ(Doubles(Measure(source, "Vimo_GetAverageHSV", {rect}, true, accelerated, true)),
                  Doubles(Measure(source, "Vimo_GetAverageHSV", {rect}, true)));
    }
}

TEST(Statistics, SumsBeyond32Bits) {
    // 4096 x 2057 white pixels: 255 x 8 425 472 exceeds 2^31.
    const rt::ObjectRef white = fxtest::Host().newPicture(4096, 2057, 24);
    ASSERT_TRUE(white);
    EXPECT_EQ(AverageRgb(white, Value::nil()), (std::vector<int64_t>{255, 255, 255}));
    EXPECT_EQ(AverageContrast(white, Value::nil(), 0), (std::vector<int64_t>{255, 255, 255}));
}

// A visitor that keeps every colour it is given, in order.
struct Collect {
    // A pointer, so that the const call operator can append and a copy of the visitor fills the
    // same list.
    std::vector<uint32_t>* colours;
    void operator()(uint32_t colour) const { colours->push_back(colour); }
};

TEST(Statistics, RegionLoopsMatchTheCodecLoop) {
    std::mt19937 rng(41);
    for (int32_t depth : {16, 24, 32, 8, 1}) {
        for (int32_t width : {1, 17, 40}) {
            const rt::ObjectRef picture = fxtest::RandomPicture(width, 5, depth, rng);
            vimo::LockedPicture source;
            ASSERT_TRUE(source.Lock(picture.get()));
            std::uniform_int_distribution<int32_t> x(0, width - 1), y(0, 4);
            const int32_t x0 = x(rng), x1 = x(rng), y0 = y(rng), y1 = y(rng);
            // Both corners belong to the selection, so equal random coordinates still select one
            // column or row; min and max put them in order.
            const vimo::Selection selection{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
            std::vector<uint32_t> fast, reference;
            Collect collectFast{&fast};
            Collect collectReference{&reference};
            vimo::RunScanLoop(source, selection, collectFast);
            vimo::ScanLoopReference(source, selection, collectReference);
            // Comparing the lists checks the order of the visits as well as the colours.
            EXPECT_EQ(fast, reference) << depth << " " << width;
        }
    }
}

// The sums of a selection through the specialised loops (block lanes; a vector loop where
// `path` says so) and the codec loop.
template <typename Sums>
std::pair<Sums, Sums> BothSums(const rt::ObjectRef& picture, const vimo::Selection& selection, const Sums& start,
                               vimo::LoopPath path = vimo::LoopPath::Formats) {
    vimo::LockedPicture source;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a pair.
    EXPECT_TRUE(source.Lock(picture.get()));
    // Both begin as copies of `start`, which carries the centre in the case of the contrast sums.
    Sums fast = start, reference = start;
    // Discards the path noted by an earlier loop, so that the check below tells of this run alone.
    // The reference loop runs only after that check for the same reason.
    vimo::TakeLoopPath();
    vimo::RunScanLoop(source, selection, fast);
    EXPECT_EQ(vimo::TakeLoopPath(), path);
    if (path == vimo::LoopPath::Vector) {
        EXPECT_EQ(vimo::LastVectorLevel(), vimo::VectorLevelInUse());
    }
    vimo::ScanLoopReference(source, selection, reference);
    return {fast, reference};
}

void ExpectSameSums(const vimo::ChannelSums& fast, const vimo::ChannelSums& reference, const std::string& what) {
    EXPECT_EQ(fast.red, reference.red) << what;
    EXPECT_EQ(fast.green, reference.green) << what;
    EXPECT_EQ(fast.blue, reference.blue) << what;
    // The count is the divisor of the averages, so a pixel skipped or taken twice shows here even
    // if it is black.
    EXPECT_EQ(fast.count, reference.count) << what;
}

TEST(Statistics, BlockSumsMatchTheCodecLoop) {
    // Rows shorter than a block, with tails, and longer than a lane's run of 257 blocks.
    std::mt19937 rng(77);
    for (int32_t depth : {16, 24, 32}) {
        // A block is 16 pixels: 15 has none, 16 is exactly one, 17 and 40 leave tails of 1 and 8,
        // and 4500 gives 281 blocks and a tail of 4.
        for (int32_t width : {1, 15, 16, 17, 40, 4500}) {
            const rt::ObjectRef picture = fxtest::RandomPicture(width, 3, depth, rng);
            std::uniform_int_distribution<int32_t> x(0, width - 1), y(0, 2);
            const int32_t x0 = x(rng), x1 = x(rng), y0 = y(rng), y1 = y(rng);
            // The whole picture keeps the full row length in play, while the random part usually
            // starts and ends inside a row.
            for (const vimo::Selection& selection :
                 {vimo::Selection{0, 0, width - 1, 2},
                  vimo::Selection{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}}) {
                const std::string what = std::to_string(depth) + " bits, " + std::to_string(selection.left) + ".." +
                                         std::to_string(selection.right) + " of " + std::to_string(width);
                const uint32_t center = uint32_t(rng()) & 0xFFFFFF;
                // The channel and distance sums by vectors at every level; the HSV sums too, their
                // doubles exact.
                fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
                    const std::string at = what + " at " + vimo::VectorLevelName(level);
                    const auto [fast, reference] =
                        BothSums(picture, selection, vimo::ChannelSums{}, fxtest::TypedPathAt(level));
                    ExpectSameSums(fast, reference, at);
                    const auto [fastDistance, referenceDistance] =
                        BothSums(picture, selection, vimo::ContrastSums(center), fxtest::TypedPathAt(level));
                    ExpectSameSums(fastDistance.sums, referenceDistance.sums, at + ", centre " + std::to_string(center));
                    const auto [fastHsv, referenceHsv] =
                        BothSums(picture, selection, vimo::HsvSums{}, fxtest::TypedPathAt(level));
                    ExpectSameSums(fastHsv.channels, referenceHsv.channels, at);
                    // Exact equality on sums of doubles: rounding depends on the order of the
                    // additions, so a vector loop that added in another order could differ in the
                    // last bits and fail.
                    EXPECT_EQ(fastHsv.brightness, referenceHsv.brightness) << at;
                    EXPECT_EQ(fastHsv.saturation, referenceHsv.saturation) << at;
                });
            }
        }
    }
}

// 257 x 255 = 65 535 just fills 16 bits, while 281 blocks would need 71 655. Even the 248 of a
// 16-bit picture overflows, at 69 688, so each depth has to fold its lanes within a row.
TEST(Statistics, BlockLanesFoldBeforeTheyOverflow) {
    // 4500 white pixels a row: 281 blocks, past the 257 a 16-bit lane holds at 255 each.
    for (int32_t depth : {16, 24, 32}) {
        const rt::ObjectRef white = fxtest::Host().newPicture(4500, 2, depth);
        ASSERT_TRUE(white);
        {
            // Kept to this block, so that the object is gone before BothSums locks the same
            // picture again.
            vimo::LockedPicture source;
            ASSERT_TRUE(source.Lock(white.get()));
            for (int32_t y = 0; y < 2; ++y) {
                std::fill_n(source.RowAddress(y), 4500 * (depth / 8), uint8_t(255));
            }
        }
        const uint64_t channel = depth == 16 ? 248 : 255;
        fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
            const std::string at = std::to_string(depth) + " bits at " + vimo::VectorLevelName(level);
            const vimo::LoopPath path = fxtest::TypedPathAt(level);
            const auto [fast, reference] = BothSums(white, vimo::Selection{0, 0, 4499, 1}, vimo::ChannelSums{}, path);
            // Two rows of 4500 make 9000 pixels. The sum is also checked against this known
            // figure, because the two loops could agree on a wrong one.
            EXPECT_EQ(fast.red, channel * 9000) << at;
            ExpectSameSums(fast, reference, at);
            const auto [far, farReference] =
                BothSums(white, vimo::Selection{0, 0, 4499, 1}, vimo::ContrastSums(0), path);
            // With a black centre the distance is the channel itself, so the distance lanes fill
            // just as fast.
            EXPECT_EQ(far.sums.blue, channel * 9000) << at;
            ExpectSameSums(far.sums, farReference.sums, at);
            // A white centre: no distance, but 255 - 248 at 16 bits, whose channels end at 248.
            const auto [near, nearReference] =
                BothSums(white, vimo::Selection{0, 0, 4499, 1}, vimo::ContrastSums(0xFFFFFF), path);
            EXPECT_EQ(near.sums.green, depth == 16 ? 7u * 9000 : 0u) << at;
            ExpectSameSums(near.sums, nearReference.sums, at);
        });
    }
}

}  // namespace
