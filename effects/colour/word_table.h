// The adjusted word of every 5-5-5 word, for colour operations on 16-bit runs: a 16-bit picture
// holds at most 32768 colours, so each is adjusted once and the run only looks its words up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "effects/pictures/codecs.h"

namespace vimo {

class WordTable {
public:
    // Pixels [from, to] of a 16-bit run through `adjust`: by the table when there is one.
    template <typename Adjust>
    void Run(const Adjust& adjust, const uint8_t* in, uint8_t* out, int32_t from, int32_t to) const {
        const uint16_t* words = Get(adjust);
        const uint8_t* p = in + ptrdiff_t(from) * 2;
        uint8_t* q = out + ptrdiff_t(from) * 2;
        for (int32_t x = from; x <= to; ++x, p += 2, q += 2) {
            const uint32_t w = (uint32_t(p[0]) | uint32_t(p[1]) << 8) & 0x7FFF;
            const uint32_t v = words != nullptr ? words[w] : Pixel16::ToWord(adjust(Pixel16::FromWord(w)));
            q[0] = uint8_t(v);
            q[1] = uint8_t(v >> 8);
        }
    }

private:
    static constexpr uint32_t kWords = 32768;

    // The table of `adjust` (colour → colour), made on the first call; null when there is no
    // memory for it. Every call of one table must pass the same adjustment.
    template <typename Adjust>
    const uint16_t* Get(const Adjust& adjust) const {
        if (!made_) {
            made_ = true;
            words_.reset(new (std::nothrow) uint16_t[kWords]);
            if (words_ != nullptr) {
                for (uint32_t w = 0; w < kWords; ++w) {
                    words_[w] = uint16_t(Pixel16::ToWord(adjust(Pixel16::FromWord(w))));
                }
            }
        }
        return words_.get();
    }

    mutable bool made_ = false;
    mutable std::unique_ptr<uint16_t[]> words_;
};

}  // namespace vimo
