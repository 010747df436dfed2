// Counts of live host objects, strings, picture locks and global-memory handles.
#include "tests/support/test_support.h"

#include "platform/control.h"

namespace rt::test {

LiveCounts LiveCounts::now() {
    Host& host = Host::get();
    return {host.liveObjects(), host.liveStrings(), host.outstandingPictureLocks(), PlatformLiveGlobalHandles()};
}

std::string LiveCounts::growthSince(const LiveCounts& before) const {
    std::string growth;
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
    return growth;
}

}  // namespace rt::test
