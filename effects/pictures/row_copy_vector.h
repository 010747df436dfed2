// Pixel runs copied between pictures of the same format by vector loops (x86-64 builds with
// Highway), for the row copies and the shears' and stretch's scratch rows: 24- and 32-bit pixels
// byte for byte, 16-bit ones with bit 15 cleared as the codec writes them, optionally through
// streaming stores.
#pragma once

#include <cstdint>

namespace vimo {

// Copies all `count` pixels of `bits` (16, 24 or 32) from `in` to `out`; `streamed` stores past
// the caches and needs FinishRows before the rows are read or written again. Runs at
// VectorLevelInUse(), which must be above SSE2.
void CopyPixelsVector(int32_t bits, const uint8_t* in, uint8_t* out, int32_t count, bool streamed);

}  // namespace vimo
