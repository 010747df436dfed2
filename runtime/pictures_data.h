// What a host picture holds (its DIB handle, its mask, its description locks, its fault) and
// scoped access to its DIB for the runtime's own reads and writes.
#pragma once

#include <cstdint>

#include "host/plugin_abi.h"
#include "platform/win32.h"
#include "runtime/runtime.h"
#include "runtime/pictures_dib.h"

namespace rt {

struct PictureData {
    HGLOBAL dib;
    REALpicture mask;  // one reference, owned by the picture; null until asked for or set
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t locks;     // lockPictureDescription calls not yet given back
    LockFault fault;
};

PictureData* PictureDataOf(REALobject object);  // null unless a live picture

// The picture's own mask; a new all-opaque 8-bit grey one when `create` and it has none.
// Borrowed: the picture keeps the reference.
REALpicture PictureMask(REALpicture picture, bool create);

// Locks a picture's DIB for the runtime, even while its handle is set to refuse GlobalLock
// (the refusal is put back when the access ends). `bytes` is null when there is nothing to
// reach or the DIB in the block is not a valid one.
class DibAccess {
public:
    explicit DibAccess(REALobject picture);
    ~DibAccess();
    DibAccess(const DibAccess&) = delete;
    DibAccess& operator=(const DibAccess&) = delete;

    uint8_t* bytes = nullptr;
    DibLayout layout;

private:
    PictureData* data_ = nullptr;
    bool locked_ = false;
};

}  // namespace rt
