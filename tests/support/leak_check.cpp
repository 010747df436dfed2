// Counts of live host objects, strings, picture locks, global-memory handles, GDI objects, DCs,
// windows, themes, controls and event closures.
#include "tests/support/test_support.h"

#include "platform/extensions.h"

namespace rt::test {

// Takes process-wide snapshots of what is alive and words the difference between two of them. The
// host supplies some counts and the platform layer the others; growthSince is called on the later
// snapshot with the earlier one as its argument. An empty text means that no count rose, which the
// test listener takes as a pass.
LiveCounts LiveCounts::now() {
    Host& host = Host::get();
    LiveCounts counts;
    counts.objects = host.liveObjects();
    counts.strings = host.liveStrings();
    counts.pictureLocks = host.outstandingPictureLocks();
    counts.globalHandles = PlatformLiveGlobalHandles();
    counts.gdiObjects = PlatformLiveGdiObjects();
    counts.dcs = PlatformLiveDcs();
    counts.windows = PlatformLiveWindows();
    counts.themes = PlatformLiveThemes();
    counts.controls = host.liveControls();
    counts.eventClosures = host.liveEventClosures();
    return counts;
}

std::string LiveCounts::growthSince(const LiveCounts& before) const {
    std::string growth;
    // Only a rise is noted, so giving back more than was taken passes. Going from 3 to 4 adds "3
    // -> 4" after the name, with a comma before later entries only.
    auto note = [&](const char* what, size_t was, size_t is) {
        if (is > was) {
            growth += (growth.empty() ? "" : ", ") + std::string(what) + " " + std::to_string(was) + " -> " +
                      std::to_string(is);
        }
    };
    note("host objects", before.objects, objects);
    note("host strings", before.strings, strings);
    note("picture locks", before.pictureLocks, pictureLocks);
    note("global-memory handles", before.globalHandles, globalHandles);
    note("GDI objects", before.gdiObjects, gdiObjects);
    note("DCs", before.dcs, dcs);
    note("windows", before.windows, windows);
    note("themes", before.themes, themes);
    note("controls", before.controls, controls);
    note("event closures", before.eventClosures, eventClosures);
    return growth;
}

}  // namespace rt::test
