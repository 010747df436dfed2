// The grid's root class with its intrusive reference count, the owning pointer array every grid
// container is made of, and the count of live grid objects a test build checks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tabulon {

// Storage for grid objects: running out of memory ends the process (no exception ever leaves).
void* AllocateOrDie(size_t bytes);
void* ReallocateOrDie(void* block, size_t bytes);

// Grid objects (and data sets) constructed and not yet destroyed.
size_t LiveGridObjects();
void CountGridObject(int delta);

class TabObject {
public:
    TabObject() { CountGridObject(1); }
    TabObject(const TabObject&) = delete;
    TabObject& operator=(const TabObject&) = delete;

    // The deleting destructor: runs the destructor chain; bit 0 of `flags` frees the storage.
    void Destroy(uint32_t flags);

    void Retain() { ++refCount; }
    void RetainMany(int32_t n) { refCount += n; }
    // The last release destroys the object. Callers never pass null.
    void Release() {
        if (--refCount < 1) {
            Destroy(1);
        }
    }
    // Back to the creator's single reference (after copying fields from a template).
    void ResetCount() { refCount = 1; }
    int32_t RefCount() const { return refCount; }

    static void* operator new(size_t bytes) { return AllocateOrDie(bytes); }
    static void operator delete(void* block) noexcept;

protected:
    virtual ~TabObject() { CountGridObject(-1); }

private:
    int32_t refCount = 1;
};

// Points `slot` at `object` (retained) and gives back what it held; either may be null.
template <typename T>
void ReplaceReference(T*& slot, T* object) {
    if (object != nullptr) {
        object->Retain();
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = object;
}

// A growable array of object pointers holding one reference per non-null slot. Storing a
// pointer hands the caller's reference to the array; nothing here ever retains.
class TabObjectArray : public TabObject {
public:
    explicit TabObjectArray(uint8_t growBy);
    ~TabObjectArray() override;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    // Slot `index`; callers check it against Count() first.
    TabObject** At(int32_t index) { return items_ + index; }
    TabObject* const* At(int32_t index) const { return items_ + index; }

    void Append(TabObject* object);
    // An index at or past the end appends.
    void InsertAt(int32_t index, TabObject* object);
    // Releases slots index .. index + n - 1 (cut at the end) and closes the gap; the capacity stays.
    void RemoveRange(int32_t index, int32_t n);
    // Exactly n slots (plus one spare): dropped slots are released, new ones hold `fill` (not
    // retained here). A negative n changes nothing.
    void SetCount(int32_t n, TabObject* fill);
    void Swap(int32_t i, int32_t j);

private:
    void GrowWhenFull();

    TabObject** items_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;  // slots allocated, the spare slot not counted
    uint8_t growBy_;
};

}  // namespace tabulon
