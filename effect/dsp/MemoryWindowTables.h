#pragma once

// The two window tables of the memory voices ("Tri" and "Hann", kLength doubles each). One pair serves every
// voice of every instance: Shared() builds it on its first call (thread-safe; it allocates there, once per
// process) and it lives until the library is unloaded. Read-only afterwards, so any thread may read it.
class MemoryWindowTables
{
public:
    static constexpr int kLength = 141120;           // entries per table (3.2 s at 44100 Hz)
    static constexpr int kHalf = kLength / 2;        // 70560, int(kLength × 0.5)

    static const MemoryWindowTables& Shared();

    // Tri: i / h rising to 1, then 2 − i / h falling back towards 0 (the quotients in single precision).
    const double* Tri() const { return tri; }
    // Hann: (1 − cos(2π · i / kLength)) · 0.5, with the portable cosine: the same table on every system.
    const double* Hann() const { return hann; }

private:
    MemoryWindowTables();
    ~MemoryWindowTables();
    MemoryWindowTables(const MemoryWindowTables&) = delete;
    MemoryWindowTables& operator=(const MemoryWindowTables&) = delete;

    double* tri;
    double* hann;
};
