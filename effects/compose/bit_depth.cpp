// The Vimo_BitDepth getter: lock, read the bit count, unlock. No pixel is read.
#include "effects/compose/bit_depth.h"

#include "effects/frame/last_error.h"
#include "effects/frame/routine.h"
#include "effects/pictures/locked_picture.h"

namespace vimo {

namespace {

const REALproperty kProperties[] = {
    {"Vimo", "Vimo_BitDepth", "integer", 2, Routine<&BitDepth>(), nullptr, 0},
};

}  // namespace

std::span<const REALproperty> BitDepthProperties() { return kProperties; }

int32_t BitDepth(REALpicture picture, intptr_t) {
    LastError = kErrorNone;
    if (picture == nullptr) {
        LastError = kErrorSourceNil;
        return 0;
    }
    LockedPicture locked;
    if (!locked.Lock(picture)) {
        LastError = kErrorSourceLock;
        return 0;
    }
    return locked.bitCount();
}

}  // namespace vimo
