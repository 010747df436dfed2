// The plug-in's last error code, its message table, and the two global methods that read them.
// Every picture operation clears LastError on entry and sets one of these codes on failure.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/plugin_abi.h"

namespace vimo {

// X(name, code, message): each code once, with the message Vimo_GetErrorMessage gives for it.
#define VIMO_ERROR_CODES(X) \
    X(kErrorNone, 0, "General Error:No Error")                                                          \
    X(kErrorSourceNil, 2, "General Error:\"source\" parameter is nil")                                  \
    X(kErrorSourceLock, 3, "General Error:can't lock \"source\" picture")                               \
    X(kErrorIntermediateLock, 4, "General Error:can't lock intermediate picture")                       \
    X(kErrorResultLock, 5, "General Error:can't lock result picture")                                   \
    X(kErrorMaskNil, 6, "General Error:\"mask\" parameter is nil")                                      \
    X(kErrorMaskLock, 7, "General Error:can't lock \"mask\" picture")                                   \
    X(kErrorMaskSize, 8, "General Error:\"mask\" is not same size as \"source\"")                       \
    X(kErrorMaskDepth, 9, "General Error:\"mask\" is not greyscale (1, 2, 4, or 8 bit)")                \
    X(kErrorMaskNotBlackAndWhite, 10, "General Error:\"mask\" is not black and white (1 bit)")          \
    X(kErrorOverlayNil, 11, "General Error:\"overlay\" parameter is nil")                               \
    X(kErrorOverlayLock, 12, "General Error:can't lock \"overlay\" picture")                            \
    X(kErrorOverlayFraction, 13, "General Error:\"overlay_fraction\" positioned out of bounds")         \
    X(kErrorOverlayPosition, 14, "General Error:\"overlay\" positioned out of bounds")                  \
    X(kErrorOverlaySize, 15, "General Error:\"overlay\" is wrong size")                                 \
    X(kErrorColorMatrixNil, 16, "General Error:\"color_matrix\" parameter is nil")                      \
    X(kErrorPixelateStartRow, 17, "Vimo_Pixelate Error:\"start_row\" parameter is out of bounds")       \
    X(kErrorPixelateStartCol, 18, "Vimo_Pixelate Error:\"start_col\" parameter is out of bounds")       \
    X(kErrorPixelateRowCount, 19, "Vimo_Pixelate Error:\"row_count\" parameter is out of bounds")       \
    X(kErrorPixelateColCount, 20, "Vimo_Pixelate Error:\"col_count\" parameter is out of bounds")       \
    X(kErrorPixelation, 21, "Vimo_Pixelate Error:\"pixelation\" parameter is out of bounds")            \
    X(kErrorRotation, 22, "Rotate Error:\"rotation\" parameter is out of bounds")                       \
    X(kErrorRotationOversample, 23, "Rotate Error:\"rotation_oversample\" parameter is out of bounds")  \
    X(kErrorShearPixels, 24, "Shear Error:\"shear_pixels\" parameter is out of bounds")                 \
    X(kErrorStretchWidth, 25, "Stretch Error:\"width\" parameter is out of bounds")                     \
    X(kErrorStretchHeight, 26, "Stretch Error:\"height\" parameter is out of bounds")                   \
    X(kErrorStretchOversample, 27, "Stretch Error:\"oversample\" parameter is out of bounds")           \
    X(kErrorStretchBlur, 28, "Stretch Error:\"blur\" parameter is out of bounds")                       \
    X(kErrorInvalidSelection, 29, "Color Error: invalid selection")                                     \
    X(kErrorInvalidTrimArea, 30, "Color Error: invalid trim area")                                      \
    X(kErrorRed, 31, "Color Error: red parameter out of bounds")                                        \
    X(kErrorGreen, 32, "Color Error: green parameter out of bounds")                                    \
    X(kErrorBlue, 33, "Color Error: blue parameter out of bounds")                                      \
    X(kErrorDegrees, 34, "Color Error: degrees out of bounds")                                          \
    X(kErrorSaturation, 35, "Color Error: saturation factor out of bounds")                             \
    X(kErrorBrightness, 36, "Color Error: brightness factor out of bounds")                             \
    X(kErrorAntSize, 37, "Color Error: ant size out of bounds")                                         \
    X(kErrorAntState, 38, "Color Error: ant state out of bounds")                                       \
    X(kErrorBitsPerChannel, 39, "Color Error: bits per channel out of bounds")                          \
    X(kErrorCompareNil, 40, "Compare Error:\"compare\" parameter is nil")                               \
    X(kErrorCompareLock, 41, "Compare Error:can't lock \"compare\" picture")

// The enumerators are unscoped, so code in the namespace writes them bare, as in LastError =
// kErrorNone, and they convert to int32_t without a cast; the message table also uses them
// directly as array indexes. The values run 0, then 2 to 41, with 1 left out, so a loop over the
// codes must allow for that gap. Vimo_GetLastError returns these numbers to the caller as plain
// integers, so renumbering an entry changes what existing callers see.
enum ErrorCode : int32_t {
// Takes three parameters because the list passes three, and drops the message: X(kErrorSourceNil,
// 2, ...) becomes kErrorSourceNil = 2 followed by a comma. The explicit value matters, since
// counting on from kErrorNone would give kErrorSourceNil 1 and shift the codes after it. The comma
// left after the last entry is allowed in an enum.
#define VIMO_ERROR_CODE(name, code, message) name = code,
    // A new entry in the list becomes an enumerator here and, in last_error.cpp, a value in kCodes
    // and a message in the table, so the three cannot drift apart. A repeated name fails to
    // compile here, but a repeated code does not, as an enum may hold equal values; the
    // static_assert beside the table catches that. If a second entry took 41, kCodes would have 42
    // elements while only 41 table slots held a message. An empty message fails the same check.
    // The table's length is the highest code plus one, now 42, so a new code far above the others
    // would fill the table with empty slots that read as unknown.
    VIMO_ERROR_CODES(VIMO_ERROR_CODE)
#undef VIMO_ERROR_CODE
};

// The code of the last picture operation; 0 when the plug-in is loaded.
extern int32_t LastError;

// The message of a code, "Unknown Error" for a code outside the table.
std::string_view ErrorMessage(int32_t code);

// "Vimo_GetLastError() as integer" and "Vimo_GetErrorMessage(error_code as integer) as String".
std::span<const REALmethodDefinition> LastErrorMethods();

}  // namespace vimo
