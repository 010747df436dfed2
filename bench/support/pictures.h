// What the effects benchmarks share: random packed DIBs to make pictures from, memory reuse
// switched for one benchmark, and the megapixels-a-second counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/extensions.h"

namespace bench {

// A packed bottom-up DIB of side x side with random pixels; 8 bits get a grey table.
inline std::vector<uint8_t> RandomDib(int32_t side, int32_t bits, uint32_t seed) {
    const uint32_t tableSize = bits == 8 ? 256 : 0;
    const size_t stride = (static_cast<size_t>(side) * static_cast<size_t>(bits) + 31) / 32 * 4;
    std::vector<uint8_t> dib(40 + 4 * tableSize + stride * static_cast<size_t>(side));
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(dib.data() + at, &v, 4); };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(side));
    put32(8, static_cast<uint32_t>(side));
    dib[12] = 1;
    dib[14] = static_cast<uint8_t>(bits);
    put32(32, tableSize);
    for (uint32_t i = 0; i < tableSize; ++i) put32(40 + 4 * i, i * 0x010101u);
    std::mt19937 random(seed);
    for (size_t at = 40 + 4 * tableSize; at + 4 <= dib.size(); at += 4) put32(at, static_cast<uint32_t>(random()));
    return dib;
}

// Off, the host's released blocks are dropped too, so that every result pays its first touch.
inline void SetMemoryReuse(bool reuse) {
    PlatformSetMemoryReuse(reuse ? TRUE : FALSE);
    if (!reuse) PlatformReleaseReusableMemory();
}

// Megapixels a second over `pixels` an iteration: the console shows "MP=.../s", JSON the rate.
inline void CountMegapixels(benchmark::State& state, double pixels) {
    state.counters["MP"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace bench
