/*
 * Checks that MidiQueue hands events back by ascending offset with ties in arrival order, and that
 * its room grows in whole steps only once consumed room has been reused. Each event carries its
 * arrival index in data1, and Drain empties the queue through Peek and Pop, so each expected pair
 * pins both the order and which of several equal offsets came first.
 */
#include "framework/MidiQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Status is fixed; callers vary only the offset and data1, the field the tests use to tell events
// apart.
IMidiEvent At(int offset, unsigned char data1 = 0)
{
    IMidiEvent event;
    event.offset = offset;
    event.status = 0xB0;
    event.data1 = data1;
    return event;
}

// Drains the queue, returning (offset, data1) pairs in consumption order.
std::vector<std::pair<int, int>> Drain(MidiQueue& queue)
{
    std::vector<std::pair<int, int>> out;
    // Peek gives null once the queue is empty, which ends the loop; each Pop moves past the event
    // just read.
    while (const IMidiEvent* event = queue.Peek()) {
        out.push_back({event->offset, event->data1});
        queue.Pop();
    }
    return out;
}

}  // namespace

TEST(MidiQueue, ConsumesByOffsetKeepingArrivalOrderForTies)
{
    struct Case { const char* what; std::vector<int> offsets; std::vector<std::pair<int, int>> expected; };
    const Case cases[] = {
        {"control change then earlier note", {12, 3}, {{3, 1}, {12, 0}}},
        {"ties keep arrival order", {5, 5, 5}, {{5, 0}, {5, 1}, {5, 2}}},
        {"insert between ties", {5, 9, 5, 0}, {{0, 3}, {5, 0}, {5, 2}, {9, 1}}},
        {"already sorted", {0, 1, 2}, {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiQueue queue(1024);
        // With data1 set to the arrival index, offsets {5, 9, 5, 0} drain as (0,3), (5,0), (5,2),
        // (9,1): the second 5 stays behind the first.
        for (size_t i = 0; i < c.offsets.size(); ++i) EXPECT_TRUE(queue.Add(At(c.offsets[i], static_cast<unsigned char>(i))));
        EXPECT_EQ(static_cast<int>(c.offsets.size()), queue.Count());
        EXPECT_EQ(c.expected, Drain(queue));
        EXPECT_TRUE(queue.Empty());
    }
}

TEST(MidiQueue, ReusesConsumedRoomBeforeGrowingByWholeSteps)
{
    MidiQueue queue(1024);
    EXPECT_EQ(1024, queue.Capacity());   // 8-byte items fill two pages exactly
    EXPECT_EQ(512, MidiQueue(3).Capacity());   // rounded up to one page

    for (int i = 0; i < 1024; ++i) ASSERT_TRUE(queue.Add(At(i)));
    queue.Pop();
    queue.Pop();
    EXPECT_TRUE(queue.Add(At(1500, 7)));   // consumed room is reused: no growth yet
    EXPECT_TRUE(queue.Add(At(3, 8)));
    EXPECT_EQ(1024, queue.Capacity());

    EXPECT_TRUE(queue.Add(At(4, 9)));   // full with nothing consumed: one more step
    EXPECT_EQ(2048, queue.Capacity());
    // Count traced: 1024 added, 2 popped, 3 added and 1024 more gives 2049, which passes 2048 and
    // takes a third step of 1024.
    for (int i = 0; i < 1024; ++i) ASSERT_TRUE(queue.Add(At(2000 + i)));
    EXPECT_EQ(3072, queue.Capacity());
    EXPECT_EQ(2049, queue.Count());

    std::vector<std::pair<int, int>> drained = Drain(queue);
    ASSERT_EQ(2049u, drained.size());   // nothing was dropped, and the order survived the moves
    // Offsets 0 and 1 were popped; the added 3 and 4 follow the ones with the same offset that
    // arrived first.
    EXPECT_EQ(std::make_pair(2, 0), drained[0]);
    EXPECT_EQ(std::make_pair(3, 0), drained[1]);
    EXPECT_EQ(std::make_pair(3, 8), drained[2]);
    EXPECT_EQ(std::make_pair(4, 0), drained[3]);
    EXPECT_EQ(std::make_pair(4, 9), drained[4]);
    EXPECT_EQ(std::make_pair(1500, 7), drained[1024]);
    EXPECT_EQ(2000, drained[1025].first);
    EXPECT_EQ(3023, drained.back().first);
}
