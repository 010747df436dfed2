// Picture DCs and shading over platform/'s own entries, which draw straight into the DIB.
#include "platform/extensions.h"
#include "runtime/picture_dc.h"

namespace rt {

HDC CreatePictureDC(HGLOBAL dib) { return PlatformCreateDibDC(dib); }

void DeletePictureDC(HDC dc) { DeleteDC(dc); }

void ShadeDcPixels(HDC dc, int64_t left, int64_t top, int64_t right, int64_t bottom, PixelShader shade,
                   void* context) {
    PlatformShadeDcPixels(dc, left, top, right, bottom, shade, context);
}

}  // namespace rt
