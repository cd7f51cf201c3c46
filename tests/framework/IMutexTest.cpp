#include "framework/IMutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Takes the lock twice on this thread and leaves early from the inner scope.
int NestedWork(IMutex& mutex, bool leaveEarly)
{
    IMutexLock outer(mutex);
    IMutexLock inner(mutex);   // re-entrant for its owner
    if (leaveEarly) return 1;
    return 2;
}

} // namespace

TEST(IMutex, IsReentrantAndReleasedOnEveryExit)
{
    for (bool leaveEarly : {true, false}) {
        SCOPED_TRACE(leaveEarly);
        IMutex mutex;
        NestedWork(mutex, leaveEarly);
        bool taken = false;
        std::thread other([&] {
            IMutexLock lock(mutex);   // would wait forever if a guard had not released it
            taken = true;
        });
        other.join();
        EXPECT_TRUE(taken);
    }
}
