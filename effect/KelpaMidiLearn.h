#pragma once

#include "effect/dsp/KelpaSettings.h"
#include "framework/MidiQueue.h"

#include <atomic>
#include <cstdint>

class IEffectBase;
struct IMidiEvent;

// Incoming MIDI of the effect: the queue of control and program changes waiting for their
// sample, the bindings of parameters to controllers ("Midi Learn" / "Unlearn"), and the steps
// that make bound parameters follow their controllers. Owned by Kelpa, which passes itself in.
// Queue runs on the host thread that delivers events, the steps on the audio thread, all under
// the plug-in's lock; only the learn and unlearn flags are written from the editor's thread
// without it. Allocates only the queue's storage: in the constructor, and in Queue when the queue
// is full (never on the audio thread).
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
    // Neither the engine nor the host hears of it here.
    void HoldBoundParameters();
    // Control tick: announces every bound parameter to the host and passes it through
    // SetParameterFromGUI, so the engine follows the controller at the tick rate.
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

    // Set to 1 by the editor's thread: bind this parameter to the next control change, or drop
    // its binding at the next control change. Cleared by the audio thread when it acts.
    std::atomic<uint8_t> learnArmed[KelpaParam::kCount];
    std::atomic<uint8_t> unlearnArmed[KelpaParam::kCount];
    int learnedCc[KelpaParam::kCount];      // bound controller, or -1
    double ccValue[KelpaParam::kCount];     // last value of the bound controller, normalized 0 … 1
    bool ccHeard[KelpaParam::kCount];       // the bound controller has sent a value since binding

private:
    void HandleControlChange(const IMidiEvent& event);
    void HandleProgramChange(const IMidiEvent& event);

    IEffectBase* effect;
    MidiQueue queue;
    // Samples run since the queue was last empty at a block end. Queued offsets count from that
    // point, which equals lowering every waiting offset by each block's length.
    int elapsedSamples = 0;
};
