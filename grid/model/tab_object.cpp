// Reference counting, the live-object count and the growth rules of the owning pointer array.
#include "grid/model/tab_object.h"

#include <cstdlib>
#include <cstring>

namespace tabulon {

namespace {

size_t g_liveObjects = 0;

// A block of `slots` pointers. A size beyond the address space (a 32-bit process asked for
// 2^30 slots or more) is as fatal as running out of memory.
TabObject** ResizeBlock(TabObject** block, int64_t slots) {
    // The cast also turns a negative count into a huge one, which ends here too.
    if (static_cast<uint64_t>(slots) > SIZE_MAX / sizeof(TabObject*)) {
        std::abort();
    }
    return static_cast<TabObject**>(ReallocateOrDie(block, static_cast<size_t>(slots) * sizeof(TabObject*)));
}

}  // namespace

void* AllocateOrDie(size_t bytes) {
    // malloc(0) may return null, which would look like exhausted memory, so one byte is requested
    // instead.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) {
        std::abort();
    }
    return block;
}

void* ReallocateOrDie(void* block, size_t bytes) {
    // A null `block` makes realloc act as malloc, which the array's constructor relies on.
    void* grown = std::realloc(block, bytes == 0 ? 1 : bytes);
    if (grown == nullptr) {
        std::abort();
    }
    return grown;
}

size_t LiveGridObjects() { return g_liveObjects; }

// A delta of -1 becomes the largest size_t, and the unsigned sum wraps: 5 plus that value is 4.
void CountGridObject(int delta) { g_liveObjects += static_cast<size_t>(static_cast<ptrdiff_t>(delta)); }

void TabObject::Destroy(uint32_t flags) {
    // The destructor is virtual, so both branches run the derived class's cleanup. With bit 0
    // clear, the storage remains for the caller to free.
    if ((flags & 1u) != 0) {
        delete this;
    } else {
        this->~TabObject();
    }
}

void TabObject::operator delete(void* block) noexcept { std::free(block); }

TabObjectArray::TabObjectArray(uint8_t growBy)
    : items_(ResizeBlock(nullptr, 1)), growBy_(growBy == 0 ? uint8_t{1} : growBy) {
    items_[0] = nullptr;
}

TabObjectArray::~TabObjectArray() {
    for (int32_t i = 0; i < count_; ++i) {
        if (items_[i] != nullptr) {
            items_[i]->Release();
        }
    }
    std::free(items_);
}

void TabObjectArray::GrowWhenFull() {
    if (count_ < capacity_) {
        return;
    }
    // Tested by subtraction because the sum itself could overflow.
    if (capacity_ > INT32_MAX - growBy_) {
        std::abort();  // a count that no longer fits: as fatal as running out of memory
    }
    // Grows by a fixed step: with a step of 10, a full list of 4 goes to 14.
    capacity_ += growBy_;
    items_ = ResizeBlock(items_, capacity_);
}

void TabObjectArray::Append(TabObject* object) {
    GrowWhenFull();
    items_[count_] = object;
    ++count_;
}

void TabObjectArray::InsertAt(int32_t index, TabObject* object) {
    if (index >= count_) {
        Append(object);
        return;
    }
    // Nothing is stored for a negative index, so the reference stays with the caller.
    if (index < 0) {
        return;
    }
    // Must precede the move, since growing may relocate the block `items_` points to.
    GrowWhenFull();
    std::memmove(items_ + index + 1, items_ + index, static_cast<size_t>(count_ - index) * sizeof(TabObject*));
    items_[index] = object;
    ++count_;
}

void TabObjectArray::RemoveRange(int32_t index, int32_t n) {
    if (index < 0 || index >= count_ || n < 1) {
        return;
    }
    // Comparing with the remaining slots avoids overflow in `index + n`. With 5 slots, index 3 and
    // n 10, n becomes 2.
    if (n > count_ - index) {
        n = count_ - index;
    }
    for (int32_t i = index; i < index + n; ++i) {
        if (items_[i] != nullptr) {
            items_[i]->Release();
        }
    }
    std::memmove(items_ + index, items_ + index + n, static_cast<size_t>(count_ - index - n) * sizeof(TabObject*));
    count_ -= n;
}

void TabObjectArray::SetCount(int32_t n, TabObject* fill) {
    if (n < 0) {
        return;
    }
    if (n < count_) {
        for (int32_t i = n; i < count_; ++i) {
            if (items_[i] != nullptr) {
                items_[i]->Release();
            }
        }
        // The size is computed in 64 bits so that adding the spare slot cannot overflow.
        items_ = ResizeBlock(items_, int64_t{n} + 1);
    } else if (n > count_) {
        items_ = ResizeBlock(items_, int64_t{n} + 1);
        for (int32_t i = count_; i < n; ++i) {
            items_[i] = fill;
        }
    }
    count_ = n;
    // The capacity drops to the count even when n equals it, so the next append always grows the
    // block.
    capacity_ = n;
}

// Both indexes must be valid. The references just change places, so no count is touched.
void TabObjectArray::Swap(int32_t i, int32_t j) {
    TabObject* held = items_[i];
    items_[i] = items_[j];
    items_[j] = held;
}

}  // namespace tabulon
