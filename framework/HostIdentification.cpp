/*
 * Maps a host's product string to a host code by searching a fixed table of lower-case fragments
 * with an ASCII-only case fold. It also packs a decimal host version into byte fields and formats
 * a build stamp from the local clock. When a name contains two fragments, the entry that comes
 * earlier in the table decides.
 */
#include "framework/HostIdentification.h"

#include <cstdio>
#include <ctime>

namespace {

struct HostFragment
{
    const char* fragment;   // lower case
    int kind;
};

// Tested in this order; the first fragment found wins.
const HostFragment kHostFragments[] = {
    {"standalone", KnownHost::kStandalone}, {"cubase", KnownHost::kCubase},
    {"reaper", KnownHost::kReaper},         {"nuendo", KnownHost::kNuendo},
    {"cakewalk", KnownHost::kCakewalk},     {"samplitude", KnownHost::kSamplitude},
    {"fruity", KnownHost::kFruity},         {"live", KnownHost::kLive},
    {"melodyne", KnownHost::kMelodyne},     {"vstmanlib", KnownHost::kVstManLib},
    {"aulab", KnownHost::kAuLab},           {"forte", KnownHost::kForte},
    {"chainer", KnownHost::kChainer},       {"audition", KnownHost::kAudition},
    {"orion", KnownHost::kOrion},           {"sawstudio", KnownHost::kSawStudio},
    {"logic", KnownHost::kLogic},           {"digital", KnownHost::kDigital},
    {"audiomulch", KnownHost::kAudioMulch}, {"presonus vst2 host", KnownHost::kPresonus},
};

// Only A–Z change, whatever the C locale says.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether fragment (lower case) occurs in text compared as lower case.
bool ContainsLowered(const char* text, const char* fragment)
{
    // Each start position in text is tried in turn; a partial match ends at text's terminator,
    // because '\0' never equals a fragment character.
    for (const char* start = text; *start; ++start) {
        int i = 0;
        while (fragment[i] && LowerAscii(start[i]) == fragment[i]) ++i;
        if (!fragment[i]) return true;
    }
    return false;
}

// localtime_s and localtime_r take their arguments in opposite orders; both fill out rather than a
// shared static, and a failure leaves BuildStamp empty.
bool LocalTime(std::time_t now, std::tm* out)
{
#ifdef _WIN32
    return localtime_s(out, &now) == 0;
#else
    return localtime_r(&now, out) != nullptr;
#endif
}

} // namespace

int HostNameToKind(const char* productName)
{
    if (!productName) return KnownHost::kUnknown;
    // For example "Reaper Live" gives kReaper, since reaper is tested before live.
    for (const HostFragment& host : kHostFragments) {
        if (ContainsLowered(productName, host.fragment)) return host.kind;
    }
    return KnownHost::kUnknown;
}

int PackHostVersion(int decimalVersion)
{
    const long long v = decimalVersion;
    // For example 20512 gives major 2, minor 5 and patch 12, packed as 2 · 65536 + 5 · 256 + 12 =
    // 132364.
    const long long major = v / 10000;
    const long long minor = (v % 10000) / 100;
    const long long patch = v - 10000 * major - 100 * minor;
    return static_cast<int>(static_cast<unsigned int>(major * 65536 + minor * 256 + patch));
}

const char* BuildStamp()
{
    static char stamp[96];
    stamp[0] = '\0';
    std::tm local = {};
    if (!LocalTime(std::time(nullptr), &local)) return stamp;
    size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d %H:%M ", &local);
    char zone[64] = {};
    std::strftime(zone, sizeof zone, "%Z", &local);
    // Only the capitals of the zone name are kept, so "Central European Time" adds "CET"; the test
    // length + 1 < sizeof stamp keeps room for the terminator.
    for (const char* c = zone; *c && length + 1 < sizeof stamp; ++c) {
        if (*c >= 'A' && *c <= 'Z') stamp[length++] = *c;
    }
    stamp[length] = '\0';
    return stamp;
}
