// Vimo_Compare, whether two pictures have one geometry, one bit count and the same colour in every
// pixel, and Vimo_Difference, a 32-bit map of where two pictures agree, differ or do not overlap.
#pragma once

#include <cstdint>
#include <span>

#include "effects/pictures/result_stores.h"
#include "effects/pictures/locked_picture.h"
#include "host/plugin_abi.h"

namespace vimo {

// The three entries of the "picture" extension, in registration order.
std::span<const REALmethodDefinition> CompareMethods();

// Colours of the difference map.
inline constexpr uint32_t kDifferenceSame = 0xFFFFFF;
inline constexpr uint32_t kDifferenceDiffer = 0xFF0000;
inline constexpr uint32_t kDifferenceSourceOnly = 0xDDFFDD;
inline constexpr uint32_t kDifferenceOutside = 0xDDDDFF;

// Whether two locked pictures of one size and bit count have equal colours (low 24 bits of the
// decoded values) everywhere, stopping at the first difference: rows of 16, 24 and 32 bits are
// compared by their bytes, and where those differ by their colour bits as words (noted as the
// formats path); the reference reads every pixel through the codecs.
bool SameColours(const LockedPicture& a, const LockedPicture& b);
bool SameColoursReference(const LockedPicture& a, const LockedPicture& b);

// The difference map of `a` and `b` into `result` (32 bits, max width × max height): typed when
// both share a 16-, 24- or 32-bit format, else through the codecs; the vector loops store the map
// as `stores` says.
void DifferenceLoop(const LockedPicture& a, const LockedPicture& b, const LockedPicture& result, RowStores stores);
void DifferenceLoopReference(const LockedPicture& a, const LockedPicture& b, const LockedPicture& result);

bool Compare(REALpicture source, REALpicture compare);
REALpicture Difference(REALpicture source, REALpicture compare);

}  // namespace vimo
