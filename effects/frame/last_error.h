// The plug-in's last error code, its message table, and the two global methods that read them.
// Every picture operation clears LastError on entry and sets one of these codes on failure.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/plugin_abi.h"

namespace vimo {

enum ErrorCode : int32_t {
    kErrorNone = 0,
    kErrorSourceNil = 2,
    kErrorSourceLock = 3,
    kErrorIntermediateLock = 4,
    kErrorResultLock = 5,
    kErrorMaskNil = 6,
    kErrorMaskLock = 7,
    kErrorMaskSize = 8,
    kErrorMaskDepth = 9,
    kErrorMaskNotBlackAndWhite = 10,
    kErrorOverlayNil = 11,
    kErrorOverlayLock = 12,
    kErrorOverlayFraction = 13,
    kErrorOverlayPosition = 14,
    kErrorOverlaySize = 15,
    kErrorColorMatrixNil = 16,
    kErrorPixelateStartRow = 17,
    kErrorPixelateStartCol = 18,
    kErrorPixelateRowCount = 19,
    kErrorPixelateColCount = 20,
    kErrorPixelation = 21,
    kErrorRotation = 22,
    kErrorRotationOversample = 23,
    kErrorShearPixels = 24,
    kErrorStretchWidth = 25,
    kErrorStretchHeight = 26,
    kErrorStretchOversample = 27,
    kErrorStretchBlur = 28,
    kErrorInvalidSelection = 29,
    kErrorInvalidTrimArea = 30,
    kErrorRed = 31,
    kErrorGreen = 32,
    kErrorBlue = 33,
    kErrorDegrees = 34,
    kErrorSaturation = 35,
    kErrorBrightness = 36,
    kErrorAntSize = 37,
    kErrorAntState = 38,
    kErrorBitsPerChannel = 39,
    kErrorCompareNil = 40,
    kErrorCompareLock = 41,
};

// The code of the last picture operation; 0 when the plug-in is loaded.
extern int32_t LastError;

// The message of a code, "Unknown Error" for a code outside the table.
std::string_view ErrorMessage(int32_t code);

// "Vimo_GetLastError() as integer" and "Vimo_GetErrorMessage(error_code as integer) as String".
std::span<const REALmethodDefinition> LastErrorMethods();

}  // namespace vimo
