// LockedPicture: a host picture's packed DIB pinned for direct pixel access, with its geometry.
// Lock validates the bitmap against the handle's size, so no row or table entry lies outside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/plugin_abi.h"

namespace vimo {

class LockedPicture {
public:
    LockedPicture() = default;
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;
    ~LockedPicture() { Unlock(); }

    // Locks `picture`; false when it is null, not a DIB, its handle does not lock, or the bitmap
    // is malformed. The description stays attached after a failure and is given back by Unlock.
    bool Lock(REALpicture picture, bool greyscale = false, bool owned = false);
    // Gives back everything held, the reference too when owned. Safe on an empty accessor.
    void Unlock();
    // Unlocks but hands the reference over to the caller instead of dropping it.
    REALpicture Detach();

    bool locked() const { return locked_; }
    REALpicture picture() const { return picture_; }
    bool greyscale() const { return greyscale_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t bitCount() const { return bitCount_; }
    int32_t bytesPerPixel() const { return bytesPerPixel_; }
    int32_t bitsPerPixel() const { return bitsPerPixel_; }
    int32_t stride() const { return stride_; }
    uint8_t* pixels() const { return pixels_; }
    // Row y (0 = top) of the bottom-up bitmap; y must lie in 0..height-1.
    uint8_t* RowAddress(int32_t y) const { return pixels_ + ptrdiff_t(height_ - 1 - y) * ptrdiff_t(stride_); }

    // The colour table: entries of blue, green, red, reserved.
    const uint8_t* colourTable() const { return table_; }
    uint32_t colourCount() const { return tableLength_; }
    // Entry `index` as 0x00RRGGBB; 0 (black) for an index at or beyond the table's end.
    uint32_t TableColour(uint32_t index) const {
        if (index >= tableLength_) {
            return 0;
        }
        const uint8_t* entry = table_ + size_t(index) * 4;
        return uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
    }

private:
    // Gives back the handle lock and the description, clears every field, returns the picture.
    REALpicture Release();

    REALpicture picture_ = nullptr;
    REALpictureDescription description_{};
    bool greyscale_ = false;
    bool locked_ = false;
    bool owned_ = false;
    const uint8_t* header_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bitCount_ = 0;
    int32_t bytesPerPixel_ = 0;
    int32_t bitsPerPixel_ = 0;
    int32_t stride_ = 0;
    uint8_t* pixels_ = nullptr;
    const uint8_t* table_ = nullptr;
    uint32_t tableLength_ = 0;
};

}  // namespace vimo
