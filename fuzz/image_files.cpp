// Picture files as anyone may hand them in: a loaded picture (and mask) must be a valid DIB, must
// encode as BMP and load back byte for byte, as PNG and load back with the same colours and
// mask, and as JPEG and load back at the same size.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "runtime/image_files.h"
#include "runtime/pictures.h"
#include "runtime/pictures_dib.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Load(const Bytes& file, const rt::LoadOptions& options, Bytes* dib, Bytes* mask) {
    std::string error;
    const bool loaded = rt::LoadImageBytes(file.data(), file.size(), options, dib, &error, mask);
    Check(loaded || !error.empty(), "a refused file comes without a message");
    return loaded;
}

Bytes Encode(rt::ImageFormat format, const Bytes& dib, const Bytes& mask, int quality) {
    Bytes file;
    std::string error;
    Check(rt::EncodeImage(format, dib, mask, quality, &file, &error), "a loaded picture does not encode");
    return file;
}

rt::DibLayout Layout(const Bytes& dib) {
    rt::DibLayout layout;
    Check(rt::ParseDib(dib.data(), dib.size(), &layout), "a loaded picture is not a valid DIB");
    return layout;
}

// Each layout is read once: a picture of many rows is compared in one pass, not a header read
// per pixel.
bool SameColours(const Bytes& a, const Bytes& b, const rt::DibLayout& layout) {
    const rt::DibLayout other = Layout(b);
    if (other.width != layout.width || other.height != layout.height) return false;
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            if (rt::DibColour(a.data(), layout, x, y) != rt::DibColour(b.data(), other, x, y)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::SetPictureByteLimit(uint64_t(4) << 20);  // files may declare no more: each run stays quick
    return 0;
}

// The first byte picks the load options, whether a mask is asked for and the JPEG quality; the
// rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    rt::LoadOptions options;
    options.depth = (data[0] & 3) == 0 ? 16 : (data[0] & 3) == 1 ? 32 : 24;
    options.keepIndexed = (data[0] & 4) != 0;
    options.keepGrey = (data[0] & 8) != 0;
    const bool withMask = (data[0] & 16) != 0;
    const int quality = 1 + (data[0] >> 5) * 14;
    const Bytes file(data + 1, data + size);

    Bytes dib, mask;
    if (!Load(file, options, &dib, withMask ? &mask : nullptr)) return 0;
    const rt::DibLayout layout = Layout(dib);
    if (!mask.empty()) {
        const rt::DibLayout maskLayout = Layout(mask);
        Check(maskLayout.width == layout.width && maskLayout.height == layout.height, "the mask is not the picture's size");
    }

    Bytes again, againMask;
    Check(Load(Encode(rt::ImageFormat::Bmp, dib, {}, quality), options, &again, nullptr) && again == dib,
          "a BMP written does not load back byte for byte");

    // At 32 bits a picture takes up to 32 times its bytes (1-bit pixels): the files are ours, the
    // limit is not what is checked here.
    const uint64_t limit = rt::PictureByteLimit();
    rt::SetPictureByteLimit(32 * limit);
    rt::LoadOptions exact;
    exact.depth = 32;
    Check(Load(Encode(rt::ImageFormat::Png, dib, mask, quality), exact, &again, &againMask), "a PNG written does not load back");
    Check(SameColours(dib, again, layout), "a PNG written loads back with other colours");
    // A mask opaque everywhere is written as no alpha and reads back as no mask: a BMP's alpha
    // field can give one.
    const bool opaque = !mask.empty() && std::all_of(mask.begin() + Layout(mask).pixelOffset, mask.end(),
                                                      [](uint8_t weight) { return weight == 0; });
    Check(againMask == mask || (opaque && againMask.empty()), "a PNG written loads back with another mask");

    // JPEG holds sides up to 65 500 pixels: a wider picture is refused with a message.
    Bytes jpegFile;
    std::string error;
    const bool jpegFits = layout.width <= 65500 && layout.height <= 65500;
    Check(rt::EncodeImage(rt::ImageFormat::Jpeg, dib, {}, quality, &jpegFile, &error) == jpegFits && (jpegFits || !error.empty()),
          "a picture JPEG can hold does not encode, or one it cannot hold does");
    if (jpegFits) {
        Check(Load(jpegFile, exact, &again, nullptr), "a JPEG written does not load back");
        const rt::DibLayout jpeg = Layout(again);
        Check(jpeg.width == layout.width && jpeg.height == layout.height, "a JPEG written loads back at another size");
    }
    rt::SetPictureByteLimit(limit);
    return 0;
}
