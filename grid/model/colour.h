// Colours between the host's 0x00RRGGBB and GDI's COLORREF (0x00BBGGRR): the same byte swap
// both ways, top byte dropped.
#pragma once

#include <cstdint>

namespace tabulon {

constexpr uint32_t SwapRedBlue(uint32_t colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
constexpr uint32_t ToColorRef(uint32_t hostColour) { return SwapRedBlue(hostColour); }
constexpr uint32_t ToHostColor(uint32_t colorRef) { return SwapRedBlue(colorRef); }

}  // namespace tabulon
