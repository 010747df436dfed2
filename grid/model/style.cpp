// CStyle's font description and font, CPicture's host reference, offsets and drawing, and the
// process-wide values they read.
#include "grid/model/style.h"

#include <cstring>

#include "grid/model/arith.h"
#include "grid/model/colour.h"
#include "grid/model/system_values.h"
#include "host/host_routines.h"

namespace tabulon {

// Built on the first call and shared by all callers, who can write through the reference. Until
// the values are filled in, the defaults in the struct apply.
SystemValues& System() {
    static SystemValues values;
    return values;
}

namespace {

// The whole face-name field becomes the name's first 31 bytes, then zeros.
void CopyFaceName(LOGFONTA& logFont, REALstring name) {
    // Zeroing first guarantees the terminator: at most 31 of the 32 bytes are copied, so a 40-byte
    // name is cut at 31. A null name leaves an empty face name.
    std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
    size_t bytes = 0;
    const char* contents = name == nullptr ? nullptr : REALGetStringContents(name, &bytes);
    if (contents == nullptr) {
        return;
    }
    std::memcpy(logFont.lfFaceName, contents, bytes < LF_FACESIZE - 1 ? bytes : LF_FACESIZE - 1);
}

}  // namespace

CStyle::CStyle(REALstring fontName, int32_t size, uint32_t hostColour)
    : fontSize(static_cast<int16_t>(size)), textColor(ToColorRef(hostColour)) {
    std::memset(&logFont, 0, sizeof logFont);
    logFont.lfEscapement = 0;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfOutPrecision = OUT_TT_PRECIS;
    logFont.lfCharSet = System().defaultCharset;
    CopyFaceName(logFont, fontName);
    // Must come last, since it reads the size and the finished description.
    MakeFont();
}

CStyle::~CStyle() {
    if (font != nullptr) {
        DeleteObject(font);
    }
}

void CStyle::MakeFont() {
    // MulDiv gives -1 on overflow, so the negation stays in range but for INT32_MIN itself.
    logFont.lfHeight = Saturate32(-int64_t{MulDiv(fontSize, System().logPixelsY, 72)});
    if (font != nullptr) {
        DeleteObject(font);
    }
    font = CreateFontIndirectA(&logFont);
}

void CStyle::SetFaceName(REALstring name) { CopyFaceName(logFont, name); }

void CStyle::SetTextColor(uint32_t hostColour) { textColor = ToColorRef(hostColour); }

uint32_t CStyle::HostTextColor() const { return ToHostColor(textColor); }

// The lock lasts as long as this object and is paired with the unlock in the destructor.
CPicture::CPicture(REALpicture hostPicture) : picture(hostPicture) { REALLockObject(picture); }

CPicture::~CPicture() { REALUnlockObject(picture); }

void CPicture::SetOffset(int32_t newLeft, int32_t newTop) {
    // The cast wraps instead of clamping: 300 becomes 44.
    left = static_cast<uint8_t>(newLeft);
    top = static_cast<uint8_t>(newTop);
}

void CPicture::Draw(REALgraphics graphics, int32_t cellLeft, int32_t cellTop, int32_t textOffset) const {
    if (picture == nullptr) {
        return;
    }
    REALpictureDescription description{};
    // The lock routine is looked up by name in the host; where it is absent, the older form fills
    // the same description.
    if (HostRoutineAvailable("REALLockPictureDescription")) {
        REALLockPictureDescription(picture, &description, 7);
    } else {
        lockPictureDescription(picture, &description);
    }
    // The description can be unlocked before drawing because only the width and height in the
    // local struct are used afterwards.
    unlockPictureDescription(picture);
    // Summed in 64 bits and then clamped, so extreme positions cannot wrap around. A cell at 100
    // with offset 2 and a text offset of 10 draws at 92; the text offset does not affect the
    // vertical position.
    const int32_t x = Saturate32(int64_t{cellLeft} + left - textOffset);
    const int32_t y = Saturate32(int64_t{cellTop} + top);
    RuntimeGraphicsDrawPicture(graphics, picture, x, y, description.width, description.height, 0, 0,
                               description.width, description.height);
}

}  // namespace tabulon
