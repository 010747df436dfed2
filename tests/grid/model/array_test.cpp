// TabObject's count and TabObjectArray's operations: growth steps, inserts, removals, exact
// sizing by SetCount, swaps, and the one reference each slot holds.
#include <vector>

#include "grid/model/tab_object.h"
#include "tests/grid/model/model_tests.h"

namespace {

using tabulon::TabObject;
using tabulon::TabObjectArray;

// An object that notes its destruction.
class Probe : public TabObject {
public:
    // The vector belongs to the test and is only pointed to, so it must outlive the probe. Ids are
    // added as the destructors run, which lets tests check the order as well as the number of
    // destructions.
    Probe(int id, std::vector<int>* destroyed) : id_(id), destroyed_(destroyed) {}
    ~Probe() override { destroyed_->push_back(id_); }
    int id() const { return id_; }

private:
    int id_;
    std::vector<int>* destroyed_;
};

class ArrayTest : public gridtest::ModelTest {
protected:
    // The new probe has one reference, held by the caller. Append and InsertAt take that reference
    // over without adding one, so a probe given to an array needs no Release from the test.
    Probe* Make(int id) { return new Probe(id, &destroyed); }
    // A heap array holding probes 0 .. n-1.
    TabObjectArray* Filled(uint8_t step, int n) {
        // The array is itself counted and is made with new: its last Release destroys it and
        // releases what its slots hold.
        auto* array = new TabObjectArray(step);
        for (int i = 0; i < n; ++i) {
            array->Append(Make(i));
        }
        return array;
    }
    static std::vector<int> Ids(const TabObjectArray& array) {
        std::vector<int> ids;
        for (int32_t i = 0; i < array.Count(); ++i) {
            // At gives the address of the slot, not the object. A null slot is shown as -1, and
            // the cast relies on the tests storing nothing but probes.
            TabObject* slot = *array.At(i);
            ids.push_back(slot == nullptr ? -1 : static_cast<Probe*>(slot)->id());
        }
        return ids;
    }
    std::vector<int> destroyed;
};

// The count goes 1, 2, 1 and then 4 after RetainMany(3). ResetCount drops the extra references at
// once, so a single Release destroys the probe.
TEST_F(ArrayTest, ReleaseDestroysAtTheLastReference) {
    Probe* probe = Make(7);
    EXPECT_EQ(probe->RefCount(), 1);
    probe->Retain();
    probe->Release();
    EXPECT_TRUE(destroyed.empty());
    probe->RetainMany(3);
    EXPECT_EQ(probe->RefCount(), 4);
    probe->ResetCount();
    probe->Release();
    EXPECT_EQ(destroyed, std::vector<int>{7});
}

// No storage is reserved until the first append, and a full array grows by its step. With step 10,
// the 11th append goes from 10 to 20; with step 255, the 256th goes to 510.
TEST_F(ArrayTest, AppendGrowsByTheFixedStep) {
    struct Case {
        uint8_t step;
        int appends;
        int32_t capacity;
    };
    for (const Case& c : {Case{10, 0, 0}, Case{10, 1, 10}, Case{10, 10, 10}, Case{10, 11, 20}, Case{10, 25, 30},
                          Case{255, 1, 255}, Case{255, 255, 255}, Case{255, 256, 510}, Case{1, 3, 3}}) {
        TabObjectArray* array = Filled(c.step, c.appends);
        EXPECT_EQ(array->Count(), c.appends) << int(c.step) << " x " << c.appends;
        EXPECT_EQ(array->Capacity(), c.capacity) << int(c.step) << " x " << c.appends;
        array->Release();
    }
    // Releasing the arrays destroyed each appended probe once, so the total is the sum of the
    // appends.
    EXPECT_EQ(destroyed.size(), size_t{0 + 1 + 10 + 11 + 25 + 1 + 255 + 256 + 3});
}

// From 0, 1, 2 the first insert gives 0, 10, 1, 2. Index 4 is then the count, and 99 lands right
// behind it without leaving a gap. The refused call passes null, so no probe is left without an
// owner.
TEST_F(ArrayTest, InsertAtMovesTheTailOrAppends) {
    TabObjectArray* array = Filled(10, 3);
    array->InsertAt(1, Make(10));
    array->InsertAt(4, Make(11));   // at the count: appends
    array->InsertAt(99, Make(12));  // past the end: appends
    array->InsertAt(0, Make(13));
    array->InsertAt(-1, nullptr);   // refused
    EXPECT_EQ(Ids(*array), (std::vector<int>{13, 0, 10, 1, 2, 11, 12}));
    EXPECT_EQ(array->Capacity(), 10);
    array->Release();
    EXPECT_EQ(destroyed.size(), 7u);
}

TEST_F(ArrayTest, RemoveRangeReleasesOnlyTheRemovedSlotsAndStopsAtTheEnd) {
    struct Case {
        int32_t index, n;
        std::vector<int> left, destroyed;
    };
    const Case cases[] = {
        {1, 2, {0, 3, 4}, {1, 2}},
        {3, 10, {0, 1, 2}, {3, 4}},  // cut at the end
        {0, 5, {}, {0, 1, 2, 3, 4}},
        {4, 1, {0, 1, 2, 3}, {4}},
        {5, 1, {0, 1, 2, 3, 4}, {}},   // nothing at the count
        {-1, 2, {0, 1, 2, 3, 4}, {}},  // refused
        {2, 0, {0, 1, 2, 3, 4}, {}},
        {2, -3, {0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        // Releasing the previous case's array added its remaining probes to the list, so it must
        // be emptied before each case.
        destroyed.clear();
        TabObjectArray* array = Filled(10, 5);
        array->RemoveRange(c.index, c.n);
        EXPECT_EQ(Ids(*array), c.left) << c.index << ", " << c.n;
        EXPECT_EQ(destroyed, c.destroyed) << c.index << ", " << c.n;
        // Removal leaves the capacity as it was, even when all five slots go.
        EXPECT_EQ(array->Capacity(), 10);
        array->Release();
    }
}

TEST_F(ArrayTest, NullSlotsAreSkippedOnRelease) {
    TabObjectArray* array = Filled(10, 2);
    // Growing from 2 to 4 with a null fill leaves slots 2 and 3 empty; removing slot 2 then has
    // nothing to release.
    array->SetCount(4, nullptr);
    array->RemoveRange(2, 1);
    EXPECT_EQ(Ids(*array), (std::vector<int>{0, 1, -1}));
    array->Release();
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1}));
}

TEST_F(ArrayTest, SetCountSizesExactlyAndFillsWithoutRetaining) {
    TabObjectArray* array = Filled(10, 5);
    array->SetCount(2, nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(array->Count(), 2);
    EXPECT_EQ(array->Capacity(), 2);

    Probe* fill = Make(50);
    fill->RetainMany(2);  // with the creator's own: one reference for each of the three slots
    // SetCount stores the fill in slots 2 to 4 without retaining it, so the count must already be
    // 3. With fewer references, releasing the slots would destroy the probe while others still
    // pointed to it.
    array->SetCount(5, fill);
    EXPECT_EQ(fill->RefCount(), 3);
    EXPECT_EQ(Ids(*array), (std::vector<int>{0, 1, 50, 50, 50}));
    EXPECT_EQ(array->Capacity(), 5);

    array->SetCount(5, nullptr);  // same count: only the capacity is set
    EXPECT_EQ(array->Capacity(), 5);
    array->Append(Make(60));  // full: one step more than the exact size
    EXPECT_EQ(array->Capacity(), 15);
    array->SetCount(-1, nullptr);  // refused
    EXPECT_EQ(array->Count(), 6);

    destroyed.clear();
    // Cuts slots 3 to 5, which hold the fill twice and probe 60. The fill's count drops from 3 to
    // 1 and it lives on in slot 2, while 60 is destroyed.
    array->SetCount(3, nullptr);
    EXPECT_EQ(fill->RefCount(), 1);
    EXPECT_EQ(destroyed, std::vector<int>{60});
    array->Release();
    EXPECT_EQ(destroyed, (std::vector<int>{60, 0, 1, 50}));
}

// Swapping moves the pointers without touching the counts, and swapping a slot with itself leaves
// it unchanged.
TEST_F(ArrayTest, SwapExchangesSlotsAndCounts) {
    TabObjectArray* array = Filled(10, 3);
    array->Swap(0, 2);
    array->Swap(1, 1);
    EXPECT_EQ(Ids(*array), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(static_cast<Probe*>(*array->At(0))->RefCount(), 1);
    array->Release();
}

TEST_F(ArrayTest, AnObjectInTwoArraysSurvivesRemovalFromOne) {
    TabObjectArray* first = new TabObjectArray(10);
    TabObjectArray* second = new TabObjectArray(255);
    Probe* shared = Make(1);
    first->Append(shared);
    // The first array took over the creator's reference, so the second needs one of its own before
    // the insert.
    shared->Retain();
    second->InsertAt(0, shared);
    first->RemoveRange(0, 1);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(shared->RefCount(), 1);
    first->Release();
    second->Release();
    EXPECT_EQ(destroyed, std::vector<int>{1});
}

}  // namespace
