// Vimo_AdjustRGB and Vimo_AdjustRGBWithMask with a colour matrix: each output channel the sum of
// the three input channels weighted by a column of the matrix in fixed point (× 1024).
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "effects/colour/adjust_rgb_matrix_vector.h"
#include "effects/colour/word_table.h"
#include "effects/frame/colour_matrix.h"
#include "effects/pictures/codecs.h"
#include "effects/pictures/pixel_loops.h"
#include "effects/pictures/vector_level.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> AdjustRgbMatrixMethods();

// M(i, j) = trunc(m(i, j) × 1024), saturating at the 32-bit range (NaN gives 0). The sums are
// formed in 64 bits, where no element can overflow them.
class MatrixMix {
public:
    explicit MatrixMix(const ColorMatrixData& matrix);

    // Output channel j of (R, G, B) before clamping: (R × M(0,j) + G × M(1,j) + B × M(2,j)) / 1024,
    // truncating toward zero.
    int64_t Channel(int j, int red, int green, int blue) const {
        return (red * m_[0][j] + green * m_[1][j] + blue * m_[2][j]) / 1024;
    }

    // True when every |M(i, j)| is small enough for 255 × 3 × |M| to stay within 32 bits.
    bool Narrow() const { return narrow_; }
    // True when every M(i, j) fits 16 bits as well (|m| below 32), as the common mixes do.
    bool Short() const { return short_; }
    int64_t Element(int i, int j) const { return m_[i][j]; }

private:
    int64_t m_[3][3];
    bool narrow_;
    bool short_;
};

// The elements of a short matrix as 16 bits, for the vector loops.
struct ShortElements {
    int16_t m[3][3];
    explicit ShortElements(const MatrixMix& mix) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] = int16_t(mix.Element(i, j));
            }
        }
    }
};

// Rectangle form: every channel mixed and clamped; the fourth byte 0. Where the processor has
// vectors, runs of short matrices are mixed by them at every depth, and of narrow ones at 24 and 32
// bits; otherwise 16-bit runs look their words up in a word table. The rest are mixed in blocks
// with 32-bit sums (of 16-bit products when the elements are short), which give the same channels.
struct MatrixOp {
    MatrixMix mix;
    const WordTable* words = nullptr;  // for 16-bit runs
    uint32_t operator()(uint32_t colour) const;

    static constexpr bool kOwnRun = true;
    template <typename F>
    void Run(const uint8_t* in, uint8_t* out, int32_t from, int32_t to) const {
        int32_t x = from;
        bool vectors = false;
#ifdef VIMO_HAVE_HWY
        if (VectorLevelInUse() != VectorLevel::kSse2) {
            const ptrdiff_t at = ptrdiff_t(x) * F::kBytes;
            if (mix.Short()) {
                vectors = true;
                x += MatrixPairsVector(F::kBytes * 8, ShortElements(mix).m, in + at, out + at, to - x + 1);
            } else if (mix.Narrow() && !std::is_same_v<F, Pixel16>) {
                vectors = true;
                int32_t m[3][3];
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        m[i][j] = int32_t(mix.Element(i, j));
                    }
                }
                x += MatrixColumnsVector(F::kBytes * 8, m, in + at, out + at, to - x + 1);
            }
        }
#endif
        if constexpr (std::is_same_v<F, Pixel16>) {
            if (!vectors && words != nullptr) {
                words->Run(*this, in, out, from, to);
                return;
            }
        }
        // The vectors' tail too, when it holds a whole block.
        if (mix.Short()) {
            x = Blocks<F, int16_t>(in, out, x, to);
        } else if (mix.Narrow()) {
            x = Blocks<F, int32_t>(in, out, x, to);
        }
        for (; x <= to; ++x) {
            F::Write(out + ptrdiff_t(x) * F::kBytes, (*this)(F::Read(in + ptrdiff_t(x) * F::kBytes)));
        }
    }

private:
    static constexpr int32_t kBlock = 16;

    // Whole blocks from `x` on; returns where the tail begins.
    template <typename F, typename T>
    int32_t Blocks(const uint8_t* in, uint8_t* out, int32_t x, int32_t to) const {
        T m[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] = T(mix.Element(i, j));
            }
        }
        for (; to - x + 1 >= kBlock; x += kBlock) {
            Block<F, T>(in + ptrdiff_t(x) * F::kBytes, out + ptrdiff_t(x) * F::kBytes, m);
        }
        return x;
    }

    template <typename F, typename T>
    static void Block(const uint8_t* __restrict in, uint8_t* __restrict out, const T (&m)[3][3]) {
        T channel[3][kBlock];
        for (int32_t i = 0; i < kBlock; ++i) {
            const uint32_t colour = F::Read(in + i * F::kBytes);
            channel[0][i] = T((colour >> 16) & 255);
            channel[1][i] = T((colour >> 8) & 255);
            channel[2][i] = T(colour & 255);
        }
        int32_t mixed[3][kBlock];
        for (int j = 0; j < 3; ++j) {
            const T m0 = m[0][j], m1 = m[1][j], m2 = m[2][j];
            for (int32_t i = 0; i < kBlock; ++i) {
                const int32_t sum = (int32_t(channel[0][i]) * m0 + int32_t(channel[1][i]) * m1 +
                                     int32_t(channel[2][i]) * m2) / 1024;
                mixed[j][i] = sum < 0 ? 0 : (sum > 255 ? 255 : sum);
            }
        }
        for (int32_t i = 0; i < kBlock; ++i) {
            F::Write(out + i * F::kBytes, uint32_t(mixed[0][i]) << 16 | uint32_t(mixed[1][i]) << 8 | uint32_t(mixed[2][i]));
        }
    }
};

// Mask form: Blend255 of the unclamped mixed value with the source channel, clamped; in 64 bits
// unless the matrix is narrow. Rows of short matrices under 8-bit masks go by vectors where the
// processor has them.
struct MatrixMaskOp {
    MatrixMix mix;
    uint32_t operator()(uint32_t colour, uint32_t weight) const;

    static constexpr bool kOwnMaskedRun = true;
    template <typename F, typename W>
    void RunMasked(const uint8_t* in, const uint8_t* m, uint8_t* out, int32_t width, const W& weight) const {
        int32_t x = 0;
#ifdef VIMO_HAVE_HWY
        if constexpr (std::is_same_v<W, loops::IndexedWeight>) {
            if (mix.Short() && VectorLevelInUse() != VectorLevel::kSse2) {
                x = MatrixPairsMaskedVector(F::kBytes * 8, ShortElements(mix).m, in, m, weight.weights, out, width);
            }
        }
#endif
        for (; x < width; ++x) {
            F::Write(out + ptrdiff_t(x) * F::kBytes, (*this)(F::Read(in + ptrdiff_t(x) * F::kBytes), weight(m + ptrdiff_t(x) * W::kBytes)));
        }
    }
};

REALpicture AdjustRgbMatrix(REALpicture source, REALobject rectangle, REALobject matrix);
REALpicture AdjustRgbMatrixWithMask(REALpicture source, REALpicture mask, REALobject matrix);

}  // namespace vimo
