// The numbers BASIC code gets for a style or picture wrapper (InnerObjectPtr) and hands back to
// a cell (SetStyleInnerObjectPtr, SetPictureInnerObjectPtr): handles the grid issued itself,
// looked up in its own table and never taken for an address.
#pragma once

#include <cstdint>

#include "host/plugin_abi.h"

namespace tabulon {

enum class HandleKind { Style, Picture };

// The wrapper's handle, issued on the first request and kept while the wrapper lives; 0 only
// when no handle can be issued (the numbers or the memory ran out).
int32_t HandleOf(REALobject wrapper, HandleKind kind) noexcept;
// The live wrapper a handle of `kind` stands for, or null for 0, a number never issued, a handle
// of the other kind or of a wrapper that is gone.
REALobject WrapperOfHandle(int32_t handle, HandleKind kind);
// The wrapper is going away: its handle stops standing for anything.
void DropHandle(REALobject wrapper);

}  // namespace tabulon
