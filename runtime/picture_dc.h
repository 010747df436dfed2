// Device contexts that draw into a picture's packed DIB, and per-pixel shading through any DC:
// the platform's own DIB DC elsewhere (picture_dc_platform.cpp), a DIB section of the real GDI
// on Windows (picture_dc_windows.cpp). Internal to the runtime.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace rt {

// A DC drawing into the 24 or 32-bit picture DIB `dib` (which must outlive it); null for any
// other DIB. What it drew is in the DIB by the time DeletePictureDC has ended it.
HDC CreatePictureDC(HGLOBAL dib);
void DeletePictureDC(HDC dc);

// Repaints the pixels of [left, right) x [top, bottom) that `dc` may draw, row by row: `shade`
// gets each one's position and colour (0x00RRGGBB) and, when it returns TRUE, the colour it left
// there is written. A picture DC's or a window's DC.
using PixelShader = BOOL (*)(void* context, int32_t x, int32_t y, uint32_t* xrgb);
void ShadeDcPixels(HDC dc, int64_t left, int64_t top, int64_t right, int64_t bottom, PixelShader shade,
                   void* context);

}  // namespace rt
