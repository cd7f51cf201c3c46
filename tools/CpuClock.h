#pragma once

// CPU time used by the calling thread, in seconds: what a real-time factor is measured against
// (audio seconds per CPU second), so that other work on the machine does not count.
double ThreadCpuSeconds();
