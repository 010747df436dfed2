// The colour matrix by vector loops (x86-64 builds with Highway). Each channel j of a pixel is
// (r·M0j + g·M1j + b·M2j) / 1024 truncated toward zero: for the rectangle form clamped to 0..255,
// the fourth byte of 32-bit pixels 0; for the mask form mixed with the source channel by Blend255.
#pragma once

#include <cstdint>

namespace vimo {

// Narrow matrices (every sum within 32 bits), 24- or 32-bit rows (`bits`): mixes whole vectors of
// pixels [0, count) from `in` into `out`; returns the pixels done, the rest left to the caller.
// Runs at VectorLevelInUse().
int32_t MatrixColumnsVector(int32_t bits, const int32_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count);

// Short matrices (every element within 16 bits), 16-, 24- or 32-bit rows: as MatrixColumnsVector.
int32_t MatrixPairsVector(int32_t bits, const int16_t (&m)[3][3], const uint8_t* in, uint8_t* out, int32_t count);

// The mask form for short matrices under an 8-bit mask row `mask`, whose index i weighs
// weights[i] (0..255): the same pixels done, the fourth byte of 32-bit pixels 0.
int32_t MatrixPairsMaskedVector(int32_t bits, const int16_t (&m)[3][3], const uint8_t* in, const uint8_t* mask,
                                const uint8_t* weights, uint8_t* out, int32_t count);

}  // namespace vimo
