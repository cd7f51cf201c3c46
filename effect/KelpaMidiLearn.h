#pragma once

#include "effect/dsp/KelpaSettings.h"
#include "framework/MidiQueue.h"

#include <atomic>
#include <cstdint>

class IEffectBase;
class IParameter;
struct IMidiEvent;

// Incoming MIDI of the effect: the queue of control and program changes waiting for their
// sample, the bindings of parameters to controllers ("Midi Learn" / "Unlearn"), and the steps
// that make bound parameters follow their controllers. Owned by Kelpa, which passes itself in.
// Queue runs on the host thread that delivers events, the steps on the audio thread, all under
// the plug-in's lock; only ArmLearn and ArmUnlearn come from the editor's thread without it.
// Allocates only the queue's storage: in the constructor, and in Queue when the queue is full
// (never on the audio thread).
class KelpaMidiLearn
{
public:
    static constexpr int kQueueCapacity = 1024;   // events

    explicit KelpaMidiLearn(IEffectBase* effect);

    // Queues control and program changes for their sample; every other message is dropped.
    // The queue has no upper bound: only a failed growth drops a message.
    void Queue(const IMidiEvent& event);

    // Handles the queued events due by this sample: control changes learn, unlearn and carry
    // values; program changes load the program and ask the host to refresh its display.
    void HandleDueEvents(int sample);
    // Sets every bound parameter that its controller has driven from that controller's value.
    // Neither the engine nor the host hears of it here; a parameter that something else moved
    // meanwhile (automation, the editor, a state, the morph) is set back and owed a push.
    void HoldBoundParameters();
    // Control tick: pushes every bound parameter that is owed one (its controller sent a value,
    // or something else moved it since the last push) as one gesture through SetParameterFromGUI,
    // then to the editor, so host, engine and editor hold the controller's last value. A bound
    // parameter with nothing new sends nothing.
    void ControlTickStep();
    // After the block's last sample: events still waiting count their offsets from the next block,
    // so an offset beyond the block fires at the right sample of a later one.
    void EndBlock(int frames);

    // A binding taken from a saved state or program: -1 (or anything outside 0 … 127) is none.
    // A binding that differs from the one in force drives its parameter only once its controller
    // has sent a value since; an unchanged one goes on driving it with the last value.
    void SetLoadedBinding(int index, int controller);
    int Binding(int index) const;   // controller 0 … 127, or -1
    int PendingEvents() const { return queue.Count(); }
    // Whether a queued event comes due within the next `frames` samples; only then does a block
    // need the per-sample steps.
    bool HasEventDue(int frames) const;

    // "Midi Learn" and "Unlearn" of the editor's controls: bind parameter paramIndex to the
    // controller of the next control change, or drop its binding at the next control change.
    // false, arming nothing, for an index outside the table. Any thread, without the lock.
    bool ArmLearn(int paramIndex);
    bool ArmUnlearn(int paramIndex);
    // Whether a request waits for the next control change; false outside the table.
    bool IsLearnArmed(int paramIndex) const;
    bool IsUnlearnArmed(int paramIndex) const;

private:
    // Reads and clears a parameter's request: audio thread, at a control change.
    bool TakeLearnRequest(int index);
    bool TakeUnlearnRequest(int index);
    void HandleControlChange(const IMidiEvent& event);
    void HandleProgramChange(const IMidiEvent& event);
    void HoldBoundParameter(int index, IParameter* parameter);
    void PushBoundParameter(int index, IParameter* parameter);

    // The only bytes of this class that two threads touch. Writer: the editor's thread (ArmLearn,
    // ArmUnlearn, no lock). Reader: the audio thread (TakeLearnRequest, TakeUnlearnRequest, which
    // also clear them). Relaxed: a flag carries no other data with it, and a request made while
    // a block runs is taken at the next control change that block or a later one consumes.
    std::atomic<uint8_t> learnArmed[KelpaParam::kCount];
    std::atomic<uint8_t> unlearnArmed[KelpaParam::kCount];

    // Audio thread and state loading, under the plug-in's lock.
    int learnedCc[KelpaParam::kCount];      // bound controller, or -1
    double ccValue[KelpaParam::kCount];     // last value of the bound controller, normalized 0 … 1
    bool ccHeard[KelpaParam::kCount];       // the bound controller has sent a value since binding
    bool pushOwed[KelpaParam::kCount];      // host, engine and editor may not hold the controller's value

    IEffectBase* effect;
    MidiQueue queue;
    // Samples run since the queue was last empty at a block end. Queued offsets count from that
    // point, which equals lowering every waiting offset by each block's length.
    int elapsedSamples = 0;
};
