// The region statistics: clear LastError, source nil → 2, then the region frame (lock → 3,
// selection → 29) visits the pixels; outputs are written only on success and only where the
// caller passed an address.
#include "effects/colour/statistics.h"

#include <algorithm>
#include <cstdlib>

#include "effects/colour/parameters.h"
#include "effects/frame/routine.h"
#include "effects/pictures/region_scan.h"

namespace vimo {

namespace {

// Every getter passes its own freshly built visitor by reference, and the totals gather in it
// across the rows. They may be used only after a true return.
template <typename Visitor>
bool Scan(REALpicture source, REALobject rectangle, Visitor& visit) {
    // Cleared before the nil check, so that a code left by an earlier call cannot pass for this
    // call's result.
    LastError = kErrorNone;
    if (source == nullptr) {
        LastError = kErrorSourceNil;
        return false;
    }
    return ScanSelection(source, rectangle, visit);
}

// T is deduced from both arguments, so the value must have exactly the output's type: int32_t for
// channels, double for the HSV figures.
template <typename T>
void Store(T* output, T value) {
    if (output != nullptr) {
        *output = value;
    }
}

// A sum over `count` pixels divided by the count: at most 255.
int32_t Average(uint64_t sum, int64_t count) { return int32_t(sum / uint64_t(count)); }

// Both entries lead to the same function, which has no parameter for the accelerated flag, so the
// flag cannot change the averages.
const REALmethodDefinition kContrastMethods[] = {
    {Routine<&GetAverageContrast>(), nullptr,
     "Vimo_GetAverageContrast(rect as Vimo_Rectangle, center as color, ByRef red_contrast as integer, ByRef "
     "green_contrast as integer, ByRef blue_contrast as integer)"},
    {AcceleratedRoutine<&GetAverageContrast>(), nullptr,
     "Vimo_GetAverageContrast(rect as Vimo_Rectangle, center as color, ByRef red_contrast as integer, ByRef "
     "green_contrast as integer, ByRef blue_contrast as integer, accelerated as boolean)"},
};

const REALmethodDefinition kHsvMethods[] = {
    {Routine<&GetAverageHsv>(), nullptr,
     "Vimo_GetAverageHSV(rect as Vimo_Rectangle, ByRef hue_degrees as double, ByRef saturation as double, ByRef "
     "brightness as double)"},
    {AcceleratedRoutine<&GetAverageHsv>(), nullptr,
     "Vimo_GetAverageHSV(rect as Vimo_Rectangle, ByRef hue_degrees as double, ByRef saturation as double, ByRef "
     "brightness as double, accelerated as boolean)"},
};

const REALmethodDefinition kRgbMethods[] = {
    {Routine<&GetAverageRgb>(), nullptr,
     "Vimo_GetAverageRGB(rect as Vimo_Rectangle, ByRef red as integer, ByRef green as integer, ByRef blue as "
     "integer)"},
    {AcceleratedRoutine<&GetAverageRgb>(), nullptr,
     "Vimo_GetAverageRGB(rect as Vimo_Rectangle, ByRef red as integer, ByRef green as integer, ByRef blue as "
     "integer, accelerated as boolean)"},
};

}  // namespace

// The spans view static arrays, so they stay valid after the call.
std::span<const REALmethodDefinition> AverageContrastMethods() { return kContrastMethods; }
std::span<const REALmethodDefinition> AverageHsvMethods() { return kHsvMethods; }
std::span<const REALmethodDefinition> AverageRgbStatisticsMethods() { return kRgbMethods; }

// Tabulates |value − centre| for each channel value. With a red centre of 100, distanceRed[30] is
// 70 and distanceRed[255] is 155; no distance exceeds 255, so a byte holds each. Pixels visited
// singly use these tables while runs take their block terms from sums::Distance, so the two must
// agree.
ContrastSums::ContrastSums(uint32_t center) : centre(ChannelsOf(center)) {
    const Channels c = centre;
    for (int value = 0; value < 256; ++value) {
        distanceRed[value] = uint8_t(std::abs(value - c.red));
        distanceGreen[value] = uint8_t(std::abs(value - c.green));
        distanceBlue[value] = uint8_t(std::abs(value - c.blue));
    }
}

void GetAverageRgb(REALpicture source, REALobject rectangle, int32_t* red, int32_t* green, int32_t* blue) {
    ChannelSums sums;
    if (!Scan(source, rectangle, sums)) {
        return;
    }
    // Integer division drops the fraction: a red sum of 509 over 2 pixels gives 254.
    Store(red, Average(sums.red, sums.count));
    Store(green, Average(sums.green, sums.count));
    Store(blue, Average(sums.blue, sums.count));
}

void GetAverageContrast(REALpicture source, REALobject rectangle, uint32_t center, int32_t* red, int32_t* green,
                        int32_t* blue) {
    ContrastSums distances(center);
    if (!Scan(source, rectangle, distances)) {
        return;
    }
    const ChannelSums& sums = distances.sums;
    Store(red, Average(sums.red, sums.count));
    Store(green, Average(sums.green, sums.count));
    Store(blue, Average(sums.blue, sums.count));
}

void GetAverageHsv(REALpicture source, REALobject rectangle, double* hue, double* saturation, double* brightness) {
    HsvSums sums;
    if (!Scan(source, rectangle, sums)) {
        return;
    }
    const ChannelSums& c = sums.channels;
    const double n = double(c.count);
    // The hue comes from the averaged channels, already cut to whole numbers, because hues are
    // angles: the mean of 350° and 10° would be 180°, the opposite colour.
    Store(hue, HueDegrees(Average(c.red, c.count), Average(c.green, c.count), Average(c.blue, c.count)));
    // Black pixels add no saturation but still count in n, so one black and one pure red pixel
    // average to 0.5.
    Store(saturation, sums.saturation / n);
    // A white selection gives 255 / 256, so the result stays just below 1.
    Store(brightness, sums.brightness / n);
}

}  // namespace vimo
