// Vimo_GetAverageRGB, Vimo_GetAverageContrast and Vimo_GetAverageHSV: measurements over the
// selected pixels, returned through ByRef outputs. The sums are 64 bits wide, enough for any
// picture the host can make; smaller selections give exactly what 32-bit sums give.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>

#include "effects/colour/hsv_model.h"
#include "effects/colour/hsv_statistics_vector.h"
#include "effects/colour/parameters.h"
#include "effects/colour/region_sums.h"
#include "effects/colour/region_sums_vector.h"
#include "effects/pictures/codecs.h"
#include "effects/pictures/vector_level.h"
#include "host/plugin_abi.h"

namespace vimo {

// The entries of the "picture" extension, each list in registration order.
std::span<const REALmethodDefinition> AverageContrastMethods();
std::span<const REALmethodDefinition> AverageHsvMethods();
std::span<const REALmethodDefinition> AverageRgbStatisticsMethods();

// Channel sums and the pixel count.
struct ChannelSums {
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    int64_t count = 0;
    void operator()(uint32_t colour) {
        red += (colour >> 16) & 255;
        green += (colour >> 8) & 255;
        blue += colour & 255;
        ++count;
    }
    // The pixels [from, to] of a row of format F: whole blocks by lanes, the tail pixel by pixel.
    // Integer sums come to the same in any order of rows.
    static constexpr bool kOwnRun = true;
    static constexpr bool kAnyRowOrder = true;
    template <typename F>
    void Run(const uint8_t* row, int32_t from, int32_t to) {
        AddRun<F>(row, from, to, vimo::sums::Plain{}, *this);
    }
    // Adds the terms of a run to the totals, by vectors where the processor has them, then by
    // blocks, and hands the tail to `visit`.
    template <typename F, typename Term, typename Visitor>
    void AddRun(const uint8_t* row, int32_t from, int32_t to, const Term& term, Visitor& visit) {
        const uint8_t* p = row + ptrdiff_t(from) * F::kBytes;
        const int32_t length = to - from + 1;
        uint64_t totals[3] = {};
        int32_t done = 0;
#ifdef VIMO_HAVE_HWY
        if (VectorLevelInUse() != VectorLevel::kSse2) {
            done = ChannelDistanceSumsVector(F::kBytes * 8, p, length, term.Centre(), totals);
        }
#endif
        done += vimo::sums::AddBlocks<F>(p + ptrdiff_t(done) * F::kBytes, length - done, term, totals);
        blue += totals[0];
        green += totals[1];
        red += totals[2];
        count += done;
        for (int32_t x = done; x < length; ++x) {
            visit(F::Read(p + ptrdiff_t(x) * F::kBytes));
        }
    }
};

// Sums of each channel's distance from its centre channel, the distances looked up.
struct ContrastSums {
    explicit ContrastSums(uint32_t center);
    Channels centre;
    uint8_t distanceRed[256];
    uint8_t distanceGreen[256];
    uint8_t distanceBlue[256];
    ChannelSums sums;
    void operator()(uint32_t colour) {
        sums.red += distanceRed[(colour >> 16) & 255];
        sums.green += distanceGreen[(colour >> 8) & 255];
        sums.blue += distanceBlue[colour & 255];
        ++sums.count;
    }
    static constexpr bool kOwnRun = true;
    static constexpr bool kAnyRowOrder = true;
    template <typename F>
    void Run(const uint8_t* row, int32_t from, int32_t to) {
        sums.AddRun<F>(row, from, to, vimo::sums::Distance<F>(centre.red, centre.green, centre.blue), *this);
    }
};

// Brightness (largest channel / 256) and saturation ((largest − smallest) / largest) sums in
// doubles, added in visiting order, with the channel sums for the hue of the average colour.
struct HsvSums {
    double brightness = 0.0;
    double saturation = 0.0;
    ChannelSums channels;
    void operator()(uint32_t colour) {
        const int red = int((colour >> 16) & 255), green = int((colour >> 8) & 255), blue = int(colour & 255);
        const int largest = std::max({red, green, blue});
        const int smallest = std::min({red, green, blue});
        brightness += largest / 256.0;
        if (largest > 0) {
            saturation += double(largest - smallest) / largest;
        }
        channels(colour);
    }
    // Runs take their terms from vectors where the processor has them. Every partial brightness
    // sum is a multiple of 1/256 below 2^45, exact in a double, so adding a block's largest
    // channels at once gives the same sum; the saturation terms, which round, are still added one
    // by one in order.
    static constexpr bool kOwnRun = true;
    template <typename F>
    void Run(const uint8_t* row, int32_t from, int32_t to) {
#ifdef VIMO_HAVE_HWY
        if (VectorLevelInUse() != VectorLevel::kSse2) {
            double terms[kHsvTermsBlock];
            while (from <= to) {
                uint64_t sums[4] = {0, 0, 0, 0};
                const int32_t done = HsvTermsVector(F::kBytes * 8, row + ptrdiff_t(from) * F::kBytes,
                                                    std::min(kHsvTermsBlock, to - from + 1), terms, sums);
                if (done == 0) {
                    break;
                }
                channels.red += sums[0];
                channels.green += sums[1];
                channels.blue += sums[2];
                channels.count += done;
                brightness += double(sums[3]) / 256.0;
                for (int32_t i = 0; i < done; ++i) {
                    saturation += terms[i];
                }
                from += done;
            }
        }
#endif
        for (int32_t x = from; x <= to; ++x) {
            (*this)(F::Read(row + ptrdiff_t(x) * F::kBytes));
        }
    }
};

void GetAverageRgb(REALpicture source, REALobject rectangle, int32_t* red, int32_t* green, int32_t* blue);
void GetAverageContrast(REALpicture source, REALobject rectangle, uint32_t center, int32_t* red, int32_t* green,
                        int32_t* blue);
void GetAverageHsv(REALpicture source, REALobject rectangle, double* hue, double* saturation, double* brightness);

}  // namespace vimo
