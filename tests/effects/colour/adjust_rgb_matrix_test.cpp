// Vimo_AdjustRGB and Vimo_AdjustRGBWithMask with a colour matrix: the worked mixes, truncation of
// the elements, sums beyond 32 bits, elements that saturate (huge, infinite, NaN), the mask form
// blending the unclamped mix, the nil checks in their odd order, and the loops against the formula.
#include <algorithm>
#include <array>
#include <deque>

#include "effects/colour/adjust_rgb_matrix.h"
#include "tests/effects/colour/colour_tests.h"

namespace {

using namespace colourtest;
using Elements = std::array<double, 9>;  // row = input channel, column = output channel

// Checks colour mixing by a 3 x 3 matrix on two routes. The first tests call the effects by name
// through the host, with small pictures whose results are worked by hand, and also check the error
// codes. The later ones run the vimo loops directly on random input and compare them with
// FormulaOp, a plain 64-bit version of the same rule. In that rule an element is multiplied by
// 1024 and truncated, each output channel sums the three inputs times their column, divides by
// 1024 and clamps to 0..255.
rt::ObjectRef Matrix(const Elements& elements) {
    rt::ObjectRef matrix = fxtest::Host().newInstance("Vimo_ColorMatrix");
    for (int k = 0; k < 9; ++k) {
        std::vector<Value> index = {Int(k / 3), Int(k % 3)};
        EXPECT_TRUE(fxtest::Host().assign(Obj(matrix), "Value", index, Real(elements[size_t(k)])).ok);
    }
    return matrix;
}

// The ones become exactly 1024, so dividing by 1024 gives each channel back without loss.
const Elements kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Builds a new matrix object for each call. When the effect fails the returned reference is empty,
// which the selection test relies on.
rt::ObjectRef Mix(const rt::ObjectRef& source, const Value& rect, const Elements& m) {
    return Picture(source, "Vimo_AdjustRGB", {rect, Obj(Matrix(m))});
}

TEST(AdjustRgbMatrix, HandWorkedMixes) {
    // 1024 / 3 truncates to 341, and three of these make 1023, not 1024. White therefore comes out
    // as 765 x 341 / 1024 = 254, or 0xFE.
    constexpr double kThird = 1.0 / 3.0;
    constexpr double kHuge = 1e300;
    struct Case {
        const char* name;
        // A 16-bit pixel holds five bits per channel, widened by three zero bits: 0x1234 has 4, 17
        // and 20, which become 0x20, 0x88 and 0xA0.
        int32_t bits;
        std::vector<uint32_t> pixels;
        Elements m;
        std::vector<int64_t> expected;
    };
    // In the infinite case the red input is 1, so red gets about 2^31 / 1024 and clamps to 255,
    // green gets the negative counterpart and clamps to 0, and the NaN adds nothing to the blue 3.
    // That gives 0xFF0003.
    const Case cases[] = {
        {"identity copies", 24, {0x123456, 0xABCDEF}, kIdentity, {0x123456, 0xABCDEF}},
        {"identity, 16 bits", 16, {0x7FFF, 0x1234}, kIdentity, {0xF8F8F8, 0x2088A0}},
        // M = 341 each: (180 x 341) / 1024 = 59.
        {"thirds make grey", 24, {0x1E3C5A, 0xFFFFFF}, {kThird, kThird, kThird, kThird, kThird, kThird, kThird, kThird,
                                                         kThird}, {0x3B3B3B, 0xFEFEFE}},
        {"red and blue swapped", 32, {0xFFFF0000, 0x00102030}, {0, 0, 1, 0, 1, 0, 1, 0, 0}, {0x0000FF, 0x302010}},
        // R' = R - G clamps to 0; G' = 2G clamps to 255.
        {"negative and large", 24, {0x6496FF, 0x966400}, {1, 0, 0, -1, 2, 0, 0, 0, 1}, {0x00FFFF, 0x32C800}},
        {"0.0009 and -0.0009 truncate to 0", 24, {0xFFFFFF, 0x808080},
         {1, 0.0009, -0.0009, -0.0009, 1, 0.0009, 0.0009, -0.0009, 1}, {0xFFFFFF, 0x808080}},
        // 255 x 3 072 000 x 3 overflows 32 bits; the wide sum stays positive.
        {"3000 everywhere on white", 24, {0xFFFFFF, 0x000000}, {3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000},
         {0xFFFFFF, 0x000000}},
        {"-3000 everywhere", 24, {0xFFFFFF, 0x010000}, {-3000, -3000, -3000, -3000, -3000, -3000, -3000, -3000, -3000},
         {0x000000, 0x000000}},
        // Elements saturate: +inf and 1e300 as 2^31 - 1, -inf as -2^31, NaN as 0.
        {"infinite and NaN", 24, {0x010203, 0x000000}, {kInf, -kHuge, colourtest::kNaN, 0, 1, 0, 0, 0, 1},
         {0xFF0003, 0x000000}},
    };
    for (const Case& c : cases) {
        const rt::ObjectRef source = fxtest::PictureOf(c.bits, 2, c.pixels);
        const rt::ObjectRef matrix = Matrix(c.m);
        // A nil rectangle selects the whole picture.
        const rt::ObjectRef result = Picture(source, "Vimo_AdjustRGB", {Value::nil(), Obj(matrix)});
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(fxtest::LastError(), 0);
        EXPECT_EQ(Pixels(result), c.expected) << c.name;
        for (int k = 0; k < 9; ++k) {
            const double v = fxtest::Call(matrix, "Value", {Int(k / 3), Int(k % 3)}).value.real;
            // NaN is unequal to itself, so an element that went in as NaN needs its own test;
            // infinities compare equal as usual.
            EXPECT_TRUE(v == c.m[size_t(k)] || (std::isnan(v) && std::isnan(c.m[size_t(k)]))) << "matrix unchanged";
        }
    }
}

TEST(AdjustRgbMatrix, SelectionDepthAndFourthByte) {
    const rt::ObjectRef source = fxtest::PictureOf(32, 2, {0xAB102030, 0xCD405060});
    const rt::ObjectRef result = Mix(source, RectValue(1, 0, 1, 1), {0, 0, 1, 0, 1, 0, 1, 0, 0});
    // Bytes are stored blue, green, red, fourth. This pixel lies outside the selection and is
    // copied with its fourth byte 0xAB, whereas the mixed pixel checked next gets 0 there.
    EXPECT_EQ(fxtest::PixelBytes(result, 0, 0), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xAB}));
    EXPECT_EQ(fxtest::PixelBytes(result, 1, 0), (std::vector<uint8_t>{0x40, 0x50, 0x60, 0x00}));
    // A two-bit picture with a palette of four colours gives a result 16 bits deep.
    EXPECT_EQ(Depth(Mix(fxtest::PictureOf(2, 2, {0, 1}, {0xFF, 0xFF00, 0, 0}), Value::nil(), kIdentity)), 16);
    // The rectangle covers columns -3 to -1 and ends just before the picture, so clipping leaves
    // nothing.
    EXPECT_FALSE(Mix(source, RectValue(-3, 0, 3, 1), kIdentity));
    EXPECT_EQ(fxtest::LastError(), 29);
}

TEST(AdjustRgbMatrix, MaskBlendsTheUnclampedMix) {
    // R' = R - G = -50 for (100, 150, 0); weight 64: (-50 x 64 + 100 x 191) / 255 = 62 (clamping
    // first would give 74). G' = 2G = 300: (300 x 64 + 150 x 191) / 255 = 187.
    const rt::ObjectRef source = fxtest::PictureOf(32, 3, {0xAA649600, 0xAA649600, 0xAA649600});
    // The weight is the low byte of the mask pixel: 64, 255 and, for 0xFFFF00, 0. The last pixel
    // checks that the two upper bytes have no influence.
    const rt::ObjectRef mask = fxtest::PictureOf(24, 3, {0x000040, 0x0000FF, 0xFFFF00});
    const rt::ObjectRef result =
        Picture(source, "Vimo_AdjustRGBWithMask", {Obj(mask), Obj(Matrix({1, 0, 0, -1, 2, 0, 0, 0, 1}))});
    ASSERT_TRUE(result);
    // At weight 255 the mix stands alone, so -50 clamps to 0 and 300 to 255; at weight 0 the
    // source colour returns.
    EXPECT_EQ(Pixels(result), (std::vector<int64_t>{0x3EBB00, 0x00FF00, 0x649600}));
    // The source has 0xAA there. Weight 0 restores the three colours but is not a plain copy, so
    // the fourth byte still becomes 0.
    EXPECT_EQ(fxtest::PixelBytes(result, 2, 0)[3], 0) << "every pixel recomputed";
    // Saturated elements: weight 0 still gives the source channel, in 64 bits.
    const rt::ObjectRef huge = Picture(source, "Vimo_AdjustRGBWithMask",
                                       {Obj(mask), Obj(Matrix({kInf, -kInf, kInf, kInf, kInf, -kInf, 3000, 3000, 3000}))});
    ASSERT_TRUE(huge);
    // Green is -100 x 2^31 + 150 x (2^31 - 1), which after the division is about 104 857 600.
    // Times the weight 64 that passes 32 bits, and a wrapped product could lose the 255 expected
    // here. Blue has the opposite signs and clamps to 0.
    EXPECT_EQ(Pixels(huge), (std::vector<int64_t>{0xFFFF00, 0xFFFF00, 0x649600}));
}

// The last number of a case is the code expected. The cases with two faults fix the order of the
// checks: a nil matrix gives 16 even when the source or mask is nil or the source will not lock,
// and a mask wrong in both size and depth gives 9, not 8.
TEST(AdjustRgbMatrix, EveryErrorCodeInOrder) {
    // badArgument 0: the matrix is nil.
    const std::vector<FrameCase> cases = {
        {"source nil", 0, false, 0, -1, 0, 2},
        {"source and matrix nil", 0, false, 0, 0, 0, 16},
        {"matrix nil", 1, false, 0, 0, 0, 16},
        {"matrix before locking", 3, false, 0, 0, 0, 16},
        {"source will not lock", 3, false, 0, -1, 0, 3},
        {"source of the wrong type", 2, false, 0, -1, 0, 3},
        {"empty selection", 1, false, 7, -1, 0, 29},
        {"no result", 1, false, 1, -1, 1, 5},
        {"mask form: source nil", 0, true, 0, -1, 0, 2},
        {"mask form: source, mask and matrix nil", 0, true, 0, 0, 0, 16},
        {"mask form: source nil, mask present", 0, true, 1, -1, 0, 2},
        {"mask nil", 1, true, 0, -1, 0, 6},
        {"mask and matrix nil", 1, true, 0, 0, 0, 16},
        {"mask form: matrix nil", 1, true, 1, 0, 0, 16},
        {"mask form: source lock", 3, true, 1, -1, 0, 3},
        {"mask will not lock", 1, true, 5, -1, 0, 7},
        {"mask size", 1, true, 2, -1, 0, 8},
        {"mask depth", 1, true, 3, -1, 0, 9},
        {"mask size and depth", 1, true, 4, -1, 0, 9},
        {"mask form: no result", 1, true, 1, -1, 1, 5},
    };
    const rt::ObjectRef matrix = Matrix(kIdentity);
    // The selector is the second argument in both forms, a rectangle in the plain one and the mask
    // in the other; the matrix follows it, replaced by nil when bad is 0.
    ExpectFrameCodes(cases, [&](const rt::ObjectRef& source, const Value& selector, int bad, bool masked) {
        return Picture(source, masked ? "Vimo_AdjustRGBWithMask" : "Vimo_AdjustRGB",
                       {selector, bad == 0 ? Value::nil() : Obj(matrix)});
    });
}

TEST(AdjustRgbMatrix, AcceleratedOverloadsRunTheSameRoutine) {
    // The elements drive the sums out of range at both ends: pure blue gives a red of -127, and
    // white gives a blue of 458. A difference in clamping between the overloads would therefore
    // show.
    ExpectAcceleratedSame("Vimo_AdjustRGB", {Obj(Matrix({0.4, -0.2, 1.1, 0.3, 0.9, 0, -0.5, 0.1, 0.7}))});
}

// The mix written out per pixel, in 64 bits.
struct FormulaOp {
    // In units of 1/1024, indexed by input channel and then output channel, with red as 0.
    int64_t m[3][3];
    // Returns the value unclamped, since the mask form must blend it first. The division truncates
    // toward zero, so a sum of -1 gives 0, where a right shift would give -1. With saturated
    // elements the sum can reach 3 x 255 x 2^31, hence the 64 bits.
    int64_t Mixed(uint32_t c, int j) const {
        return (int64_t(c >> 16 & 255) * m[0][j] + int64_t(c >> 8 & 255) * m[1][j] + int64_t(c & 255) * m[2][j]) / 1024;
    }
    static uint32_t Clamp(int64_t v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
    uint32_t operator()(uint32_t c) const { return Clamp(Mixed(c, 0)) << 16 | Clamp(Mixed(c, 1)) << 8 | Clamp(Mixed(c, 2)); }
    // The mask form, for weights from 0 to 255. Clamping comes after the blend, so an output
    // beyond the range still pulls the result with its full size.
    uint32_t operator()(uint32_t c, uint32_t w) const {
        uint32_t out = 0;
        for (int j = 0; j < 3; ++j) {
            // The shift is 16, 8 and 0 for red, green and blue, and binds tighter than the mask
            // with 255.
            const int64_t source = c >> (16 - 8 * j) & 255;
            out |= Clamp((Mixed(c, j) * w + source * (255 - int64_t(w))) / 255) << (16 - 8 * j);
        }
        return out;
    }
};

TEST(AdjustRgbMatrix, LoopsMatchTheFormulaThroughTheCodecLoop) {
    // Each MatrixOp keeps a pointer to its table. A deque leaves existing elements in place when
    // it grows at the end, whereas a vector could move them and leave those pointers dangling.
    std::deque<vimo::WordTable> words;
    auto make = [](std::mt19937& rng) {
        // Elements small, around the largest of 16 bits (32767 / 1024), around the largest that
        // 32-bit sums allow (2 807 064 / 1024), and huge.
        std::uniform_real_distribution<double> ranges[] = {std::uniform_real_distribution<double>(-2.0, 2.0),
                                                           std::uniform_real_distribution<double>(-33.0, 33.0),
                                                           std::uniform_real_distribution<double>(-2745.0, 2745.0),
                                                           std::uniform_real_distribution<double>(-3e6, 3e6)};
        vimo::ColorMatrixData data;
        FormulaOp formula;
        // One range serves all nine elements. Choosing per element would nearly always bring in a
        // huge one, and matrices with just small elements would hardly occur.
        auto& range = ranges[rng() % 4];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                data.m[i][j] = range(rng);
                // Saturates as a double, before the conversion truncates. An element of 3e6 times
                // 1024 is about 3.07e9, beyond 2^31 - 1, so the limit really is reached in the
                // last range.
                formula.m[i][j] = int64_t(std::clamp(data.m[i][j] * 1024.0, -2147483648.0, 2147483647.0));
            }
        }
        return std::pair{vimo::MatrixMix(data), formula};
    };
    ExpectLoopsMatchTheCodecLoop(
        29,
        [&](std::mt19937& rng) {
            const auto [mix, formula] = make(rng);
            // Each operation gets a table of its own, because the words belong to one matrix and
            // cannot be shared with the next.
            return std::pair{vimo::MatrixOp{mix, &words.emplace_back()}, formula};
        },
        [&](std::mt19937& rng) {
            const auto [mix, formula] = make(rng);
            return std::pair{vimo::MatrixMaskOp{mix}, formula};
        },
        // Short matrices are mixed by vectors at every depth, narrow ones at 24 and 32 bits; the
        // mask form of short matrices under 8-bit masks.
        [](const vimo::MatrixOp& op, int32_t depth) { return op.mix.Short() || (op.mix.Narrow() && depth != 16); },
        [](const vimo::MatrixMaskOp& op, int32_t, int32_t maskDepth) { return op.mix.Short() && maskDepth == 8; });
}

// Short matrices (elements within 16 bits) take the vector loops at every depth, both forms; rows
// wide enough for several vectors and a tail, elements at the ends of 16 bits, whole rectangles.
TEST(AdjustRgbMatrix, ShortMatricesByVectorsMatchTheFormula) {
    // A fixed seed makes a failure repeat with the same pictures and elements.
    std::mt19937 rng(41);
    const Elements edges[] = {
        {-32.0, 31.999, -32.0, 31.999, -32.0, 31.999, 0.5, -0.25, 1.0},  // -32768 and 32766 × 1024
        {0.393, 0.349, 0.272, 0.769, 0.686, 0.534, 0.189, 0.168, 0.131},  // sepia
    };
    for (int32_t depth : {16, 24, 32}) {
        // 23 and 97 are odd and leave a tail after the vectors at the end of each row, while 64
        // can divide evenly.
        for (int32_t width : {23, 64, 97}) {
            const rt::ObjectRef picture = fxtest::RandomPicture(width, 3, depth, rng);
            const rt::ObjectRef maskPicture = fxtest::RandomPicture(width, 3, 8, rng, 256);
            // Declared after the picture references, so the locks are destroyed before the
            // references they were taken from.
            vimo::LockedPicture source, mask;
            ASSERT_TRUE(source.Lock(picture.get()));
            ASSERT_TRUE(mask.Lock(maskPicture.get()));
            // Rounds 0 and 1 take the fixed edge matrices, 2 and 3 random ones, so edges is never
            // indexed past its end.
            for (int k = 0; k < 4; ++k) {
                vimo::ColorMatrixData data;
                FormulaOp formula;
                // 31.99 x 1024 is below 32 768, so the random elements stay within 16 bits and the
                // formula needs no saturation here.
                std::uniform_real_distribution<double> element(-31.99, 31.99);
                for (int i = 0; i < 9; ++i) {
                    data.m[i / 3][i % 3] = k < 2 ? edges[k][size_t(i)] : element(rng);
                    formula.m[i / 3][i % 3] = int64_t(data.m[i / 3][i % 3] * 1024.0);
                }
                const vimo::MatrixOp op{vimo::MatrixMix(data), nullptr};
                const vimo::MatrixMaskOp maskOp{vimo::MatrixMix(data)};
                // Guards the purpose of the test: if a matrix stopped counting as short, the
                // comparison could pass without the short vector loops having run.
                ASSERT_TRUE(op.mix.Short());
                // The right and bottom edges are inclusive: width - 1 and 2 cover the full width
                // of three rows.
                const vimo::Selection all{0, 0, width - 1, 2};
                const std::string what = "depth " + std::to_string(depth) + " width " + std::to_string(width);
                // Repeats the comparison for each level the helper offers, so a mistake in one
                // vector version is not hidden by another; the level's name goes into the failure
                // text.
                fxtest::ForEachVectorLevel([&](vimo::VectorLevel level) {
                    const std::string at = what + " at " + vimo::VectorLevelName(level);
                    ExpectSameBytes(
                        source, fxtest::TypedPathAt(level),
                        [&](vimo::LockedPicture& r) { vimo::RunSelectionLoop(source, r, all, op); },
                        [&](vimo::LockedPicture& r) { vimo::SelectionLoopReference(source, r, all, formula); }, at);
                    // The same matrix in the mask form, with random 8-bit weights, again against
                    // the written-out formula.
                    ExpectSameBytes(
                        source, fxtest::TypedPathAt(level),
                        [&](vimo::LockedPicture& r) { vimo::RunMaskLoop(source, mask, r, maskOp); },
                        [&](vimo::LockedPicture& r) { vimo::MaskLoopReference(source, mask, r, formula); }, at + " mask");
                });
            }
        }
    }
}

}  // namespace
