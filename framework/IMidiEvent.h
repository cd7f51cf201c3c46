#pragma once

#include <cstdint>

// One short MIDI message at a sample position in the current block. Copied by value; queues
// store it inline.
struct IMidiEvent
{
    int32_t offset = 0;    // samples from the start of the block (the host's delta frames)
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    // Kinds of channel message: the high nibble of the status byte. kNone for anything else.
    enum StatusKindCode : int
    {
        kNone = 0, kNoteOff = 8, kNoteOn, kPolyPressure, kControlChange, kProgramChange, kChannelPressure,
        kPitchBend
    };

    // status >> 4 for a channel message (kNoteOff … kPitchBend), kNone for anything else.
    int StatusKind() const { return status >= 0x80 && status < 0xF0 ? status >> 4 : kNone; }
    // data1 for a program change, else -1.
    int ProgramNumber() const { return StatusKind() == kProgramChange ? data1 : -1; }
    int ControllerNumber() const { return data1; }
    // data2 / 127 for a control change of that controller, else -1.
    double ControllerValue(int controller) const
    {
        return StatusKind() == kControlChange && data1 == controller ? data2 / 127.0 : -1.0;
    }
};
