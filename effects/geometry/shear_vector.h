// The shears' interiors by vector loops (x86-64 builds with Highway): every byte of a drawn run
// blended from the source byte under it and the one a pixel before it (a row's run) or a row
// above it (a column's), as (cur × (65535 − f) + prev × f) / 65535.
#pragma once

#include <cstdint>

namespace vimo {

// Bytes [0, count) of a row's run of `bytes` (3 or 4) a pixel: out[b] from cur[b] and
// cur[b − bytes] with the row's fraction f, the fourth byte of 32-bit pixels 0. Returns the bytes
// done, whole pixels, the rest left to the caller. Runs at VectorLevelInUse().
int32_t ShearRowVector(int32_t bytes, const uint8_t* cur, uint8_t* out, int32_t count, uint32_t f);

// The destination rows a vertical kernel draws at once at most: rows a stored row apart read
// source rows a stored row apart, so that one row's "before" pixels are the next row's own.
constexpr int32_t kShearBlockRows = 4;

// Bytes [0, count) of `rows` (1 or kShearBlockRows) destination rows across a vertical shear's
// columns, row k at outs[k], each the row above the one before it: out[b] of row k from the source
// byte at base + b + (drop[b] + k) × stride and the one a stored row above it (+ stride), with the
// fraction f[b]; bytes where keep[b] is 0 are written 0. drop[] never rises, or never falls, along
// the row. Returns the bytes done, the rest left to the caller. The source rows the next block of
// rows up will read are asked for ahead.
int32_t VerticalShearRowsVector(const uint8_t* base, ptrdiff_t stride, const int16_t* drop, const uint16_t* f,
                                const uint16_t* keep, uint8_t* const* outs, int32_t rows, int32_t count);

// The same for 32-bit pixels chosen a pixel at a time: pixels [0, count) of each row from the
// source pixel at base + 4x + (drop[x] + k) × stride and the one above it, byte b with f[b], the
// fourth byte 0. Returns the pixels done.
int32_t VerticalShearRows32Vector(const uint8_t* base, ptrdiff_t stride, const int32_t* drop, const uint16_t* f,
                                  uint8_t* const* outs, int32_t rows, int32_t count);

}  // namespace vimo
