// vimo run as a process by the tool's suites: a folder of its own per test, the run's status and
// output streams, and pictures saved and loaded through the runtime.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/image_files.h"
#include "runtime/runtime.h"
#include "tests/tools/run_process.h"

namespace {

namespace fs = std::filesystem;

using tools_test::Finished;
using tools_test::ReadFile;

class VimoTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vimo-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs vimo with `args`, its output streams going to files in the test's folder and its
    // input read from `input` (none: /dev/null).
    Finished Vimo(const std::vector<std::string>& args, const std::string& tool = VIMO_TOOL,
                  const std::string& input = "/dev/null") const {
        std::vector<std::string> all = {tool};
        all.insert(all.end(), args.begin(), args.end());
        return tools_test::RunProcess(all, dir_, {}, input, true);
    }

    // Saves a width x height picture of `depth` bits (16, 24, 32; 8 with `table`) whose pixel
    // (x, y) is colour(x, y): a colour, or an index for 8 bits.
    void SavePicture(const std::string& name, int32_t width, int32_t height, int32_t depth,
                     const std::function<uint32_t(int32_t, int32_t)>& colour, const std::vector<uint32_t>& table = {}) {
        rt::Host& host = rt::Host::get();
        rt::ObjectRef picture = table.empty() ? host.newPicture(width, height, depth)
                                              : host.newIndexedPicture(width, height, depth, table);
        ASSERT_TRUE(picture);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) ASSERT_TRUE(host.setPixel(picture.get(), x, y, colour(x, y)));
        }
        std::string error;
        ASSERT_TRUE(rt::SaveImageFile(Path(name), host.pictureDib(picture.get()), {}, &error)) << error;
    }

    std::vector<uint8_t> Load(const std::string& name, int depth = 24) const {
        std::vector<uint8_t> dib;
        std::string error;
        rt::LoadOptions options;
        options.depth = depth;
        EXPECT_TRUE(rt::LoadImageFile(Path(name), options, &dib, &error)) << error;
        return dib;
    }

    static int BitCount(const std::vector<uint8_t>& dib) { return dib.size() > 15 ? dib[14] | dib[15] << 8 : -1; }

    static uint32_t Pixel(const std::vector<uint8_t>& dib, int32_t x, int32_t y) {
        uint32_t colour = 0xDEADBEEF;
        EXPECT_TRUE(rt::DibPixel(dib, x, y, &colour)) << x << ", " << y;
        return colour;
    }

    fs::path dir_;
};

constexpr auto kUniform = [](int32_t, int32_t) { return 0x0AF5C8u; };

}  // namespace
