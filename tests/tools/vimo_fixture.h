// vimo run as a process by the tool's suites: a folder of its own per test, the run's status and
// output streams, and pictures saved and loaded through the runtime.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/image_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string out = Path("stdout.txt"), err = Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Finished run;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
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
