// Vimo_AdjustRGB on 4096 x 4096 pictures of 16, 24 and 32 bits, rectangle and mask forms, beside a
// plain read-add-clamp-write pass over the same pixels into a new host picture. Memory reuse on
// and off shows what the first touch of a fresh result costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/support/pictures.h"
#include "platform/win32.h"
#include "runtime/runtime.h"

namespace {

// Times a host method called by name and, as a yardstick, a hand-written loop that adds the same
// deltas to raw pixel bytes. Both benchmarks draw on one fixture built at first use, and both
// begin with a common start that skips the run if the fixture failed and otherwise sets memory
// reuse. Reuse lives outside the benchmark state, so a run sets it before timing and turns it back
// on at the end.
constexpr int32_t kSide = 4096;
constexpr int kRed = 20, kGreen = 0, kBlue = -20;

struct Fixture {
    bool ready = false;
    std::string error;
    std::map<int, rt::ObjectRef> sources;  // by bit count
    rt::ObjectRef mask;
    rt::ObjectRef rect;  // the whole picture
};

// The static is built once, by the first benchmark that asks. A failure is kept as well: ready
// stays false, error says why, and later calls get the same result without another try.
Fixture& Pictures() {
    static Fixture fixture = [] {
        Fixture f;
        rt::Host& host = rt::Host::get();
        if (!host.load(VIMO_EFFECTS_PLUGIN, &f.error)) return f;
        for (int bits : {16, 24, 32}) f.sources[bits] = host.pictureFromDib(bench::RandomDib(kSide, bits, 1000u + bits));
        f.mask = host.pictureFromDib(bench::RandomDib(kSide, 8, 7));
        f.rect = host.newInstance("Vimo_Rectangle");
        // Checked before the rectangle is given its size, and ready is set only after that, so a
        // ready fixture has all five objects.
        if (!f.rect || !f.mask || !f.sources[16] || !f.sources[24] || !f.sources[32]) {
            f.error = "cannot make the pictures or the rectangle";
            return f;
        }
        for (const char* side : {"width", "height"}) host.setProperty(rt::Value::objectValue(f.rect), side,
                                                                      rt::Value::integerValue(kSide));
        f.ready = true;
        return f;
    }();
    return fixture;
}

// The pictures, with memory reuse switched as asked; null (the benchmark skipped) if they are missing.
Fixture* Start(benchmark::State& state, bool reuse) {
    Fixture& f = Pictures();
    if (!f.ready) {
        state.SkipWithError(f.error.c_str());
        return nullptr;
    }
    bench::SetMemoryReuse(reuse);
    return &f;
}

// Vimo_AdjustRGB(rect, 20, 0, -20) or Vimo_AdjustRGBWithMask(mask, 20, 0, -20).
void BM_AdjustRGB(benchmark::State& state) {
    // The range numbers follow the order of the lists in ArgsProduct: 0 is bits, 1 the mask form,
    // 2 reuse. A list added in the middle shifts the numbers read here.
    Fixture* f = Start(state, state.range(2) != 0);
    if (!f) return;
    const int bits = static_cast<int>(state.range(0));
    const bool masked = state.range(1) != 0;
    rt::Host& host = rt::Host::get();
    const rt::Value source = rt::Value::objectValue(f->sources[bits]);
    const char* method = masked ? "Vimo_AdjustRGBWithMask" : "Vimo_AdjustRGB";
    std::vector<rt::Value> args = {rt::Value::objectValue(masked ? f->mask : f->rect), rt::Value::integerValue(kRed),
                                   rt::Value::integerValue(kGreen), rt::Value::integerValue(kBlue)};
    for (auto _ : state) {
        // The result is released at the end of each iteration, inside the timed loop, so the cost
        // of freeing it counts too and its memory is given up before the next call.
        rt::CallResult result = host.call(source, method, args);
        if (!result.ok || !result.value.object) {
            state.SkipWithError(result.ok ? "the operation returned nil" : result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.value.object.get());
    }
    bench::CountMegapixels(state, static_cast<double>(kSide) * kSide);
    // Reached after a break as well, so a failed run does not leave reuse off for the benchmarks
    // that follow.
    bench::SetMemoryReuse(true);
}
BENCHMARK(BM_AdjustRGB)
    ->ArgsProduct({{16, 24, 32}, {0, 1}, {0, 1}})
    ->ArgNames({"bits", "mask", "reuse"})
    ->Unit(benchmark::kMillisecond);

// The locked pixel array of a host picture, for the plain pass.
class Pixels {
public:
    explicit Pixels(REALpicture picture) : picture_(picture) {
        lock_ = reinterpret_cast<void (*)(REALpicture, REALpictureDescription*)>(
            rt::Host::get().resolver()("lockPictureDescription"));
        unlock_ = reinterpret_cast<void (*)(REALpicture)>(rt::Host::get().resolver()("unlockPictureDescription"));
        REALpictureDescription description{};
        lock_(picture_, &description);
        handle_ = static_cast<HGLOBAL>(description.pictureData);
        header_ = static_cast<uint8_t*>(GlobalLock(handle_));
    }
    ~Pixels() {
        if (header_) GlobalUnlock(handle_);
        unlock_(picture_);
    }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    // The pixels follow the header and the colour table. The header's first four bytes are its own
    // size, and offset 32 holds the number of colours used, four bytes each: a 40-byte header with
    // no colours puts the pixels at 40, one with 256 colours at 1064.
    uint8_t* data() const {
        if (!header_) return nullptr;
        uint32_t size, used;
        std::memcpy(&size, header_, 4);
        std::memcpy(&used, header_ + 32, 4);
        return header_ + size + 4 * used;
    }

private:
    REALpicture picture_;
    void (*lock_)(REALpicture, REALpictureDescription*);
    void (*unlock_)(REALpicture);
    HGLOBAL handle_ = nullptr;
    uint8_t* header_ = nullptr;
};

// The sum is taken in int and clamped before narrowing: 250 + 20 gives 255 where a byte would wrap
// to 14, and 10 - 20 gives 0.
inline uint8_t AddClamp(int channel, int delta) { return static_cast<uint8_t>(std::clamp(channel + delta, 0, 255)); }

// Reads every pixel of the source, adds the deltas, clamps and writes into a new picture of the
// same depth: the least any implementation of the operation has to do.
void BM_PlainAddClamp(benchmark::State& state) {
    Fixture* f = Start(state, state.range(1) != 0);
    if (!f) return;
    const int bits = static_cast<int>(state.range(0));
    rt::Host& host = rt::Host::get();
    // Rows are rounded up to whole 32-bit words. At 4096 pixels that adds no padding: 24 bits give
    // 12288 bytes, exactly 4096 x 3. The loops below rely on it, since they run over the picture
    // as one stretch of bytes; with padded rows the 24-bit steps would drift off the pixel
    // borders.
    const size_t rowBytes = (static_cast<size_t>(kSide) * bits + 31) / 32 * 4;
    const size_t bytes = rowBytes * kSide;
    Pixels source(f->sources[bits].get());
    const uint8_t* in = source.data();
    for (auto _ : state) {
        rt::ObjectRef result = host.newPicture(kSide, kSide, bits);
        // Declared after result, so it is destroyed first and the picture is unlocked before its
        // reference goes.
        Pixels target(result.get());
        uint8_t* out = target.data();
        if (!in || !out) {
            state.SkipWithError("cannot lock the pictures");
            break;
        }
        if (bits == 16) {
            for (size_t i = 0; i < bytes; i += 2) {
                const int w = in[i] | in[i + 1] << 8;
                // Five-bit channels are widened by 3 bits so that the deltas are on the 0 to 255
                // scale, then cut back. Red 10 becomes 80, plus 20 is 100, and is stored as 12;
                // red 31 becomes 248, clamps at 255 and stays 31.
                const int r = AddClamp((w >> 10 & 31) << 3, kRed) >> 3;
                const int g = AddClamp((w >> 5 & 31) << 3, kGreen) >> 3;
                const int b = AddClamp((w & 31) << 3, kBlue) >> 3;
                const int v = r << 10 | g << 5 | b;
                out[i] = static_cast<uint8_t>(v);
                out[i + 1] = static_cast<uint8_t>(v >> 8);
            }
        } else {
            const size_t step = static_cast<size_t>(bits / 8);
            for (size_t i = 0; i < bytes; i += step) {
                // Bytes lie in the order blue, green, red, hence the deltas in reverse. At 32 bits
                // the fourth byte is written as 0 and not copied.
                out[i] = AddClamp(in[i], kBlue);
                out[i + 1] = AddClamp(in[i + 1], kGreen);
                out[i + 2] = AddClamp(in[i + 2], kRed);
                if (step == 4) out[i + 3] = 0;
            }
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    bench::CountMegapixels(state, static_cast<double>(kSide) * kSide);
    bench::SetMemoryReuse(true);
}
BENCHMARK(BM_PlainAddClamp)->ArgsProduct({{16, 24, 32}, {0, 1}})->ArgNames({"bits", "reuse"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
