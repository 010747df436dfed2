// A table of objects reached through validated handle tokens: slot index, generation and a
// kind tag in one pointer-sized value, so that a stale or forged handle is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::system {

// `Tag` (1..15) marks the handles of one table so that tables never accept each other's.
template <typename Entry, unsigned Tag>
class HandleTable {
    static_assert(Tag >= 1 && Tag <= 15, "a tag is one nibble, never 0");

public:
    // A new entry and its handle; null when the table is full. Throws std::bad_alloc only.
    void* Add(std::unique_ptr<Entry> entry) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() > kSlotMask) {
                return nullptr;
            }
            // Room for every slot in the free list now, so that Remove never allocates (and
            // never throws); either allocation failing here leaves the table as it was.
            free_.reserve(slots_.size() + 1);
            slot = uint32_t(slots_.size());
            slots_.emplace_back();
        }
        slots_[slot].entry = std::move(entry);
        ++live_;
        return MakeHandle(slot, slots_[slot].generation);
    }

    // The entry behind a handle, or null.
    Entry* Find(const void* handle) const {
        const uintptr_t token = reinterpret_cast<uintptr_t>(handle);
        if ((token & 0xFF) != (Tag << 4 | 0xC)) {
            return nullptr;
        }
        const uint32_t slot = uint32_t(token >> 8) & kSlotMask;
        const uint32_t generation = uint32_t(token >> (8 + kSlotBits)) & kGenerationMask;
        if (slot == 0 || slot >= slots_.size() || slots_[slot].generation != generation) {
            return nullptr;
        }
        return slots_[slot].entry.get();
    }

    // Ends the entry behind a handle (its handle is refused from then on); false if none.
    bool Remove(const void* handle) {
        if (Find(handle) == nullptr) {
            return false;
        }
        const uint32_t slot = uint32_t(reinterpret_cast<uintptr_t>(handle) >> 8) & kSlotMask;
        std::unique_ptr<Entry> gone = std::move(slots_[slot].entry);
        slots_[slot].generation = (slots_[slot].generation + 1) & kGenerationMask;
        free_.push_back(slot);
        --live_;
        return true;
    }

    size_t Live() const { return live_; }

private:
    static constexpr uint32_t kSlotBits = 20;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr uint32_t kGenerationMask = (1u << 12) - 1;  // 8 + 20 + 12 bits in a token

    struct Slot {
        std::unique_ptr<Entry> entry;
        uint32_t generation = 1;
    };

    static void* MakeHandle(uint32_t slot, uint32_t generation) {
        const uintptr_t token = (uintptr_t(generation) << kSlotBits | slot) << 8 | (Tag << 4 | 0xC);
        return reinterpret_cast<void*>(token);
    }

    std::vector<Slot> slots_ = std::vector<Slot>(1);  // slot 0 unused: a handle is never null
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace platform::system
