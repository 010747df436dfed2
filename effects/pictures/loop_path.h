// Which kind of loop the last pixel pass ran: the codec reference, a loop specialised by
// formats, or a vector loop. Every dispatch notes its choice here, so that a test comparing a
// fast loop with the reference can assert that the fast loop is what it compared.
#pragma once

#include <cstdint>

namespace vimo {

enum class LoopPath : uint8_t { None, Codec, Formats, Vector };

namespace loops {
inline LoopPath lastPath = LoopPath::None;
}  // namespace loops

inline void NoteLoopPath(LoopPath path) { loops::lastPath = path; }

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
