// LoadLibraryA / GetProcAddress / FreeLibrary over libraries registered by their parts, with
// a library made absent by the switch.
#include <gtest/gtest.h>

#include "platform/system/modules.h"
#include "platform/win32.h"

namespace {

namespace sys = platform::system;

// Distinct return values let a call through a looked-up pointer show which export was found.
INT_PTR WINAPI Seven() { return 7; }
INT_PTR WINAPI Eight() { return 8; }

// Runs during static initialisation, before any test body. The two spellings differ in case and
// extension yet must name one module, since the test finds both exports through one handle.
const bool kAdded = sys::AddModuleExport("Probe.dll", "Seven", &Seven) &&
                    sys::AddModuleExport("PROBE", "Eight", &Eight);

TEST(Modules, LoadFindAndFree) {
    ASSERT_TRUE(kAdded);
    HMODULE module = LoadLibraryA("probe.DLL");
    ASSERT_NE(module, nullptr);
    // This second load raises the count to two, so the handle must survive the first FreeLibrary
    // below and die with the second.
    EXPECT_EQ(LoadLibraryA("Probe"), module) << "one handle while loaded";
    EXPECT_EQ(GetProcAddress(module, "Seven")(), 7);
    EXPECT_EQ(GetProcAddress(module, "Eight")(), 8);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "seven"), nullptr) << "export names are case-sensitive";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_NE(GetProcAddress(module, "Seven"), nullptr) << "one load left";
    EXPECT_TRUE(FreeLibrary(module));
    // With the count at zero the handle itself is refused, hence ERROR_INVALID_HANDLE where a live
    // module gave ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetProcAddress(module, "Seven"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(uintptr_t(0x3C)), "Seven"), nullptr);
}

TEST(Modules, UnknownAndAbsentLibraries) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("Nowhere.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);

    // Loaded before the switch goes off, because absence blocks new loads only. Holding this load
    // is also why the later one returns the same handle.
    HMODULE loaded = LoadLibraryA("Probe.dll");
    sys::SetModulePresent("probe.dll", false);
    EXPECT_EQ(LoadLibraryA("Probe.dll"), nullptr);
    EXPECT_EQ(GetProcAddress(loaded, "Seven")(), 7) << "a loaded library stays usable";
    sys::SetModulePresent("probe.dll", true);
    HMODULE again = LoadLibraryA("Probe.dll");
    EXPECT_EQ(again, loaded);
    FreeLibrary(again);
    FreeLibrary(loaded);
}

}  // namespace
