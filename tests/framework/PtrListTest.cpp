/*
 * Checks PtrList, which stores addresses by index without owning them, and OwnedPtrList, which
 * deletes what it holds. The tests keep the pointed-to objects in local arrays or vectors that
 * outlive each list and read values back through Get. AllocationLimit makes growth fail so the
 * test can show the contents survive, and Tracked's destructor log shows the deletion order.
 */
#include "framework/PtrList.h"

#include "framework/AllocationLimit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records its id into a shared log when deleted.
struct Tracked
{
    Tracked(int id, std::vector<int>* log) : id(id), log(log) {}
    // log must outlive the Tracked, since the destructor writes into it.
    ~Tracked() { log->push_back(id); }
    int id;
    std::vector<int>* log;
};

// Reads Count() entries in index order; Get must give a valid pointer for each index 0 to Count()
// - 1.
std::vector<int> Values(const PtrList<int>& list)
{
    std::vector<int> values;
    for (int i = 0; i < list.Count(); ++i) values.push_back(*list.Get(i));
    return values;
}

// Insert into {10, 20, 30}: the index is clamped to 0 … count.
struct InsertCase { const char* what; int index; std::vector<int> expected; };
const InsertCase kInsertCases[] = {
    {"front", 0, {99, 10, 20, 30}},
    {"middle", 1, {10, 99, 20, 30}},
    {"end", 3, {10, 20, 30, 99}},
    {"below the range goes to the front", -5, {99, 10, 20, 30}},
    {"beyond the range goes to the end", 42, {10, 20, 30, 99}},
};

} // namespace

TEST(PtrList, InsertClampsTheIndex)
{
    int items[] = {10, 20, 30, 99};
    for (const InsertCase& c : kInsertCases) {
        SCOPED_TRACE(c.what);
        PtrList<int> list;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.Add(&items[i]));
        ASSERT_TRUE(list.Insert(c.index, &items[3]));
        EXPECT_EQ(c.expected, Values(list));
    }
}

TEST(PtrList, GetGivesNoneOutsideTheRange)
{
    int a = 1, b = 2;
    PtrList<int> list;
    EXPECT_EQ(nullptr, list.Get(0));
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(&a, list.Get(0));
    EXPECT_EQ(&b, list.Get(1));
    EXPECT_EQ(nullptr, list.Get(2));
    EXPECT_EQ(nullptr, list.Get(-1));
}

TEST(PtrList, RemoveKeepsTheOrderAndIgnoresBadIndices)
{
    int items[] = {1, 2, 3};
    PtrList<int> list;
    for (int& item : items) list.Add(&item);
    // 5 and -1 lie outside 0..2 and change nothing; removing index 1 then shifts 3 down into its
    // place.
    list.Remove(5);
    list.Remove(-1);
    list.Remove(1);
    EXPECT_EQ((std::vector<int>{1, 3}), Values(list));
}

TEST(PtrList, HoldsManyEntries)
{
    std::vector<int> items(3000);
    PtrList<int> list;
    // 3000 entries run well past the 500 pointers the first allocation holds, so the order is
    // checked after growth.
    for (int i = 0; i < 3000; ++i) {
        items[i] = i;
        ASSERT_TRUE(list.Add(&items[i]));
    }
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(i, *list.Get(i));
}

TEST(PtrList, FailedGrowthLeavesTheListUnchanged)
{
    int a = 1, b = 2;
    PtrList<int> list;
    list.Add(&a);
    AllocationLimit limit(0);
    // The first allocation has room for 500 pointers; growing past it fails.
    for (int i = 1; i < 500; ++i) ASSERT_TRUE(list.Add(&b));
    // Count is 500 (1 + 499), so inserting needs growth; it fails and the list keeps all 500
    // entries with &a still first.
    EXPECT_FALSE(list.Insert(0, &b));
    EXPECT_EQ(500, list.Count());
    EXPECT_EQ(&a, list.Get(0));
}

TEST(OwnedPtrList, DeletesElementsFromTheLastToTheFirst)
{
    std::vector<int> log;
    {
        // Each Tracked is allocated here and handed to the list, which deletes them when the scope
        // ends.
        OwnedPtrList<Tracked> list;
        for (int id = 1; id <= 4; ++id) list.Add(new Tracked(id, &log));
    }
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1}), log);
}
