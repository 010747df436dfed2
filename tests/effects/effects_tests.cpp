// The shared pieces of the effects suites.
#include "tests/effects/effects_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/host_routines.h"
#include "host/plugin_abi.h"
#include "platform/win32.h"

// The entry of the static core, compiled into these helpers.
extern "C" void REALPluginMain(REALResolver resolver);

namespace fxtest {

// Gives the effects suites one running host and the means to build, call and inspect pictures in
// it. Every helper that needs the host goes through Host(), which starts the core on first use, so
// no suite has its own set-up step. Test pictures are assembled as DIB bytes by MakeDib and turned
// into host pictures by PictureFromDib; PixelBytes reads the stored bytes back. The host is shared
// state: the last error read by LastError belongs to whatever ran before it.
rt::Host& Host() {
    rt::Host& host = rt::Host::get();
    // A function-local static is initialised once, so the entry point runs on the first call and
    // is skipped on later ones.
    static const bool started = [&host] {
        REALPluginMain(host.resolver());
        return true;
    }();
    (void)started;
    return host;
}

// An empty reference becomes nil, which is how the tests pass missing receivers and pictures.
rt::Value Pic(const rt::ObjectRef& picture) {
    return picture ? rt::Value::objectValue(picture) : rt::Value::nil();
}

rt::CallResult Call(const rt::ObjectRef& receiver, const std::string& method, std::vector<rt::Value> args) {
    rt::CallResult result = Host().call(Pic(receiver), method, args);
    // A failed call is recorded but does not stop the test; the caller still gets the result and
    // may find no object in it.
    EXPECT_TRUE(result.ok) << method << ": " << result.error;
    return result;
}

int64_t LastError() {
    std::vector<rt::Value> none;
    return Host().callGlobal("Vimo_GetLastError", none).value.integer;
}

// Keeps the host's registration order, on which the registration tests depend.
std::vector<std::string> EntriesOf(const std::string& owner) {
    std::vector<std::string> entries;
    for (const rt::Host::Registration& entry : Host().registrations()) {
        if (entry.owner == owner) {
            entries.push_back(entry.declaration);
        }
    }
    return entries;
}

rt::ObjectRef Rect(int32_t left, int32_t top, int32_t width, int32_t height) {
    rt::ObjectRef rect = Host().newInstance("Vimo_Rectangle");
    const rt::Value object = rt::Value::objectValue(rect);
    Host().setProperty(object, "left", rt::Value::integerValue(left));
    Host().setProperty(object, "top", rt::Value::integerValue(top));
    Host().setProperty(object, "width", rt::Value::integerValue(width));
    Host().setProperty(object, "height", rt::Value::integerValue(height));
    return rect;
}

namespace {

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

}  // namespace

std::vector<uint8_t> MakeDib(int32_t width, int32_t height, int32_t bits, const std::vector<uint32_t>& table,
                             const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    // Rows are padded to four bytes: three pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    const size_t pixelOffset = 40 + 4 * table.size();
    std::vector<uint8_t> dib(pixelOffset + stride * size_t(height), 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, uint32_t(width));
    // A positive height marks the rows as stored bottom-up, which the row address below has to
    // match.
    Put32(dib, 8, uint32_t(height));
    dib[12] = 1;
    dib[14] = uint8_t(bits);
    Put32(dib, 32, uint32_t(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        Put32(dib, 40 + 4 * i, table[i]);
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = dib.data() + pixelOffset + size_t(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            // Called row by row from the top and left to right, so a callback that draws random
            // numbers gives the same picture for the same seed.
            const uint32_t v = pixel(x, y);
            if (bits >= 8) {
                // Copies the low bytes in little-endian order, so at 24 bits 0x123456 is stored as
                // 56 34 12.
                std::memcpy(row + size_t(x) * size_t(bits / 8), &v, size_t(bits / 8));
            } else {
                const size_t bit = size_t(x) * size_t(bits);
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 is shifted by 4
                // and x = 1 by 0.
                const int shift = 8 - bits - int(bit % 8);
                // OR works because the buffer starts zeroed; the mask keeps an oversized value out
                // of its neighbours.
                row[bit / 8] = uint8_t(row[bit / 8] | (v & ((1u << bits) - 1)) << shift);
            }
        }
    }
    return dib;
}

rt::ObjectRef PictureFromDib(const std::vector<uint8_t>& dib) {
    rt::ObjectRef picture = Host().pictureFromDib(dib);
    EXPECT_TRUE(picture) << "malformed test picture";
    return picture;
}

rt::ObjectRef PictureOf(int32_t bits, int32_t width, const std::vector<uint32_t>& values,
                        const std::vector<uint32_t>& table) {
    // The width must not be 0, and values that do not fill a last row are dropped.
    const int32_t height = int32_t(values.size()) / width;
    return PictureFromDib(MakeDib(width, height, bits, table,
                                  [&](int32_t x, int32_t y) { return values[size_t(y) * size_t(width) + size_t(x)]; }));
}

rt::ObjectRef RandomPicture(int32_t width, int32_t height, int32_t bits, std::mt19937& rng, uint32_t tableLength) {
    // A length of 0 asks for a full table, 16 entries at 4 bits; above 8 bits the length is
    // ignored.
    if (bits <= 8 && tableLength == 0) {
        tableLength = 1u << bits;
    }
    std::vector<uint32_t> table(bits <= 8 ? tableLength : 0);
    for (uint32_t& entry : table) {
        entry = uint32_t(rng());
    }
    return PictureFromDib(MakeDib(width, height, bits, table, [&](int32_t, int32_t) { return uint32_t(rng()); }));
}

void EditDib(const rt::ObjectRef& picture, const std::function<void(uint8_t*, size_t)>& edit) {
    REALpictureDescription description{};
    lockPictureDescription(picture.get(), &description);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(description.pictureData));
    EXPECT_NE(bytes, nullptr);
    if (bytes != nullptr) {
        edit(bytes, GlobalSize(description.pictureData));
        GlobalUnlock(description.pictureData);
    }
    // Runs even when GlobalLock fails, so the description lock is released on both paths.
    unlockPictureDescription(picture.get());
}

std::vector<uint8_t> PixelBytes(const rt::ObjectRef& picture, int32_t x, int32_t y) {
    const std::vector<uint8_t> dib = Host().pictureDib(picture.get());
    uint32_t width, height, tableLength;
    uint16_t bits;
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    std::memcpy(&bits, dib.data() + 14, 2);
    std::memcpy(&tableLength, dib.data() + 32, 4);
    const size_t bytes = bits / 8;
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    // Mirrors MakeDib's bottom-up layout. In a 32-bit 3 x 1 picture without a table, x = 2 starts
    // at 40 + 0 + 0 + 8 = 48. Below 8 bits, bytes is 0 and the result is empty.
    const size_t at = 40 + 4 * size_t(tableLength) + (size_t(height) - 1 - size_t(y)) * stride + size_t(x) * bytes;
    return {dib.begin() + ptrdiff_t(at), dib.begin() + ptrdiff_t(at + bytes)};
}

}  // namespace fxtest
