// The demo: saves the demo window's picture, themed and classic, as PNG files in a folder
// (the current one by default), to be looked at or kept as the tests' references.
#include <cstdio>
#include <string>

#include "platform/extensions.h"
#include "tests/platform/user/demo_window.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    for (const bool themed : {true, false}) {
        HWND window = platform::test::BuildDemoWindow(themed);
        const std::string path = folder + (themed ? "/demo_themed.png" : "/demo_classic.png");
        if (!platform::test::SavePng(platform::test::WindowImage(window), path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        DestroyWindow(window);
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
