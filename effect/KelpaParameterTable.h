#pragma once

#include "effect/dsp/KelpaSettings.h"

class IParameter;

// The effect's 74 parameters as data: what each is (kind, default, range, step, label, shape, display
// texts) and how the editor's value readout shows it. Kelpa's constructor defines its parameters from
// this table in index order; the table itself is constant and shared by every instance.
struct KelpaParameterDefinition
{
    enum Kind { kDoubleParam, kIntParam, kBoolParam };

    const char* name;
    Kind kind;
    double defaultValue;
    double min;
    double max;
    double step;
    const char* label;
    double shape;               // exponent of the normalized mapping; 1 is a straight line
    const char* const* texts;   // display texts for the values 0, 1, 2, …; null for none
    int textCount;
    const char* readout;        // format of the value readout ("%s : %d" or "%s : %1.2f"); null: none
};

extern const KelpaParameterDefinition kKelpaParameters[KelpaParam::kCount];

// Defines `parameter` from `definition` (the define call, the shape, the display texts).
void DefineKelpaParameter(IParameter& parameter, const KelpaParameterDefinition& definition);

// Writes the value readout of `definition` for a plain value into out (capacity bytes, zero-terminated):
// "%s : %d" takes the value truncated toward zero. false, and nothing written, when the parameter has
// no readout.
bool FormatKelpaReadout(const KelpaParameterDefinition& definition, double plainValue, char* out, int capacity);
