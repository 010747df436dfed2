// Locking and unlocking a host picture, and the checks that make its bitmap safe to address:
// a header of at least 40 bytes, positive sides (bottom-up rows only), and a colour table and
// rows that end inside the handle's block.
#include "effects/pictures/locked_picture.h"

#include <cstring>

#include "host/host_routines.h"
#include "platform/win32.h"

namespace vimo {

namespace {

// Turns a picture's memory block into checked geometry and takes it apart again. Lock drops
// whatever was held, attaches the description, pins the block and has ReadLayout work out sizes
// and offsets in a local Layout; the geometry fields are filled in only after that succeeds.
// Release undoes whichever of these steps were reached, guided by locked_ and picture_. Unlock and
// Detach both go through it and differ only in what becomes of the reference.
constexpr uint32_t kMinimumHeaderSize = 40;

// Copies the bytes out, so p needs no alignment.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

uint16_t ReadU16(const uint8_t* p) {
    uint16_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Offsets count from the start of the header. For a known depth exactly one of bytesPerPixel and
// bitsPerPixel is non-zero.
struct Layout {
    int32_t width;
    int32_t height;
    int32_t bitCount;
    int32_t bytesPerPixel;
    int32_t bitsPerPixel;
    int32_t stride;
    uint32_t tableLength;
    uint64_t tableOffset;
    uint64_t pixelOffset;
};

// The geometry of the DIB in a block of `size` bytes; false when any part lies outside it.
bool ReadLayout(const uint8_t* header, uint64_t size, Layout* out) {
    // Must come first: the reads below reach byte 35 of the header.
    if (size < kMinimumHeaderSize) {
        return false;
    }
    const uint32_t headerSize = ReadU32(header);
    Layout layout{};
    layout.width = int32_t(ReadU32(header + 4));
    layout.height = int32_t(ReadU32(header + 8));
    layout.bitCount = ReadU16(header + 14);
    const uint32_t colourUsed = ReadU32(header + 32);
    if (headerSize < kMinimumHeaderSize || headerSize > size || layout.width < 1 || layout.height < 1) {
        return false;
    }
    switch (layout.bitCount) {
        case 32: layout.bytesPerPixel = 4; break;
        case 24: layout.bytesPerPixel = 3; break;
        case 16: layout.bytesPerPixel = 2; break;
        case 8: layout.bytesPerPixel = 1; break;
        case 4:
        case 2:
        case 1: layout.bitsPerPixel = layout.bitCount; break;
        // Any other depth leaves both sizes at 0, which gives a stride of 0 and can still pass;
        // MaskFits tests a mask's depth itself.
        default: break;
    }
    // A stated count applies at any depth and moves the pixels. With 0, 8 bits mean 256 entries,
    // so after a 40-byte header the rows start at 40 + 4 × 256 = 1064.
    if (colourUsed != 0) {
        layout.tableLength = colourUsed;
    } else if (layout.bitCount <= 8) {
        layout.tableLength = 1u << layout.bitCount;
    }
    const int64_t bits = layout.bytesPerPixel != 0 ? 8 * layout.bytesPerPixel : layout.bitsPerPixel;
    // Rows round up to whole 32-bit words: 5 pixels of 24 bits give (120 + 31) / 32 × 4 = 16
    // bytes.
    const int64_t stride = (int64_t(layout.width) * bits + 31) / 32 * 4;
    if (stride > INT32_MAX) {
        return false;
    }
    layout.stride = int32_t(stride);
    layout.tableOffset = headerSize;
    layout.pixelOffset = layout.tableOffset + 4 * uint64_t(layout.tableLength);
    // Both terms stay below 2^63: the offset below 2^35, the rows below 2^62.
    if (layout.pixelOffset + uint64_t(stride) * uint64_t(layout.height) > size) {
        return false;
    }
    *out = layout;
    return true;
}

}  // namespace

bool LockedPicture::Lock(REALpicture picture, bool greyscale, bool owned) {
    Unlock();
    if (picture == nullptr) {
        return false;
    }
    // Stored before any check, so that Unlock can give back an owned reference after a failed
    // lock.
    picture_ = picture;
    greyscale_ = greyscale;
    owned_ = owned;
    lockPictureDescription(picture, &description_);
    if (description_.pictureType != kREALPictureTypeDIB) {
        return false;
    }
    HGLOBAL handle = description_.pictureData;
    auto* header = static_cast<uint8_t*>(GlobalLock(handle));
    if (header == nullptr) {
        return false;
    }
    Layout layout;
    if (!ReadLayout(header, GlobalSize(handle), &layout)) {
        // locked_ is still false, so Release would leave this handle pinned.
        GlobalUnlock(handle);
        return false;
    }
    header_ = header;
    width_ = layout.width;
    height_ = layout.height;
    bitCount_ = layout.bitCount;
    bytesPerPixel_ = layout.bytesPerPixel;
    bitsPerPixel_ = layout.bitsPerPixel;
    stride_ = layout.stride;
    table_ = header + layout.tableOffset;
    tableLength_ = layout.tableLength;
    pixels_ = header + layout.pixelOffset;
    locked_ = true;
    return true;
}

void LockedPicture::Unlock() {
    // Read first, because Release clears the flag.
    const bool owned = owned_;
    REALpicture picture = Release();
    if (owned && picture != nullptr) {
        REALUnlockObject(picture);
    }
}

REALpicture LockedPicture::Detach() { return Release(); }

REALpicture LockedPicture::Release() {
    // The handle comes from the description, so it is unlocked before the description is given
    // back and cleared.
    if (locked_) {
        GlobalUnlock(description_.pictureData);
    }
    REALpicture picture = picture_;
    if (picture != nullptr) {
        unlockPictureDescription(picture);
    }
    picture_ = nullptr;
    description_ = {};
    greyscale_ = false;
    locked_ = false;
    owned_ = false;
    header_ = nullptr;
    width_ = height_ = bitCount_ = bytesPerPixel_ = bitsPerPixel_ = stride_ = 0;
    pixels_ = nullptr;
    table_ = nullptr;
    tableLength_ = 0;
    return picture;
}

}  // namespace vimo
