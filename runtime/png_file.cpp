// PNG files through libpng's simplified API: read to a chosen depth with the alpha channel as
// the picture's mask (or composited on white when no mask is wanted), written with the mask as
// alpha. A file's compressed data is weighed against its declared size before any pixel memory
// is taken, so a small file that declares a huge picture is refused at once.
#include <cstring>
#include <limits>

#include <png.h>

#include "runtime/image_formats.h"
#include "runtime/pictures.h"

namespace rt {
namespace {

// Converts between PNG bytes and packed DIBs with an optional separate mask. Decoding has libpng
// parse the header, picks an indexed, grey or colour output from the options and the file's
// format, and checks size and plausibility before allocating pixels. It then copies top-down rows
// into the bottom-up DIB while collecting inverted alpha for the mask. Encoding goes the other
// way, expanding each pixel to colour bytes plus alpha and having libpng measure the file before
// writing it. Mask values are the inverse of PNG alpha in both directions, so 0 means opaque.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate codes at most 258 bytes in a little over two bits, so its output is at most 1032
// times its input; the allowance covers the zlib header and tiny streams.
constexpr uint64_t kDeflateRatio = 1032;
constexpr uint64_t kDeflateAllowance = 1024;

// PNG stores integers big-endian. Each byte is widened before its shift because a promoted signed
// int could not hold a top byte of 0x80 or more shifted by 24.
uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The filtered bytes the IHDR's picture needs against the IDAT bytes the file holds: false
// when the data cannot inflate to that size. Other faults are left to libpng to report.
bool DataCanHoldPicture(const uint8_t* data, size_t size, std::string* error) {
    // The signature (8 bytes) and a whole IHDR chunk (25) make 33, so the fixed offsets read below
    // stay inside the data. Input that does not start this way gets true, meaning "no verdict",
    // not "valid".
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return true;
    const uint64_t width = Big32(data + 16), height = Big32(data + 20);
    const uint8_t bitDepth = data[24], colourType = data[25];
    // Samples per pixel: 3 for RGB, 2 for grey with alpha, 4 for RGBA; plain grey and palette
    // pictures have one.
    const uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    if (width == 0 || height == 0 || width > (1u << 31) || height > (1u << 31)) return true;
    // Each row carries one filter byte before its pixels, which are packed and rounded up to whole
    // bytes: 10 one-bit grey pixels take 1 + (10 + 7) / 8 = 3 bytes.
    const uint64_t needed = height * (1 + (width * channels * bitDepth + 7) / 8);
    uint64_t compressed = 0;
    // Walks the chunks after the signature. Each is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, so eight bytes must remain for the length and type to be readable.
    for (size_t at = 8; at + 8 <= size;) {
        const uint64_t length = Big32(data + at);
        // A chunk length reaching past the end counts only the bytes really present, so a false
        // length cannot make the data look sufficient.
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) compressed += std::min<uint64_t>(length, size - at - 8);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        // The step is clamped to the bytes left, so an overlong chunk lands exactly on the end and
        // stops the loop. The sum is 64-bit and cannot wrap.
        at += size_t(std::min<uint64_t>(length + 12, size - at));
    }
    // For example, a 1000 x 1000 RGB picture at 8 bits needs 1000 * 3001 = 3,001,000 bytes. With
    // 2,000 IDAT bytes the ceiling is 2,065,024 and it is refused; with 3,000 it is 3,097,024 and
    // it passes.
    if (needed <= compressed * kDeflateRatio + kDeflateAllowance) return true;
    return ImageFail(error, "PNG file is truncated or corrupt: " + std::to_string(width) + " x " +
                                std::to_string(height) + " needs " + std::to_string(needed) + " bytes of pixel data, and " +
                                std::to_string(compressed) + " compressed bytes cannot hold them");
}

}  // namespace

// Both outputs are emptied first, and every failure leaves `dib` empty. An empty mask after
// success means the picture is opaque, or that its alpha was not asked for.
bool DecodePng(const uint8_t* data, size_t size, const LoadOptions& options, Bytes* dib, Bytes* mask,
               std::string* error) {
    dib->clear();
    if (mask != nullptr) mask->clear();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return ImageFail(error, std::string("PNG: ") + image.message);
    // Has libpng take 16-bit samples as sRGB-encoded instead of linear. It is set between the
    // begin and finish calls because beginning a read resets the image structure.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const bool alpha = mask != nullptr && (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool indexed = options.keepIndexed && (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    const bool grey =
        !indexed && options.keepGrey && (image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_COLORMAP)) == 0;
    // Indexed and grey results are 8 bits whatever depth was asked for; indexed wins when both
    // could apply.
    const int32_t depth = (indexed || grey) ? 8 : options.depth;
    const uint32_t channels = indexed ? 1 : (grey ? 1 : 3) + (alpha ? 1 : 0);
    DibLayout layout;
    // The palette is not read yet, so the plan allows for a full 256 entries. The second test
    // exists because libpng takes the row stride as a signed 32-bit number: 600,000,000 pixels of
    // 4 channels would not fit.
    if (!PlanDib(image.width, image.height, depth, (indexed || grey) ? 256 : 0, PictureByteLimit(), &layout) ||
        uint64_t(image.width) * channels > uint64_t(std::numeric_limits<int32_t>::max())) {
        // Between the begin and finish calls the image owns libpng's read state, so an early
        // return here must free it. When begin or finish itself fails, libpng has already done so.
        png_image_free(&image);
        return ImageFail(error, "PNG picture is too large: " + OverLimitReason(image.width, image.height, depth, 0));
    }
    if (!DataCanHoldPicture(data, size, error)) {
        png_image_free(&image);
        return false;
    }
    if (indexed) {
        // Changing the format before the finish call is what asks libpng to convert the pixels to
        // this layout.
        image.format = alpha ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
    } else if (grey) {
        image.format = alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY;
    } else {
        image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    }
    const size_t rowBytes = size_t(image.width) * channels;
    Bytes pixels(rowBytes * image.height);
    Bytes colormap(indexed ? 256 * 4 : 0);
    const png_color white = {255, 255, 255};
    // White is the background libpng composites on when the chosen format drops the file's alpha.
    // The positive stride delivers the top row first.
    if (!png_image_finish_read(&image, &white, pixels.data(), png_int_32(rowBytes), indexed ? colormap.data() : nullptr)) {
        return ImageFail(error, std::string("PNG: ") + image.message);
    }
    const size_t entryBytes = alpha ? 4 : 3;
    std::vector<uint32_t> table;
    if (indexed) {
        for (uint32_t i = 0; i < image.colormap_entries; ++i) {
            const uint8_t* rgb = colormap.data() + i * entryBytes;
            table.push_back(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
        }
    } else if (grey) {
        table = GreyTable();
    }
    // Planned again with the real table length, because it moves the rows: a 10-entry palette
    // starts them at 40 + 10 * 4 = 80 instead of 1064.
    PlanDib(image.width, image.height, depth, uint32_t(table.size()), PictureByteLimit(), &layout);
    StartDib(layout, table, dib);
    Bytes weights(alpha ? size_t(layout.width) * size_t(layout.height) : 0);
    bool transparent = false;
    Bytes rgb(size_t(layout.width) * 3);
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* source = pixels.data() + size_t(y) * rowBytes;
        uint8_t* row = dib->data() + DibRowOffset(layout, y);
        uint8_t* weight = alpha ? weights.data() + size_t(y) * size_t(layout.width) : nullptr;  // no offset on null
        for (int32_t x = 0; alpha && x < layout.width; ++x) {
            const uint8_t* pixel = source + size_t(x) * channels;
            // An indexed pixel's opacity is the fourth byte of its palette entry, so index 5 reads
            // byte 23; otherwise it is the pixel's last channel.
            const uint8_t opacity = indexed ? colormap[size_t(pixel[0]) * 4 + 3] : pixel[channels - 1];
            weight[x] = uint8_t(255 - opacity);
            transparent = transparent || opacity != 255;
        }
        if (indexed || (grey && !alpha)) {
            // Copies the width, not the stride, because the source rows have no padding.
            std::memcpy(row, source, size_t(layout.width));
        } else if (grey) {
            for (int32_t x = 0; x < layout.width; ++x) row[x] = source[size_t(x) * 2];
        } else {
            const uint8_t* triples = source;
            if (alpha) {
                // WriteRgbRow expects tightly packed triples, so the alpha byte is squeezed out
                // into a scratch row first.
                for (size_t x = 0; x < size_t(layout.width); ++x) std::memcpy(&rgb[x * 3], source + x * 4, 3);
                triples = rgb.data();
            }
            WriteRgbRow(row, depth, triples, layout.width);
        }
    }
    // A picture whose every pixel is opaque has no use for a mask.
    if (transparent && !MaskFromWeights(layout.width, layout.height, weights.data(), mask)) {
        dib->clear();
        return ImageFail(error, "PNG picture's mask is too large");
    }
    return true;
}

bool EncodePng(const Bytes& dib, const DibLayout& layout, const Bytes& mask, Bytes* file, std::string* error) {
    DibLayout maskLayout;
    const bool masked = !mask.empty();
    // ParseDib has to come first: it fills the layout that the size comparisons then read.
    if (masked && (!ParseDib(mask.data(), mask.size(), &maskLayout) || maskLayout.width != layout.width ||
                   maskLayout.height != layout.height)) {
        return ImageFail(error, "mask is malformed or not the picture's size");
    }
    const size_t channels = masked ? 4 : 3;
    if (uint64_t(layout.width) * channels > uint64_t(std::numeric_limits<int32_t>::max())) {
        return ImageFail(error, "picture is too wide for a PNG file");
    }
    const size_t rowBytes = size_t(layout.width) * channels;
    Bytes pixels(rowBytes * size_t(layout.height));
    uint8_t* out = pixels.data();
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            const uint32_t colour = DibColour(dib.data(), layout, x, y);
            *out++ = uint8_t(colour >> 16);
            *out++ = uint8_t(colour >> 8);
            *out++ = uint8_t(colour);
            // The mask's low colour byte is its weight, so 0 becomes alpha 255 and 191 becomes 64.
            if (masked) *out++ = uint8_t(255 - (DibColour(mask.data(), maskLayout, x, y) & 0xFF));
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(layout.width);
    image.height = uint32_t(layout.height);
    image.format = masked ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t bytes = 0;
    // With a null buffer libpng only reports the size needed; the second call writes into a buffer
    // of that size and sets `bytes` to what it used.
    if (png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels.data(), png_int_32(rowBytes), nullptr)) {
        file->resize(bytes);
        if (png_image_write_to_memory(&image, file->data(), &bytes, 0, pixels.data(), png_int_32(rowBytes), nullptr)) {
            file->resize(bytes);
            return true;
        }
    }
    const std::string message = image.message;
    png_image_free(&image);
    // The buffer may already have been sized or partly written, so a failed encode must not leave
    // it behind.
    file->clear();
    return ImageFail(error, "PNG: " + message);
}

}  // namespace rt
