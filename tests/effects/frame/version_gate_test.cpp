// The version gate, each host version in a process of its own (the plug-in starts once per
// process): 5.0, 5.1, 5.2 and 5.5 register everything, any other version nothing but the message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/runtime.h"

namespace {

// Compared whole with the host's message list, so a difference of a single character from the
// plug-in's text fails every refused version.
const std::string kMessage =
    "This verion of Vimograph is qualified for REALbasic 5 thru REALbasic 5.5. If you are using a previous or "
    "future version of REALbasic, please visit " VIMO_MAKER_URL " for information on other versions.";

// Runs in the child: loads the plug-in at `version` and exits 0 when it behaved as expected.
[[noreturn]] void LoadAt(double version, bool accepted) {
    rt::Host& host = rt::Host::get();
    // Has to come before load, since the gate looks at the host version while the plug-in starts.
    host.setVersion(version);
    std::string error;
    // A refused version still loads successfully; the refusal shows only in the message and the
    // absence of declarations.
    if (!host.load(VIMO_EFFECTS_PLUGIN, &error)) {
        std::fprintf(stderr, "load failed: %s\n", error.c_str());
        std::exit(1);
    }
    const std::vector<std::string> declarations = host.declarations();
    const std::vector<std::string> expectedMessages =
        accepted ? std::vector<std::string>{} : std::vector<std::string>{kMessage};
    std::vector<rt::Value> none;
    const rt::CallResult lastError = host.callGlobal("Vimo_GetLastError", none);
    // Takes the last three declarations, or fewer when there are fewer, so the start never lies
    // before the beginning of an empty list.
    const std::vector<std::string> globals(declarations.end() - std::min<ptrdiff_t>(3, ptrdiff_t(declarations.size())),
                                           declarations.end());
    // The order of the conditions matters: front() is reached only after the three globals have
    // matched, so the list is not empty by then.
    const bool registered =
        globals == std::vector<std::string>{"Vimo_GetLastError() as integer",
                                            "Vimo_GetErrorMessage(error_code as integer) as String",
                                            "Vimo_MakeFolderItem(vRefNum as integer, parID as integer, name as "
                                            "string) as FolderItem"} &&
        declarations.front() == "IsValid() as Boolean" && lastError.ok && lastError.value.integer == 0;
    // The plug-in's own version, 6, is expected in both outcomes. For a refused host version even
    // Vimo_GetLastError must be unknown, so its call has to fail.
    const bool ok = host.pluginVersions() == std::vector<int32_t>{6} && host.messages() == expectedMessages &&
                    (accepted ? registered : declarations.empty() && !lastError.ok);
    if (!ok) {
        std::fprintf(stderr, "version %g: %zu declarations, %zu messages\n", version, declarations.size(),
                     host.messages().size());
    }
    std::exit(ok ? 0 : 1);
}

TEST(VersionGate, AcceptedAndRefusedVersions) {
    // The fast style forks the child from the running test process, so this process must not have
    // loaded the plug-in itself.
    GTEST_FLAG_SET(death_test_style, "fast");
    // 5.3 and 5.4 lie between accepted versions and 5.51 just above one, which shows that the gate
    // compares with single values, not a range.
    const std::pair<double, bool> versions[] = {
        {5.0, true}, {5.1, true}, {5.2, true}, {5.5, true},
        {5.3, false}, {5.4, false}, {5.51, false}, {4.5, false}, {6.0, false}, {0.0, false},
    };
    for (const auto& [version, accepted] : versions) {
        EXPECT_EXIT(LoadAt(version, accepted), testing::ExitedWithCode(0), "") << "host version " << version;
    }
}

}  // namespace
