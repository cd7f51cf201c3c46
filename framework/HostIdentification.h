#pragma once

// Host identification: the host code for a host's product string, and the build stamp that the
// plug-in base's constructor hands to the trace hook.

// Host codes, as HostNameToKind gives them and IEffectBase::HostKind keeps them; kUnknown when no known
// fragment is in the product name.
namespace KnownHost {
enum Code : int
{
    kUnknown = 0, kReaper = 1, kCubase = 3, kNuendo = 4, kCakewalk = 5, kFruity = 7, kSamplitude = 8, kLive = 9,
    kMelodyne = 12, kVstManLib = 13, kAuLab = 14, kForte = 15, kChainer = 16, kAudition = 17, kOrion = 18,
    kSawStudio = 20, kLogic = 21, kDigital = 22, kStandalone = 23, kAudioMulch = 24, kPresonus = 25
};
}   // namespace KnownHost

// Lower-cases the name (A–Z only) and returns the code of the first known fragment found in it,
// or KnownHost::kUnknown. Null counts as "".
int HostNameToKind(const char* productName);

// Packs a decimal host version major · 10000 + minor · 100 + patch as major << 16 | minor << 8 | patch.
int PackHostVersion(int decimalVersion);

// "%Y%m%d %H:%M " of the local time followed by the capitals of the time-zone name. The text lives
// in one process-wide buffer that the next call overwrites.
const char* BuildStamp();
