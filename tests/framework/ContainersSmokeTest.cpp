/*
 * Checks that a GrowBuffer reports size zero before any Resize.
 */
#include "framework/GrowBuffer.h"

#include <gtest/gtest.h>

TEST(GrowBuffer, StartsEmpty)
{
    GrowBuffer buffer(4096);
    EXPECT_EQ(0, buffer.Size());
}
