#include "effect/Kelpa.h"

#include "editor/IControl.h"
#include "editor/IGraphicsCore.h"
#include "editor/IGraphicsPlatform.h"
#include "editor/ITextControl.h"
#include "effect/FactoryPrograms.h"
#include "effect/KelpaEditorLayout.h"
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
                 FourCharacters('K', 'e', 'l', 'p'), FourCharacters('B', 'r', 'K', 'p'), 0, true, true, false),
      snapshots(this, &engine.Random()), midiLearn(this), state(this, &snapshots, &midiLearn)
{
    DefineParameters();
    snapshots.CaptureDefaults();
    engine.SetHooks(this);
    BuildEditor(NewPlatformGraphics(this, KelpaEditorLayout::kWidth, KelpaEditorLayout::kHeight, 0));
    AddFactoryPrograms();
}

// The layout's controls on this platform's editor, then attached: every parameter's value is
// pushed to its controls and the surface is made. Without a window system there is no editor.
void Kelpa::BuildEditor(IGraphicsCore* editor)
{
    if (!editor) return;
    graphics = editor;
    const KelpaEditorLayout::Built built = KelpaEditorLayout::Build(graphics, this, &midiLearn);
    statusText = built.statusText;
    presetNameIndex = built.presetNameIndex;
    if (statusText) statusText->SetLockedSource(readoutText);
    AttachEditor(graphics);
}

void Kelpa::RequestPresetNameRedraw()
{
    IControl* name = graphics ? graphics->GetControl(presetNameIndex) : nullptr;
    if (name) name->RequestRedraw();
}

void Kelpa::PresetsChanged()
{
    IEffectVST::PresetsChanged();
    RequestPresetNameRedraw();
}

void Kelpa::RefreshAllControls()
{
    IEffectVST::RefreshAllControls();
    RequestPresetNameRedraw();
}

Kelpa::~Kelpa() = default;

void Kelpa::DefineParameters()
{
    for (int i = 0; i < KelpaParam::kCount; ++i) {
        IParameter* parameter = GetParam(i);
        if (!parameter) continue;
        DefineKelpaParameter(*parameter, kKelpaParameters[i]);
    }
}

// Last in construction, so that every program slot is in use before the entry point fills free ones.
void Kelpa::AddFactoryPrograms()
{
    for (const FactoryProgram& program : kFactoryPrograms) {
        AddPresetFromBase64(program.name, program.base64, KelpaState::kRecordBytes);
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
        snapshots.ParameterChanged(index);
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

void Kelpa::UpdateReadout(int index, double value)
{
    FormatKelpaReadout(kKelpaParameters[index], value, readoutText, kReadoutCapacity);
    if (statusText) statusText->RequestRedraw();   // the editor copies the text when it draws
}

void Kelpa::ProcessBlock(double** inputs, double** outputs, int frames)
{
    // Events arrive only between blocks, so one due inside this block is known now; without one
    // the engine keeps its longer runs.
    engine.sampleStepsActive = midiLearn.HasEventDue(frames);
    engine.ProcessBlock(inputs, outputs, frames);
    midiLearn.EndBlock(frames);
}

void Kelpa::HandleMidiMessage(IMidiEvent* message)
{
    IMutexLock lock(Mutex());
    if (message) midiLearn.Queue(*message);
}

bool Kelpa::SaveState(IStateChunk* chunk)
{
    return state.Save(chunk);
}

int Kelpa::LoadState(IStateChunk* chunk, int position)
{
    return state.Load(chunk, position);
}

bool Kelpa::SerializeParams(IStateChunk* chunk)
{
    return state.Serialize(chunk);
}

int Kelpa::UnserializeParams(IStateChunk* chunk, int position)
{
    return state.Unserialize(chunk, position);
}

// ---- The snapshot and MIDI steps at their places in the engine's block ----

void Kelpa::RunSnapshotRequests()
{
    snapshots.RunRequests();
}

void Kelpa::RunHostRefresh()
{
    snapshots.RefreshHost();
    engine.ClearHostRefreshRequest();
}

void Kelpa::RunMorph()
{
    if (snapshots.MorphStep()) engine.RequestHostRefresh();
}

void Kelpa::RunMidiLearnPush()
{
    midiLearn.ControlTickStep();
}

void Kelpa::RunMidiQueue(int sample)
{
    midiLearn.HandleDueEvents(sample);
}

void Kelpa::RunMidiLearnValues()
{
    midiLearn.HoldBoundParameters();
}
