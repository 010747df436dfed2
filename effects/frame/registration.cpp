// The registration tables. The "picture" extension's methods are the concatenation of each
// family's list, in the host's order; the tables are filled once, at start-up, and never change.
#include "effects/frame/registration.h"

#include <cstring>
#include <span>
#include <vector>

#include "effects/colour/adjust_rgb.h"
#include "effects/colour/adjust_rgb_matrix.h"
#include "effects/colour/average_rgb.h"
#include "effects/colour/contrast.h"
#include "effects/colour/gamma.h"
#include "effects/colour/hsv.h"
#include "effects/colour/statistics.h"
#include "effects/capture/screen_capture.h"
#include "effects/compose/bit_depth.h"
#include "effects/compose/compare.h"
#include "effects/compose/composite.h"
#include "effects/compose/crawling_ants.h"
#include "effects/compose/downsample.h"
#include "effects/compose/pixelate.h"
#include "effects/compose/threshold.h"
#include "effects/compose/transition.h"
#include "effects/compose/trim.h"
#include "effects/frame/colour_matrix.h"
#include "effects/frame/last_error.h"
#include "effects/frame/rectangle.h"
#include "effects/frame/routine.h"
#include "effects/geometry/flip_rotate.h"
#include "effects/geometry/rotate_by_shear.h"
#include "effects/geometry/rotate_direct.h"
#include "effects/geometry/shear.h"
#include "effects/geometry/stretch.h"
#include "host/host_routines.h"

namespace vimo {

namespace {

using MethodList = std::span<const REALmethodDefinition> (*)();
using PropertyList = std::span<const REALproperty> (*)();
using ClassRecord = REALclassDefinition& (*)();

// Classes, in registration order.
constexpr ClassRecord kClasses[] = {
    RectangleClass,
    ColorMatrixClass,
};

// The "picture" extension: its properties, then its method families in registration order.
constexpr PropertyList kPictureProperties[] = {
    BitDepthProperties,
};
// The entries are functions rather than spans, so a family's table is fetched only when
// Concatenate runs, not while this array is initialised.
constexpr MethodList kPictureMethods[] = {
    FlipRotateMethods,
    StretchMethods,
    ShearMethods,
    FreeRotateByShearMethods,
    FreeRotateDirectMethods,
    CompareMethods,
    ContrastMethods,
    AverageContrastMethods,
    GammaMethods,
    HsvMethods,
    AverageHsvMethods,
    AdjustRgbDeltaMethods,
    AdjustRgbMatrixMethods,
    AverageRgbStatisticsMethods,
    AverageRgbMethods,
    CompositeMethods,
    CrawlingAntsMethods,
    DownsampleMethods,
    PixelateMethods,
    ThresholdMethods,
    TransitionMethods,
    TrimMethods,
};

// The "screen" extension's methods.
constexpr MethodList kScreenMethods[] = {
    ScreenCaptureMethods,
};

// "Vimo_MakeFolderItem(vRefNum as integer, parID as integer, name as string) as FolderItem":
// builds no folder item.
REALobject MakeFolderItem(int32_t, int32_t, REALstring) { return nullptr; }

const REALmethodDefinition kFolderItemMethods[] = {
    {Routine<&MakeFolderItem>(), nullptr,
     "Vimo_MakeFolderItem(vRefNum as integer, parID as integer, name as string) as FolderItem"},
};

// Gives the local table the same shape as the families' functions, so that it can stand in
// kGlobalMethods.
std::span<const REALmethodDefinition> FolderItemMethods() { return kFolderItemMethods; }

constexpr MethodList kGlobalMethods[] = {
    LastErrorMethods,
    FolderItemMethods,
};

// The caller names Entry; the list type and its length are deduced from the array, so one function
// serves both properties and methods.
template <typename Entry, typename List, size_t N>
std::vector<Entry> Concatenate(const List (&lists)[N]) {
    std::vector<Entry> entries;
    for (List list : lists) {
        const auto part = list();
        // Entries are copied in list order. The vector may move its storage as it grows, so
        // pointers into it are good only once it is complete.
        entries.insert(entries.end(), part.begin(), part.end());
    }
    return entries;
}

// These live at namespace scope because the host is given pointers to the extension records and
// global methods, and the records point into the vectors. Growing or reassigning a vector after
// registration would leave those pointers dangling.
std::vector<REALproperty> g_pictureProperties;
std::vector<REALmethodDefinition> g_pictureMethods;
std::vector<REALmethodDefinition> g_globalMethods;
REALclassExtension g_pictureExtension;
std::vector<REALmethodDefinition> g_screenMethods;
REALclassExtension g_screenExtension;

// The comparison is exact, with no range: 5.3 is refused although it lies between accepted
// versions. 5.1 and 5.2 have no exact binary form, so they match only when the host's double is
// the one nearest to the decimal.
bool AcceptedVersion(double version) {
    for (double accepted : {5.0, 5.1, 5.2, 5.5}) {
        if (version == accepted) {
            return true;
        }
    }
    return false;
}

// Within each extension the order is fixed: fill the vector, take its data() and size() into the
// record, then register the record. Taking the pointer earlier would record an empty or outgrown
// buffer.
void RegisterEverything() {
    g_pictureProperties = Concatenate<REALproperty>(kPictureProperties);
    g_pictureMethods = Concatenate<REALmethodDefinition>(kPictureMethods);
    g_globalMethods = Concatenate<REALmethodDefinition>(kGlobalMethods);
    g_pictureExtension = {6,
                          "picture",
                          g_pictureProperties.data(),
                          uint32_t(g_pictureProperties.size()),
                          g_pictureMethods.data(),
                          uint32_t(g_pictureMethods.size())};

    for (ClassRecord record : kClasses) {
        // The accessor returns a reference, so the host gets the one static record. For rectangles
        // it is the same object that DataOf passes when it looks up instance data; registering a
        // copy would leave that one without its offset.
        PluginRegisterClass(&record());
    }
    PluginRegisterClassExtension(&g_pictureExtension);
    g_screenMethods = Concatenate<REALmethodDefinition>(kScreenMethods);
    // The screen extension adds methods only, hence the null property table with a count of 0.
    g_screenExtension = {6, "screen", nullptr, 0, g_screenMethods.data(), uint32_t(g_screenMethods.size())};
    PluginRegisterClassExtension(&g_screenExtension);
    // Bound by reference so that the address passed on is that of the element in g_globalMethods;
    // a copy in the loop would be gone after each pass.
    for (REALmethodDefinition& method : g_globalMethods) {
        PluginRegisterMethod(&method);
    }
}

void ShowVersionMessage() {
    const char* text = VersionMessage();
    // The length is passed explicitly and leaves out the terminating zero.
    REALstring message = REALBuildString(text, int32_t(std::strlen(text)));
    RuntimeMsgBox(message);
    // Releases this function's hold on the string, so it must come after the message box has used
    // it.
    REALUnlockString(message);
}

}  // namespace

// The pieces are joined at compile time, so VIMO_MAKER_URL has to be a string literal. The result
// has static storage and callers must not free it.
const char* VersionMessage() {
    return "This verion of Vimograph is qualified for REALbasic 5 thru REALbasic 5.5. If you are using a "
           "previous or future version of REALbasic, please visit " VIMO_MAKER_URL
           " for information on other versions.";
}

void StartUp() {
    if (AcceptedVersion(REALGetRBVersion())) {
        RegisterEverything();
    } else {
        // On this path the vectors and extension records stay empty, as nothing else fills them.
        ShowVersionMessage();
    }
}

}  // namespace vimo
