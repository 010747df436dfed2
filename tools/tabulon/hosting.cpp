// The plug-ins found beside the executable (else where the build put them), and window
// pictures written through the runtime's image files.
#include "tools/tabulon/hosting.h"

#include <filesystem>

#include "platform/extensions.h"
#include "runtime/runtime.h"
#include "runtime/image_files.h"

namespace tabulon_tool {
namespace {

// Writes the low `bytes` bytes of value, lowest first. The buffer does not grow, so at + bytes
// must lie within it.
void PutLittle(std::vector<uint8_t>* out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) (*out)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool LoadPlugins(std::string* error) {
    rt::Host& host = rt::Host::get();
    if (!host.load(PluginFile("TabulonControl", TABULON_BUILD_PLUGIN), error)) return false;
    const std::string effects = PluginFile("VimoEffects", TABULON_BUILD_EFFECTS);
    std::string ignored;
    std::error_code missing;
    // The effects plug-in is optional: a missing file or a failed load leaves the result true and
    // the caller's error untouched. The error_code overload of exists reports trouble without
    // throwing.
    if (std::filesystem::exists(effects, missing)) host.load(effects, &ignored);
    return true;
}

std::vector<uint8_t> WindowDib(HWND window) {
    LONG width = 0;
    LONG height = 0;
    if (!IsWindow(window)) return {};
    PaintSystemParts(window);
    // The call without a buffer asks for the size, which the second call's buffer is then made to
    // fit.
    if (!PlatformWindowPicture(window, nullptr, 0, &width, &height) || width <= 0 || height <= 0) return {};
    std::vector<DWORD> pixels(size_t(width) * size_t(height));
    if (!PlatformWindowPicture(window, pixels.data(), pixels.size(), &width, &height)) return {};
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> dib(40 + rowBytes * size_t(height));
    // The vector starts zeroed, so the header fields not written below stay 0, which for the
    // compression field means plain RGB.
    PutLittle(&dib, 0, 40, 4);
    PutLittle(&dib, 4, uint32_t(width), 4);
    PutLittle(&dib, 8, uint32_t(height), 4);
    PutLittle(&dib, 12, 1, 2);
    PutLittle(&dib, 14, 24, 2);
    for (LONG y = 0; y < height; ++y) {
        uint8_t* row = dib.data() + 40 + rowBytes * size_t(height - 1 - y);  // bottom-up
        for (LONG x = 0; x < width; ++x) {
            const DWORD p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // A 24-bit DIB stores blue, green, red, so the pixel's low byte lands in blue.
            row[3 * x] = uint8_t(p);
            row[3 * x + 1] = uint8_t(p >> 8);
            row[3 * x + 2] = uint8_t(p >> 16);
        }
    }
    return dib;
}

bool SaveWindowPicture(HWND window, const std::string& path, std::string* error) {
    const std::vector<uint8_t> dib = WindowDib(window);
    // An empty DIB is how WindowDib reports failure, and it carries no message, so one is supplied
    // here.
    if (dib.empty()) {
        *error = "there is no window to save";
        return false;
    }
    return rt::SaveImageFile(path, dib, {}, error);
}

}  // namespace tabulon_tool
