// Host pictures: packed bottom-up DIBs in global-memory handles, each with at most one mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/plugin_abi.h"

namespace rt {

// A new picture with one reference owned by the caller, or null when it cannot exist (a side
// below 1, a byte size that overflows, more pixel data than the limit) or a fault says so.
// 16, 24, 32 bits: white. 1, 2, 4, 8 bits: `table` as the colour table, every pixel index 0.
REALpicture CreatePicture(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& table);
REALpicture CreatePictureFromDib(const std::vector<uint8_t>& packedDib);  // null if malformed
bool IsPicture(REALobject object);

// Pixel data allowed per picture (Host::setPictureByteLimit), 1 GiB unless set; also bounds
// the pictures decoded from files.
void SetPictureByteLimit(uint64_t bytes);
uint64_t PictureByteLimit();

// The latest picture refused for memory, kept until taken so that a tool can say why a call
// failed; false when there was none. `allPictures`: the picture alone fits the limit of one
// picture, but not beside the live ones (its whole DIB in `bytes`); otherwise `bytes` are its
// pixel bytes, over the limit of one picture.
struct RefusedPicture {
    uint64_t bytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool allPictures = false;
};
bool TakeRefusedPicture(RefusedPicture* refused);

// The bytes all live pictures of the process may hold together, their DIBs (header, colour
// table, rows) counted whole, masks included: a picture that would take the total past it is
// one that cannot be created. 4 GiB unless set: four times the largest single picture, so that
// a source, its result and their masks fit, and the machines keep room for the files written.
constexpr uint64_t kDefaultPictureMemoryLimit = uint64_t(4) << 30;
void SetPictureMemoryLimit(uint64_t bytes);
uint64_t PictureMemoryLimit();
uint64_t LivePictureBytes();

// New pictures whose rows take at least this many bytes, made in a released block's memory, are
// made white with streaming stores, which pass the caches by: the plug-in that asked for one
// writes it next, and a fill through the caches would only evict what it reads.
// StreamedPictureFills counts them since the process began.
constexpr uint64_t kStreamedFillBytes = uint64_t(8) << 20;
size_t StreamedPictureFills();

// unlockPictureDescription calls that had no lock to give back, since the process started.
size_t UnbalancedPictureUnlocks();

}  // namespace rt
