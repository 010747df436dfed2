// LastError, the table of codes and messages, and the global methods that expose them.
#include "effects/frame/last_error.h"

#include <array>

#include "effects/frame/registration.h"
#include "host/host_routines.h"

namespace vimo {

int32_t LastError = kErrorNone;

namespace {

struct ErrorEntry {
    int32_t code;
    std::string_view message;
};

constexpr std::array<ErrorEntry, 41> kMessages{{
    {0, "General Error:No Error"},
    {2, "General Error:\"source\" parameter is nil"},
    {3, "General Error:can't lock \"source\" picture"},
    {4, "General Error:can't lock intermediate picture"},
    {5, "General Error:can't lock result picture"},
    {6, "General Error:\"mask\" parameter is nil"},
    {7, "General Error:can't lock \"mask\" picture"},
    {8, "General Error:\"mask\" is not same size as \"source\""},
    {9, "General Error:\"mask\" is not greyscale (1, 2, 4, or 8 bit)"},
    {10, "General Error:\"mask\" is not black and white (1 bit)"},
    {11, "General Error:\"overlay\" parameter is nil"},
    {12, "General Error:can't lock \"overlay\" picture"},
    {13, "General Error:\"overlay_fraction\" positioned out of bounds"},
    {14, "General Error:\"overlay\" positioned out of bounds"},
    {15, "General Error:\"overlay\" is wrong size"},
    {16, "General Error:\"color_matrix\" parameter is nil"},
    {17, "Vimo_Pixelate Error:\"start_row\" parameter is out of bounds"},
    {18, "Vimo_Pixelate Error:\"start_col\" parameter is out of bounds"},
    {19, "Vimo_Pixelate Error:\"row_count\" parameter is out of bounds"},
    {20, "Vimo_Pixelate Error:\"col_count\" parameter is out of bounds"},
    {21, "Vimo_Pixelate Error:\"pixelation\" parameter is out of bounds"},
    {22, "Rotate Error:\"rotation\" parameter is out of bounds"},
    {23, "Rotate Error:\"rotation_oversample\" parameter is out of bounds"},
    {24, "Shear Error:\"shear_pixels\" parameter is out of bounds"},
    {25, "Stretch Error:\"width\" parameter is out of bounds"},
    {26, "Stretch Error:\"height\" parameter is out of bounds"},
    {27, "Stretch Error:\"oversample\" parameter is out of bounds"},
    {28, "Stretch Error:\"blur\" parameter is out of bounds"},
    {29, "Color Error: invalid selection"},
    {30, "Color Error: invalid trim area"},
    {31, "Color Error: red parameter out of bounds"},
    {32, "Color Error: green parameter out of bounds"},
    {33, "Color Error: blue parameter out of bounds"},
    {34, "Color Error: degrees out of bounds"},
    {35, "Color Error: saturation factor out of bounds"},
    {36, "Color Error: brightness factor out of bounds"},
    {37, "Color Error: ant size out of bounds"},
    {38, "Color Error: ant state out of bounds"},
    {39, "Color Error: bits per channel out of bounds"},
    {40, "Compare Error:\"compare\" parameter is nil"},
    {41, "Compare Error:can't lock \"compare\" picture"},
}};

int32_t GetLastErrorMethod() { return LastError; }

// The message as a new host string of its bytes (no terminating zero); LastError is left alone.
REALstring GetErrorMessageMethod(int32_t code) {
    const std::string_view message = ErrorMessage(code);
    return REALBuildString(message.data(), int32_t(message.size()));
}

const REALmethodDefinition kMethods[] = {
    {Routine(&GetLastErrorMethod), nullptr, "Vimo_GetLastError() as integer"},
    {Routine(&GetErrorMessageMethod), nullptr,
     "Vimo_GetErrorMessage(error_code as integer) as String"},
};

}  // namespace

std::string_view ErrorMessage(int32_t code) {
    for (const ErrorEntry& entry : kMessages) {
        if (entry.code == code) {
            return entry.message;
        }
    }
    return "Unknown Error";
}

std::span<const REALmethodDefinition> LastErrorMethods() { return kMethods; }

}  // namespace vimo
