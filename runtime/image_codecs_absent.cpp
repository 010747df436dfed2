// PNG and JPEG where the build has no libpng or libjpeg (the Windows build): both formats are
// refused with a message that says so; BMP, the picture's own DIB, still reads and writes.
#include "runtime/image_formats.h"

namespace rt {
namespace {

bool Absent(const char* format, std::string* error) {
    return ImageFail(error, std::string(format) + " is not supported by this build of the host (it reads and writes BMP only)");
}

}  // namespace

bool DecodePng(const uint8_t*, size_t, const LoadOptions&, Bytes*, Bytes*, std::string* error) {
    return Absent("PNG", error);
}

bool DecodeJpeg(const uint8_t*, size_t, int32_t, Bytes*, std::string* error) { return Absent("JPEG", error); }

bool EncodePng(const Bytes&, const DibLayout&, const Bytes&, Bytes*, std::string* error) { return Absent("PNG", error); }

bool EncodeJpeg(const Bytes&, const DibLayout&, int, Bytes*, std::string* error) { return Absent("JPEG", error); }

}  // namespace rt
