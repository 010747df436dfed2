// The picture side of runtime.h's Host, which tests and tools use: making pictures of every depth,
// reading and writing their pixels and DIBs, their masks, and faults set on purpose.
#include <cstring>

#include "platform/extensions.h"
#include "runtime/runtime.h"
#include "runtime/objects.h"
#include "runtime/pictures.h"
#include "runtime/pictures_data.h"

namespace rt {
namespace {

bool Inside(const DibAccess& access, int32_t x, int32_t y) {
    return access.bytes != nullptr && x >= 0 && y >= 0 && x < access.layout.width && y < access.layout.height;
}

// Whether `picture` is `mask` or lies in the chain of masks below it (a cycle would never be freed).
bool InMaskChain(REALpicture mask, REALpicture picture) {
    for (REALpicture m = mask; m != nullptr; m = PictureMask(m, false)) {
        if (m == picture) {
            return true;
        }
    }
    return false;
}

}  // namespace

ObjectRef Host::newPicture(int32_t width, int32_t height, int32_t depth) {
    if (depth != 16 && depth != 24 && depth != 32) {
        return ObjectRef();
    }
    return ObjectRef::adopt(CreatePicture(width, height, depth, {}));
}

ObjectRef Host::newIndexedPicture(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& table) {
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8) {
        return ObjectRef();
    }
    return ObjectRef::adopt(CreatePicture(width, height, depth, table));
}

ObjectRef Host::newGreyPicture(int32_t width, int32_t height) {
    ObjectRef picture = ObjectRef::adopt(CreatePicture(width, height, 8, GreyTable()));
    DibAccess access(picture.get());
    if (access.bytes != nullptr) {
        for (int32_t y = 0; y < access.layout.height; ++y) {
            std::memset(access.bytes + DibRowOffset(access.layout, y), 0xFF, size_t(access.layout.width));
        }
    }
    return picture;
}

ObjectRef Host::pictureFromDib(const std::vector<uint8_t>& packedDib) {
    return ObjectRef::adopt(CreatePictureFromDib(packedDib));
}

std::vector<uint8_t> Host::pictureDib(REALpicture picture) const {
    DibAccess access(picture);
    if (access.bytes == nullptr) {
        return {};
    }
    return std::vector<uint8_t>(access.bytes, access.bytes + access.layout.totalBytes);
}

int64_t Host::pixel(REALpicture picture, int32_t x, int32_t y) const {
    DibAccess access(picture);
    return Inside(access, x, y) ? int64_t(DibColour(access.bytes, access.layout, x, y)) : -1;
}

bool Host::setPixel(REALpicture picture, int32_t x, int32_t y, uint32_t colour) {
    DibAccess access(picture);
    return Inside(access, x, y) && SetDibPixel(access.bytes, access.layout, x, y, colour);
}

REALpicture Host::mask(REALpicture picture, bool create) { return PictureMask(picture, create); }

// A mask must be a picture of the same size outside the picture's own chain; anything else is
// ignored. A null mask removes the picture's mask.
void Host::setMask(REALpicture picture, ObjectRef mask) {
    PictureData* data = PictureDataOf(picture);
    if (data == nullptr) {
        return;
    }
    if (mask) {
        const PictureData* maskData = PictureDataOf(mask.get());
        if (maskData == nullptr || maskData->width != data->width || maskData->height != data->height ||
            InMaskChain(mask.get(), picture)) {
            return;
        }
    }
    REALpicture previous = data->mask;
    data->mask = mask.release();
    ReleaseObject(previous);
}

void Host::setLockFault(REALpicture picture, LockFault fault) {
    PictureData* data = PictureDataOf(picture);
    if (data == nullptr) {
        return;
    }
    data->fault = fault;
    PlatformSetGlobalLockRefused(data->dib, fault == LockFault::HandleWontLock ? TRUE : FALSE);
}

}  // namespace rt
