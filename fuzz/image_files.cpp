// Picture files as anyone may hand them in: a loaded picture must be a valid DIB, must save as
// BMP and load back byte for byte, and must save as PNG and load back with the same colours.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/image_files.h"
#include "runtime/pictures.h"
#include "runtime/pictures_dib.h"

namespace {

// Files live in a folder of this process's own, in memory where the system has one, removed at
// exit (kept in a plain array, which outlives every exit step).
char g_folder[64];

void RemoveFolder() {
    for (const char* name : {"/in", "/out.bmp", "/out.png"}) std::remove((std::string(g_folder) + name).c_str());
    rmdir(g_folder);
}

std::string Folder() {
    if (g_folder[0] == 0) {
        std::snprintf(g_folder, sizeof g_folder, "%s/vimo-fuzz-XXXXXX", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        if (mkdtemp(g_folder) == nullptr) std::abort();
        std::atexit(&RemoveFolder);
    }
    return g_folder;
}

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz_image_files: %s\n", what);
        std::abort();
    }
}

std::vector<uint8_t> Load(const std::string& path, const rt::LoadOptions& options, bool* loaded) {
    std::vector<uint8_t> dib;
    std::string error;
    *loaded = rt::LoadImageFile(path, options, &dib, &error);
    Check(*loaded || !error.empty(), "a refused file comes without a message");
    return dib;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::SetPictureByteLimit(uint64_t(4) << 20);  // files may declare no more: each run stays quick
    return 0;
}

// The first byte picks the load options; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    rt::LoadOptions options;
    options.depth = (data[0] & 3) == 0 ? 16 : (data[0] & 3) == 1 ? 32 : 24;
    options.keepIndexed = (data[0] & 4) != 0;
    options.keepGrey = (data[0] & 8) != 0;
    const std::string in = Folder() + "/in", bmp = Folder() + "/out.bmp", png = Folder() + "/out.png";
    std::ofstream(in, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));

    bool loaded = false;
    const std::vector<uint8_t> dib = Load(in, options, &loaded);
    if (!loaded) return 0;
    rt::DibLayout layout;
    Check(rt::ParseDib(dib.data(), dib.size(), &layout), "a loaded picture is not a valid DIB");

    std::string error;
    Check(rt::SaveImageFile(bmp, dib, {}, &error), "a loaded picture does not save as BMP");
    Check(Load(bmp, options, &loaded) == dib && loaded, "a BMP saved does not load back byte for byte");

    Check(rt::SaveImageFile(png, dib, {}, &error), "a loaded picture does not save as PNG");
    // At 32 bits a picture takes up to 32 times its bytes (1-bit pixels): the file is ours, the
    // limit is not what this checks.
    rt::LoadOptions exact;
    exact.depth = 32;
    const uint64_t limit = rt::PictureByteLimit();
    rt::SetPictureByteLimit(32 * limit);
    const std::vector<uint8_t> again = Load(png, exact, &loaded);
    rt::SetPictureByteLimit(limit);
    Check(loaded, "a PNG saved does not load back");
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            uint32_t before = 0, after = 0;
            Check(rt::DibPixel(dib, x, y, &before) && rt::DibPixel(again, x, y, &after), "a pixel cannot be read");
            Check(before == after, "a PNG saved loads back with other colours");
        }
    }
    return 0;
}
