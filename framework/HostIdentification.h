#pragma once

// Host identification: the host code for a host's product string, and the build stamp that the
// plug-in base's constructor hands to the trace hook.

// Lower-cases the name (A–Z only) and returns the code of the first known fragment found in it,
// or 0. Null counts as "".
int HostNameToKind(const char* productName);

// Packs a decimal host version major · 10000 + minor · 100 + patch as major << 16 | minor << 8 | patch.
int PackHostVersion(int decimalVersion);

// "%Y%m%d %H:%M " of the local time followed by the capitals of the time-zone name. The text lives
// in one process-wide buffer that the next call overwrites.
const char* BuildStamp();
