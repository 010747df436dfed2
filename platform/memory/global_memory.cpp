// GlobalAlloc and friends over a handle table: each handle carries a slot index and a
// generation, so a freed or forged handle is refused instead of reaching freed memory.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <vector>

#include "platform/extensions.h"
#include "platform/memory/address_sanitizer.h"
#include "platform/memory/memory.h"
#include "platform/system/last_error.h"

namespace {

struct Block {
    void* memory = nullptr;
    SIZE_T bytes = 0;
    UINT locks = 0;
    uint32_t generation = 0;
    bool inUse = false;
    bool lockRefused = false;
    bool reused = false;
};

constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;

// Under AddressSanitizer every block is really freed, so that a use after release is caught.
bool g_reuse = !PLATFORM_ADDRESS_SANITIZER;

std::vector<Block> g_blocks(1);  // slot 0 is never used: a handle is never null
std::vector<uint32_t> g_freeSlots;
size_t g_live = 0;
SIZE_T g_liveBytes = 0;
SIZE_T g_peakLiveBytes = 0;

// Released blocks kept for reuse, in the order they were released, the oldest first; and the
// same blocks by size, equal sizes also in the order released. Never destroyed: blocks freed by
// other objects' destructors at exit still find them.
struct KeptBlock {
    void* memory;
    SIZE_T bytes;
};
std::list<KeptBlock>& g_kept = *new std::list<KeptBlock>;
std::multimap<SIZE_T, std::list<KeptBlock>::iterator>& g_keptBySize =
    *new std::multimap<SIZE_T, std::list<KeptBlock>::iterator>;
SIZE_T g_keptBytes = 0;

// Kept blocks never take more than a quarter of the machine's memory from other processes.
SIZE_T MostKeptBytes() {
    static const SIZE_T most = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageBytes = sysconf(_SC_PAGESIZE);
        // Where the system does not tell its memory, 768 MiB.
        return pages > 0 && pageBytes > 0 ? SIZE_T(pages) / 4 * SIZE_T(pageBytes) : SIZE_T(768) << 20;
    }();
    return most;
}

// What may be kept beside `liveBytes` in use: as much as keeps the process within twice the most
// it has had in use at once (and within MostKeptBytes). An operation that releases its
// intermediates as it goes uses more blocks than it holds at once (a 32-bit stretch to 8192 x 8192
// makes four of 768 MiB in all and holds at most 512 MiB of them at once); these stay kept for its
// next call, while the process never grows past a small multiple of its own need.
SIZE_T KeptRoom(SIZE_T liveBytes) {
    const SIZE_T allowed = 2 * std::max(g_peakLiveBytes, liveBytes);
    return std::min(MostKeptBytes(), allowed - liveBytes);
}

void FreeKept(std::list<KeptBlock>::iterator kept) {
    std::free(kept->memory);
    g_keptBytes -= kept->bytes;
    g_kept.erase(kept);
}

// Frees the blocks released longest ago until what is kept fits `room`. The oldest of a size is
// the first of its size.
void KeepWithin(SIZE_T room) {
    while (g_keptBytes > room) {
        g_keptBySize.erase(g_keptBySize.lower_bound(g_kept.front().bytes));
        FreeKept(g_kept.begin());
    }
}

HGLOBAL MakeHandle(uint32_t slot, uint32_t generation) {
    // Low bits stay clear so that a handle never looks like a small integer or an address.
    const uintptr_t token = (uintptr_t(generation & kGenerationMask) << kSlotBits | slot) << 4 | 0x8;
    return reinterpret_cast<HGLOBAL>(token);
}

Block* Find(HGLOBAL memory) {
    const uintptr_t token = reinterpret_cast<uintptr_t>(memory);
    if ((token & 0xF) != 0x8) {
        return nullptr;
    }
    const uint32_t slot = uint32_t(token >> 4) & kSlotMask;
    const uint32_t generation = uint32_t(token >> (4 + kSlotBits)) & kGenerationMask;
    if (slot == 0 || slot >= g_blocks.size()) {
        return nullptr;
    }
    Block& block = g_blocks[slot];
    if (!block.inUse || block.generation != generation) {
        return nullptr;
    }
    return &block;
}

// Blocks this large are aligned to huge pages and asked to use them, so that touching a fresh
// picture costs a few page faults instead of one per 4 KiB.
constexpr SIZE_T kHugePage = SIZE_T(2) << 20;

void* NewMemory(SIZE_T bytes) {
    if (bytes < 2 * kHugePage) {
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePage, bytes) != 0) {
        return nullptr;
    }
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

// The kept block of `bytes` released last (`*reused` set), else new memory, for which blocks
// kept beyond what the process then has room for are freed first, so that the system can hand
// their pages straight back.
void* TakeMemory(SIZE_T bytes, bool* reused) {
    auto after = g_keptBySize.upper_bound(bytes);
    *reused = after != g_keptBySize.begin() && std::prev(after)->first == bytes;
    if (*reused) {
        const auto entry = std::prev(after);
        void* memory = entry->second->memory;
        g_keptBytes -= bytes;
        g_kept.erase(entry->second);
        g_keptBySize.erase(entry);
        return memory;
    }
    KeepWithin(KeptRoom(g_liveBytes + bytes));
    return NewMemory(bytes);
}

// At exit the kept blocks are freed and reuse ends, so that nothing kept looks leaked to a
// leak checker and blocks freed later still go back to the system.
void ReleasePoolAtExit() {
    g_reuse = false;
    PlatformReleaseReusableMemory();
}

// A released block is kept when reuse is on and it is not tiny; then the blocks released longest
// ago go while more is kept than the process has room for.
void GiveBackMemory(void* memory, SIZE_T bytes) {
    if (!g_reuse || bytes < 4096 || bytes > MostKeptBytes()) {
        std::free(memory);
        return;
    }
    static const bool releasedAtExit = std::atexit(&ReleasePoolAtExit) == 0;
    (void)releasedAtExit;
    g_keptBySize.emplace(bytes, g_kept.insert(g_kept.end(), KeptBlock{memory, bytes}));
    g_keptBytes += bytes;
    KeepWithin(KeptRoom(g_liveBytes));
}

}  // namespace

extern "C" {

// GlobalAlloc: null and ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (g_freeSlots.empty() && g_blocks.size() > kSlotMask) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bool reused = false;
    void* memory = TakeMemory(bytes, &reused);
    if (memory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT) {
        std::memset(memory, 0, bytes);
    }
    uint32_t slot;
    if (!g_freeSlots.empty()) {
        slot = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else {
        slot = uint32_t(g_blocks.size());
        g_blocks.emplace_back();
    }
    Block& block = g_blocks[slot];
    block.memory = memory;
    block.bytes = bytes;
    block.locks = 0;
    block.inUse = true;
    block.lockRefused = false;
    block.reused = reused;
    ++g_live;
    g_liveBytes += bytes;
    g_peakLiveBytes = std::max(g_peakLiveBytes, g_liveBytes);
    return MakeHandle(slot, block.generation);
}

// GlobalLock: the block's address, one more lock; null for an invalid handle.
LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    Block* block = Find(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (block->lockRefused) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ++block->locks;
    return block->memory;
}

// GlobalUnlock: TRUE while locks remain; FALSE with ERROR_SUCCESS at the last unlock, FALSE with
// ERROR_NOT_LOCKED when the block was not locked.
BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    Block* block = Find(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --block->locks;
    if (block->locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

// GlobalFree: null on success, the handle itself when it is not a live handle.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    Block* block = Find(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    g_liveBytes -= block->bytes;
    GiveBackMemory(block->memory, block->bytes);
    const uint32_t slot = uint32_t(block - g_blocks.data());
    const uint32_t nextGeneration = (block->generation + 1) & kGenerationMask;
    *block = Block{};
    block->generation = nextGeneration;
    g_freeSlots.push_back(slot);
    --g_live;
    return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
    Block* block = Find(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->bytes;
}

size_t PlatformLiveGlobalHandles() { return g_live; }

size_t PlatformLockedGlobalHandles() {
    size_t locked = 0;
    for (const Block& block : g_blocks) {
        locked += (block.inUse && block.locks > 0) ? 1 : 0;
    }
    return locked;
}

UINT PlatformGlobalLockCount(HGLOBAL memory) {
    Block* block = Find(memory);
    return block == nullptr ? 0 : block->locks;
}

void PlatformSetGlobalLockRefused(HGLOBAL memory, BOOL refused) {
    if (Block* block = Find(memory)) {
        block->lockRefused = refused != FALSE;
    }
}

void PlatformSetMemoryReuse(BOOL reuse) {
    g_reuse = reuse != FALSE && !PLATFORM_ADDRESS_SANITIZER;
    if (!g_reuse) {
        PlatformReleaseReusableMemory();
    }
}

BOOL PlatformMemoryReuse() { return g_reuse ? TRUE : FALSE; }

BOOL PlatformGlobalBlockReused(HGLOBAL memory) {
    Block* block = Find(memory);
    return block != nullptr && block->reused ? TRUE : FALSE;
}

SIZE_T PlatformReusableBytes() { return g_keptBytes; }

SIZE_T PlatformMostReusableBytes() { return MostKeptBytes(); }

SIZE_T PlatformLiveGlobalBytes() { return g_liveBytes; }

SIZE_T PlatformPeakGlobalBytes() { return g_peakLiveBytes; }

void PlatformResetPeakGlobalBytes() { g_peakLiveBytes = g_liveBytes; }

void PlatformReleaseReusableMemory() {
    g_keptBySize.clear();
    while (!g_kept.empty()) {
        FreeKept(g_kept.begin());
    }
}

}  // extern "C"
