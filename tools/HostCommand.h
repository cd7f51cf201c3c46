#pragma once

#include <cstdio>

// kelpa-host's command line, run as main runs it, with its output and messages going to `out` and
// `err` so that tests can read them. Exit status: 0 done; 1 something failed (a file, the plug-in,
// its editor, a feature this build lacks); 2 the command asks for something wrong (an unknown
// option, a program or parameter the plug-in does not have, a value it refuses).
int RunHostCommand(int argc, char** argv, FILE* out, FILE* err);

constexpr int kHostFailed = 1;
constexpr int kHostBadRequest = 2;
