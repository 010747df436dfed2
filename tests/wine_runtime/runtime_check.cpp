// The runtime's parts that each system provides, run on both builds with one line per result:
// pictures drawn through their graphics (the platform's DIB DC here, a DIB section of the real
// GDI on Windows), a masked picture drawn into a graphics, picture handles that refuse their
// lock, and the text of numbers read and printed. The comparison runs it natively and under Wine
// and compares the lines; the last ones count what was left alive.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "runtime/basic_parser.h"
#include "runtime/routines.h"
#include "runtime/runtime.h"
#include "runtime/strings.h"

namespace {

rt::Host& host = rt::Host::get();

std::string Hex(int64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(value));
    return value < 0 ? "outside" : text;
}

void PrintPixels(const char* name, const rt::ObjectRef& picture, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        std::string row;
        for (int32_t x = 0; x < width; ++x) row += " " + Hex(host.pixel(picture.get(), x, y));
        std::printf("%s row %d:%s\n", name, int(y), row.c_str());
    }
}

// Drawn through its graphics with GDI, and a 3 x 2 picture with a mask drawn into it scaled.
void DrawThroughGraphics(int32_t depth) {
    const std::string name = "graphics" + std::to_string(depth);
    rt::ObjectRef picture = host.newPicture(9, 6, depth);
    REALgraphics graphics = VIMO_SERVED_ROUTINE(pluginPictureGraphicsGetter)(picture.get());
    if (graphics == nullptr) {
        std::printf("%s: no graphics\n", name.c_str());
        return;
    }
    HDC dc = static_cast<HDC>(VIMO_SERVED_ROUTINE(REALGraphicsDC)(graphics));
    const struct {
        RECT area;
        COLORREF colour;
    } fills[] = {{{1, 1, 5, 4}, RGB(200, 10, 30)}, {{8, 5, 9, 6}, RGB(1, 2, 3)}, {{-3, 4, 2, 20}, RGB(9, 99, 199)}};
    for (const auto& fill : fills) {
        HBRUSH brush = CreateSolidBrush(fill.colour);
        FillRect(dc, &fill.area, brush);
        DeleteObject(brush);
    }

    rt::ObjectRef small = host.newPicture(3, 2, 24);
    const uint32_t colours[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xFFFFFF, 0x000000};
    for (int32_t i = 0; i < 6; ++i) host.setPixel(small.get(), i % 3, i / 3, colours[i]);
    rt::ObjectRef mask = host.newGreyPicture(3, 2);
    const uint32_t levels[6] = {0x000000, 0x808080, 0xFFFFFF, 0x404040, 0x000000, 0xC0C0C0};
    for (int32_t i = 0; i < 6; ++i) host.setPixel(mask.get(), i % 3, i / 3, levels[i] & 0xFF);
    host.setMask(small.get(), mask);
    VIMO_SERVED_ROUTINE(RuntimeGraphicsDrawPicture)(graphics, small.get(), 3, 2, 6, 4, 0, 0, 3, 2);
    VIMO_SERVED_ROUTINE(REALUnlockObject)(graphics);
    PrintPixels(name.c_str(), picture, 9, 6);
}

// A handle that refuses GlobalLock, for the plug-in, while the runtime still reaches its pixels.
void RefuseLocks() {
    rt::ObjectRef picture = host.newPicture(4, 3, 24);
    host.setPixel(picture.get(), 2, 1, 0xABCDEF);
    const uint64_t bytesBefore = host.livePictureBytes();
    for (const rt::LockFault fault : {rt::LockFault::HandleWontLock, rt::LockFault::None}) {
        host.setLockFault(picture.get(), fault);
        REALpictureDescription description{};
        VIMO_SERVED_ROUTINE(lockPictureDescription)(picture.get(), &description);
        void* block = GlobalLock(static_cast<HGLOBAL>(description.pictureData));
        if (block != nullptr) GlobalUnlock(static_cast<HGLOBAL>(description.pictureData));
        VIMO_SERVED_ROUTINE(unlockPictureDescription)(picture.get());
        std::printf("lock fault %s: GlobalLock %s, pixel %s\n", fault == rt::LockFault::None ? "none" : "won't lock",
                    block == nullptr ? "refused" : "given", Hex(host.pixel(picture.get(), 2, 1)).c_str());
    }
    host.failPictureLockAfter(0);
    {
        rt::ObjectRef refused = host.newPicture(300, 200, 32);
        REALpictureDescription description{};
        VIMO_SERVED_ROUTINE(lockPictureDescription)(refused.get(), &description);
        std::printf("picture made to refuse: GlobalLock %s, bytes held %llu\n",
                    GlobalLock(static_cast<HGLOBAL>(description.pictureData)) == nullptr ? "refused" : "given",
                    static_cast<unsigned long long>(host.livePictureBytes() - bytesBefore));
        VIMO_SERVED_ROUTINE(unlockPictureDescription)(refused.get());
    }
    host.failPictureLockAfter(-1);
    std::printf("bytes held once it is gone: %llu\n", static_cast<unsigned long long>(host.livePictureBytes() - bytesBefore));
}

void NumberTexts() {
    for (const char* literal : {"0.1", "-2.5e-3", "1e400", "-1e400", "1e-400", "4.9e-324", "1.7976931348623159e308",
                                "123456789012345678901234567890", "1e15", "99999999999999.5", "9223372036854775807",
                                "9223372036854775808"}) {
        rt::Expr expression;
        rt::ParseError error;
        const bool read = rt::ParseExpression(literal, &expression, &error);
        std::printf("literal %s: %s\n", literal, read ? expression.literal.toString().c_str() : error.toString().c_str());
        if (read && expression.literal.kind == rt::Value::Kind::Double) {
            REALstring text = VIMO_SERVED_ROUTINE(StringStr)(expression.literal.real);
            std::string bytes;
            uint32_t encoding = 0;
            rt::StringContents(text, &bytes, &encoding);
            std::printf("  Str: %s\n", bytes.c_str());
            VIMO_SERVED_ROUTINE(REALUnlockString)(text);
        }
    }
}

}  // namespace

int main() {
    DrawThroughGraphics(24);
    DrawThroughGraphics(32);
    DrawThroughGraphics(16);
    RefuseLocks();
    NumberTexts();
    std::printf("left alive: %zu objects, %zu pictures, %zu picture locks, %zu strings\n", host.liveObjects(),
                host.livePictures(), host.outstandingPictureLocks(), host.liveStrings());
    return 0;
}
