#pragma once

#include "framework/GrowBuffer.h"

#include <climits>

// Makes every GrowBuffer allocation above `bytes` fail while it lives.
class AllocationLimit
{
public:
    explicit AllocationLimit(long long bytes) { GrowBuffer::allocationLimitForTest = bytes; }
    ~AllocationLimit() { GrowBuffer::allocationLimitForTest = LLONG_MAX; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};
