#pragma once

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// libpng's default handlers print every error; tests that decode thousands of corrupt files
// silence the standard error stream for as long as this lives.
class QuietStderr
{
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved = Dup(2);
        FILE* sink = std::fopen(kNullDevice, "w");
        if (sink) {
            Dup2(FileNumber(sink), 2);
            std::fclose(sink);
        }
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved >= 0) {
            Dup2(saved, 2);
            Close(saved);
        }
    }

private:
#ifdef _WIN32
    static int Dup(int fd) { return _dup(fd); }
    static int Dup2(int from, int to) { return _dup2(from, to); }
    static int Close(int fd) { return _close(fd); }
    static int FileNumber(FILE* f) { return _fileno(f); }
#else
    static int Dup(int fd) { return dup(fd); }
    static int Dup2(int from, int to) { return dup2(from, to); }
    static int Close(int fd) { return close(fd); }
    static int FileNumber(FILE* f) { return fileno(f); }
#endif
#ifdef _WIN32
    static constexpr const char* kNullDevice = "NUL";
#else
    static constexpr const char* kNullDevice = "/dev/null";
#endif
    int saved;
};
