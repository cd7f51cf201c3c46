#pragma once

// The host's transport as one record, filled by IEffectBase::HostTransport. Fields the host does
// not report keep what the caller put there.
struct TransportInfo
{
    double tempo = 0.0;                // beats per minute
    double samplePosition = 0.0;       // samples since the song start
    double positionQuarters = 0.0;     // song position in quarter notes
    double lastBarQuarters = 0.0;      // start of the last bar, quarter notes
    double cycleStartQuarters = 0.0;   // loop start, quarter notes
    double cycleEndQuarters = 0.0;     // loop end, quarter notes
    int numerator = 0;                 // time signature
    int denominator = 0;
    bool running = false;              // transport playing
    bool cycleActive = false;          // loop on
};
