#include "effect/Kelpa.h"

#include "effect/KelpaParameterTable.h"
#include "framework/IMutex.h"

#include <cmath>

namespace {

// Four characters packed big-endian, the first in the most significant byte.
constexpr int FourCharacters(char a, char b, char c, char d)
{
    return static_cast<int>((static_cast<unsigned>(static_cast<unsigned char>(a)) << 24) |
                            (static_cast<unsigned>(static_cast<unsigned char>(b)) << 16) |
                            (static_cast<unsigned>(static_cast<unsigned char>(c)) << 8) |
                            static_cast<unsigned>(static_cast<unsigned char>(d)));
}

const int kProgramCount = 11;
const int kVendorVersion = 0x10000;   // 1.0.0

}   // namespace

Kelpa::Kelpa(VstHostCallback host)
    : IEffectVST(host, KelpaParam::kCount, "1-1 2-2", kProgramCount, "Kelpa", "", "Bramo_Display", kVendorVersion,
                 FourCharacters('K', 'e', 'l', 'p'), FourCharacters('B', 'r', 'K', 'p'), 0, true, true, false)
{
    DefineParameters();
    engine.SetHooks(this);
}

Kelpa::~Kelpa() = default;

void Kelpa::DefineParameters()
{
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        IParameter* parameter = GetParam(i);
        if (!parameter) continue;
        DefineKelpaParameter(*parameter, kKelpaParameters[i]);
        snapshotA[i] = parameter->Value();
        snapshotB[i] = parameter->Value();
    }
}

void Kelpa::ResetEngine()
{
    IMutexLock lock(Mutex());
    engine.Reset(SampleRate());
}

void Kelpa::ParameterChanged(int index)
{
    IMutexLock lock(Mutex());
    const IParameter* parameter = GetParam(index);
    if (!parameter || index >= KelpaParam::kCount) return;
    const double value = parameter->Value();
    if (index >= KelpaParam::kStoreA) {
        ApplySnapshotControl(index, value);
    } else {
        // A value outside the range (only an out-of-range normalized value from a host gets there) is
        // held to it, so no setting reaches the engine that the parameter could not hold.
        double setting = value;
        if (setting < parameter->Min()) setting = parameter->Min();
        if (setting > parameter->Max()) setting = parameter->Max();
        engine.settings.Apply(index, setting);
    }
    UpdateReadout(index, value);
}

void Kelpa::ApplySnapshotControl(int index, double value)
{
    const bool on = (value != 0.0);   // NaN counts as on
    switch (index) {
    case KelpaParam::kStoreA: storeARequest = on; break;
    case KelpaParam::kStoreB: storeBRequest = on; break;
    case KelpaParam::kMorph: morphPosition = value; break;
    case KelpaParam::kRandomA: randomARequest = on; break;
    case KelpaParam::kRandomB: randomBRequest = on; break;
    case KelpaParam::kMatrixReset: matrixResetRequest = on; break;
    default: break;
    }
}

void Kelpa::UpdateReadout(int index, double value)
{
    FormatKelpaReadout(kKelpaParameters[index], value, readoutText, kReadoutCapacity);
}

void Kelpa::ProcessBlock(double** inputs, double** outputs, int frames)
{
    engine.ProcessBlock(inputs, outputs, frames);
}

// ---- Steps that snapshots and MIDI fill in ----

void Kelpa::RunSnapshotRequests() {}

void Kelpa::RunHostRefresh()
{
    engine.hostRefreshPending = false;
}

void Kelpa::RunMorph() {}

void Kelpa::RunMidiLearnPush() {}

void Kelpa::RunMidiQueue(int) {}

void Kelpa::RunMidiLearnValues() {}
