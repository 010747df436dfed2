// Vimo_AdjustHSV and Vimo_AdjustHSVWithMask: every selected pixel through hue, saturation and
// value in integer fixed point, its hue turned, saturation and value scaled, and back; the
// rectangle form can also make the whole result its negative.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#include "effects/colour/hsv_model.h"
#include "effects/colour/hsv_vector.h"
#include "effects/colour/word_table.h"
#include "effects/pictures/codecs.h"
#include "effects/pictures/pixel_loops.h"
#include "effects/pictures/vector_level.h"
#include "host/plugin_abi.h"

namespace vimo {

// The four entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> HsvMethods();

// The adjusted colours of every colour whose channels are multiples of 8 (all that a 16-bit
// picture holds), each remembered once computed: 32768 entries filled on first use.
class HsvMemo {
public:
    HsvMemo() : colours_(new (std::nothrow) uint32_t[kColours]) {
        if (colours_ != nullptr) {
            std::fill(colours_.get(), colours_.get() + kColours, kUnknown);
        }
    }

    // The entry of `colour`, null when the colour has none or the memo has no memory.
    uint32_t* Entry(uint32_t colour) {
        if (colours_ == nullptr || (colour & 0x070707u) != 0) {
            return nullptr;
        }
        return &colours_[((colour >> 19) & 31) << 10 | ((colour >> 11) & 31) << 5 | ((colour >> 3) & 31)];
    }

    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;  // no adjusted colour has a fourth byte

private:
    static constexpr size_t kColours = 32768;
    std::unique_ptr<uint32_t[]> colours_;
};

// The adjustment: hue shift D = floor(degrees × 1024 / 60), SF and BF = trunc(factor × 1024);
// with a memo, colours it holds are adjusted once; with a word table, 16-bit runs look words up.
struct HsvOp {
    int hueShift;
    int saturationFactor;
    int brightnessFactor;
    HsvMemo* memo = nullptr;
    const WordTable* words = nullptr;  // for 16-bit runs

    static constexpr bool kOwnRun = true;
    template <typename F>
    void Run(const uint8_t* in, uint8_t* out, int32_t from, int32_t to) const {
        if constexpr (std::is_same_v<F, Pixel16>) {
            if (words != nullptr) {
                words->Run(*this, in, out, from, to);
                return;
            }
        }
        int32_t x = from;
#ifdef VIMO_HAVE_HWY
        if constexpr (!std::is_same_v<F, Pixel16>) {
            if (VectorLevelInUse() != VectorLevel::kSse2) {
                const HsvShift shift{hueShift, saturationFactor, brightnessFactor};
                x += HsvColumnsVector(F::kBytes * 8, shift, in + ptrdiff_t(x) * F::kBytes, out + ptrdiff_t(x) * F::kBytes,
                                      to - x + 1);
            }
        }
#endif
        for (; x <= to; ++x) {
            F::Write(out + ptrdiff_t(x) * F::kBytes, (*this)(F::Read(in + ptrdiff_t(x) * F::kBytes)));
        }
    }

    uint32_t operator()(uint32_t colour) const {
        uint32_t* entry = memo != nullptr ? memo->Entry(colour) : nullptr;
        if (entry == nullptr) {
            return Adjust(colour);
        }
        if (*entry == HsvMemo::kUnknown) {
            *entry = Adjust(colour);
        }
        return *entry;
    }

    uint32_t Adjust(uint32_t colour) const {
        const Hsv hsv = RgbToHsv(int((colour >> 16) & 255), int((colour >> 8) & 255), int(colour & 255));
        int h = hsv.hue + hueShift;
        if (h < 0) {
            h += kHueTurn;
        }
        if (h >= kHueTurn) {
            h -= kHueTurn;
        }
        const int s = std::clamp((hsv.saturation * saturationFactor) / 1024, 0, 1023);
        const int v = std::clamp((hsv.value * brightnessFactor) / 1024, 0, 255);
        return HsvToRgb(h, s, v);
    }
};

// Mask form: each adjusted channel mixed with the source channel by Blend255. Rows under 8-bit
// masks go by vectors where the processor has them.
struct HsvMaskOp {
    HsvOp adjust;

    static constexpr bool kOwnMaskedRun = true;
    template <typename F, typename W>
    void RunMasked(const uint8_t* in, const uint8_t* m, uint8_t* out, int32_t width, const W& weight) const {
        int32_t x = 0;
#ifdef VIMO_HAVE_HWY
        if constexpr (std::is_same_v<W, loops::IndexedWeight>) {
            if (VectorLevelInUse() != VectorLevel::kSse2) {
                const HsvShift shift{adjust.hueShift, adjust.saturationFactor, adjust.brightnessFactor};
                x = HsvColumnsMaskedVector(F::kBytes * 8, shift, in, m, weight.weights, out, width);
            }
        }
#endif
        for (; x < width; ++x) {
            F::Write(out + ptrdiff_t(x) * F::kBytes,
                     (*this)(F::Read(in + ptrdiff_t(x) * F::kBytes), weight(m + ptrdiff_t(x) * W::kBytes)));
        }
    }

    uint32_t operator()(uint32_t colour, uint32_t weight) const {
        const uint32_t a = adjust(colour);
        const int w = int(weight);
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            out |= uint32_t(Blend255(int((a >> shift) & 255), int((colour >> shift) & 255), w)) << shift;
        }
        return out;
    }
};

REALpicture AdjustHsv(REALpicture source, REALobject rectangle, double hue, double saturation, double brightness,
                      bool negative);
REALpicture AdjustHsvWithMask(REALpicture source, REALpicture mask, double hue, double saturation, double brightness);

}  // namespace vimo
