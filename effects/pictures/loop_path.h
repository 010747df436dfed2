// Which kind of loop the last pixel pass ran: the codec reference, a loop specialised by
// formats, or a vector loop. Every dispatch notes its choice here, so that a test comparing a
// fast loop with the reference can assert that the fast loop is what it compared.
#pragma once

#include <cstdint>

#include "effects/pictures/vector_level.h"

namespace vimo {

enum class LoopPath : uint8_t { None, Codec, Formats, Vector };

namespace loops {
inline LoopPath lastPath = LoopPath::None;
inline VectorLevel lastVectorLevel = VectorLevel::kSse2;
}  // namespace loops

inline void NoteLoopPath(LoopPath path) { loops::lastPath = path; }

// A vector loop notes the level it was compiled for.
inline void NoteVectorLoop(VectorLevel level) {
    loops::lastPath = LoopPath::Vector;
    loops::lastVectorLevel = level;
}

// The level of the vector loop that ran last.
inline VectorLevel LastVectorLevel() { return loops::lastVectorLevel; }

// The path noted last, and None again until the next pass notes one.
inline LoopPath TakeLoopPath() {
    const LoopPath path = loops::lastPath;
    loops::lastPath = LoopPath::None;
    return path;
}

// An op or visitor that brings its own run for a loop says so with `static constexpr bool
// kOwnRun = true` (kOwnMaskedRun for a masked run); the loops then insist that the run exists in
// the shape they call, so that a misspelt run fails the build instead of leaving the generic loop
// to run unnoticed, and a run without the flag fails it too.
template <typename Op>
constexpr bool kOwnsRun = requires { requires Op::kOwnRun; };
template <typename Op>
constexpr bool kOwnsMaskedRun = requires { requires Op::kOwnMaskedRun; };

}  // namespace vimo
