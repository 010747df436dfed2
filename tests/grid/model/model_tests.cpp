// The grid model suite's shared pieces.
#include "tests/grid/model/model_tests.h"

#include "grid/model/system_values.h"
#include "host/host_routines.h"
#include "platform/extensions.h"
#include "runtime/runtime.h"
#include "runtime/strings.h"

namespace gridtest {

// Connects the grid code to the simulated host and gives the tests their strings, drawing surface
// and fixture. SetUp binds the host, then records the live grid objects, GDI objects and DCs;
// TearDown compares them again, so a derived fixture must release its own objects first.
// HostString and Canvas give back their host references in their destructors.
void BindHost() {
    static const bool bound = [] {
        HostSetResolver(rt::Host::get().resolver());
        return true;
    }();
    (void)bound;
    // Runs on every call, unlike the binding, so values one test changes do not reach the next.
    tabulon::System() = tabulon::SystemValues{};
    PlatformSetVisualStyles(TRUE);
}

HostString::HostString(const std::string& bytes)
    : string_(REALBuildString(bytes.data(), static_cast<int32_t>(bytes.size()))) {}

HostString::HostString(const char16_t* units, size_t count)
    : string_(rt::NewString(std::string(reinterpret_cast<const char*>(units), count * 2), kREALEncodingUTF16)) {}

HostString::~HostString() {
    if (string_ != nullptr) {
        REALUnlockString(string_);
    }
}

std::string Text(REALstring s) {
    if (s == nullptr) {
        return "<nil>";
    }
    size_t bytes = 0;
    const char* contents = REALGetStringContents(s, &bytes);
    // Uses the reported length, so zero bytes inside the string are kept.
    return std::string(contents, bytes);
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      picture_(newPicture(width, height, 32)),
      graphics_(pluginPictureGraphicsGetter(picture_)),
      dc_(static_cast<HDC>(REALGraphicsDC(graphics_))) {}

Canvas::~Canvas() {
    // The graphics belong to the picture and are released before it; dc_ came from them and is not
    // released separately.
    REALUnlockObject(graphics_);
    REALUnlockObject(picture_);
}

int Canvas::countOther(const RECT& rect, COLORREF colour) const {
    int other = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            // Right and bottom are excluded: {12, 5, 16, 8} covers 4 x 3 = 12 pixels.
            other += GetPixel(dc_, x, y) != colour ? 1 : 0;
        }
    }
    return other;
}

void ModelTest::SetUp() {
    BindHost();
    gridObjects_ = tabulon::LiveGridObjects();
    gdiObjects_ = PlatformLiveGdiObjects();
    dcs_ = PlatformLiveDcs();
}

void ModelTest::TearDown() {
    EXPECT_EQ(tabulon::LiveGridObjects(), gridObjects_) << "grid objects left behind";
    EXPECT_EQ(PlatformLiveGdiObjects(), gdiObjects_) << "GDI objects left behind";
    EXPECT_EQ(PlatformLiveDcs(), dcs_) << "DCs left behind";
}

tabulon::CStyle* ModelTest::NewStyle(const std::string& face, int32_t size, uint32_t colour) {
    HostString name(face);
    return new tabulon::CStyle(name.get(), size, colour);
}

tabulon::MatrixData* ModelTest::NewMatrix(int32_t rows, int32_t cols) {
    tabulon::CStyle* header = NewStyle("MS Sans Serif", 9, 0);
    header->SetBold(true);
    // SetBold changes only the description; the font itself is rebuilt here.
    header->MakeFont();
    tabulon::MatrixData* m = tabulon::CreateMatrix(NewStyle("MS Sans Serif", 9, 0), header, false);
    tabulon::SetDefaultRowHeight(m, 18);
    tabulon::SetColumnCount(m, cols, 80);
    tabulon::SetRowCount(m, rows);
    return m;
}

}  // namespace gridtest
