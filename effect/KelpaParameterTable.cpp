/*
 * Describes each Kelpa parameter as one constant row in kKelpaParameters, whose position is the
 * parameter index. DefineKelpaParameter turns a row into an IParameter's int, bool or double
 * definition, with its shape and display texts. FormatKelpaReadout prints a row's readout for a
 * plain value.
 */
#include "effect/KelpaParameterTable.h"

#include "framework/IParameter.h"

#include <cstdio>

namespace {

// Each list's length must equal the row's textCount and the row's max + 1. For example, Filter has
// five texts for 0 to 4, and Wave has six for 0 to 5.
const char* const kWindowTexts[] = {"None", "Tri", "Hann"};
const char* const kDensityTexts[] = {"2 x 8", "2 x 16", "2 x 32"};
const char* const kFilterTexts[] = {"None", "Lpf", "Hpf", "Bpf", "Notch"};
const char* const kWaveTexts[] = {"Sin", "Sqr", "Sup", "Sdn", "Tri", "SaH"};

// The readouts take the name, then the value. kInt must be used only on int rows and kReal only on
// double rows, because FormatKelpaReadout passes an int or a double according to the kind.
const char* const kInt = "%s : %d";
const char* const kReal = "%s : %1.2f";

using S = KelpaParameterDefinition;

// Bools get their "off"/"on" texts from DefineBool itself.
#define KELPA_AMOUNT(name) {name, S::kDoubleParam, 0, 0, 1, 0.001, "", 1, nullptr, 0, kReal}
// All four LFOs share the names "Wave" and "Rate". Rate runs from 0 to 40 Hz with shape 2.
#define KELPA_WAVE {"Wave", S::kIntParam, 0, 0, 5, 1, "", 1, kWaveTexts, 6, nullptr}
#define KELPA_RATE {"Rate", S::kDoubleParam, 1, 0, 40, 0.001, "Hz", 2, nullptr, 0, kReal}
#define KELPA_SWITCH(name) {name, S::kBoolParam, 0, 0, 1, 1, "", 1, nullptr, 0, nullptr}
// Five rows per modulation target, four LFO amounts and a depth, named by literal concatenation
// such as "SizeMod1". Eight targets give 40 rows at indices 26 to 65, as used by the editor's
// matrix.
#define KELPA_TARGET(t) KELPA_AMOUNT(t "Mod1"), KELPA_AMOUNT(t "Mod2"), KELPA_AMOUNT(t "Mod3"), \
    KELPA_AMOUNT(t "Mod4"), KELPA_AMOUNT(t "ModDepth")

}   // namespace

// Field order per row: name, kind, default, min, max, step, label, shape, texts, text count,
// readout. Rows with a null readout, such as Morph, the switches and the menus, make
// FormatKelpaReadout return false.
const KelpaParameterDefinition kKelpaParameters[KelpaParam::kCount] = {
    {"Size", S::kIntParam, 20, 10, 200, 1, "ms", 1, nullptr, 0, kInt},
    {"Ratio", S::kDoubleParam, 1, 0, 2, 0.001, "", 2, nullptr, 0, kReal},
    {"Window", S::kIntParam, 2, 0, 2, 1, "", 1, kWindowTexts, 3, nullptr},
    {"Repeats", S::kIntParam, 4, 1, 128, 1, "", 4, nullptr, 0, kInt},
    KELPA_SWITCH("Freeze"),
    {"Level Jitter", S::kDoubleParam, 0, 0, 1, 0.001, "", 1, nullptr, 0, kReal},
    {"Size Jitter", S::kDoubleParam, 0.05, 0, 1, 0.001, "", 1, nullptr, 0, kReal},
    {"Ratio Jitter", S::kDoubleParam, 0, 0, 1, 0.001, "", 1, nullptr, 0, kReal},
    {"Jitter Rate", S::kDoubleParam, 10, 0.0001, 440, 0.001, "Hz", 3, nullptr, 0, kReal},
    {"Density", S::kIntParam, 0, 0, 2, 1, "", 1, kDensityTexts, 3, nullptr},
    {"Frequency", S::kIntParam, 440, 1, 3000, 1, "Hz", 2, nullptr, 0, kInt},
    {"Ring Amount", S::kDoubleParam, 0, 0, 1, 0.001, "", 1, nullptr, 0, kReal},
    {"Filter", S::kIntParam, 0, 0, 4, 1, "", 1, kFilterTexts, 5, nullptr},
    {"Cutoff", S::kDoubleParam, 11000, 20, 11000, 1, "Hz", 2, nullptr, 0, kReal},
    {"Resonance", S::kDoubleParam, 0, 0, 1.9, 0.001, "", 1, nullptr, 0, kReal},
    {"Time", S::kIntParam, 120, 1, 1000, 1, "ms", 3, nullptr, 0, kInt},
    {"Feedback", S::kDoubleParam, 0.5, 0, 0.99, 0.001, "", 1, nullptr, 0, kReal},
    {"Delay Mix", S::kDoubleParam, 0.5, 0, 1, 0.001, "", 1, nullptr, 0, kReal},
    KELPA_WAVE, KELPA_RATE, KELPA_WAVE, KELPA_RATE, KELPA_WAVE, KELPA_RATE, KELPA_WAVE, KELPA_RATE,
    KELPA_TARGET("Size"), KELPA_TARGET("Ratio"), KELPA_TARGET("Ringmod"), KELPA_TARGET("Cutoff"),
    KELPA_TARGET("Rate1"), KELPA_TARGET("Rate2"), KELPA_TARGET("Rate3"), KELPA_TARGET("Rate4"),
    {"Gain", S::kDoubleParam, 0, -70, 6, 0.1, "dB", 2, nullptr, 0, kReal},
    {"Dry/Wet", S::kDoubleParam, 1, 0, 1, 0.001, "", 1, nullptr, 0, kReal},
    KELPA_SWITCH("Store A"),
    KELPA_SWITCH("Store B"),
    {"Morph", S::kDoubleParam, 0, 0, 1, 0.001, "", 1, nullptr, 0, nullptr},
    KELPA_SWITCH("Random A"),
    KELPA_SWITCH("Random B"),
    KELPA_SWITCH("Matrix Reset"),
};

#undef KELPA_AMOUNT
#undef KELPA_WAVE
#undef KELPA_RATE
#undef KELPA_SWITCH
#undef KELPA_TARGET

void DefineKelpaParameter(IParameter& parameter, const KelpaParameterDefinition& definition)
{
    const KelpaParameterDefinition& d = definition;
    switch (d.kind) {
    case KelpaParameterDefinition::kIntParam:
        // The default, min and max are truncated to int, so int rows must hold whole numbers
        // there.
        parameter.DefineInt(d.name, static_cast<int>(d.defaultValue), static_cast<int>(d.min), static_cast<int>(d.max),
                            d.label);
        break;
    case KelpaParameterDefinition::kBoolParam:
        // Any nonzero default defines the switch as on.
        parameter.DefineBool(d.name, d.defaultValue != 0.0);
        break;
    // Double rows, and any kind other than int and bool, are defined as doubles with the row's
    // step.
    default:
        parameter.DefineDouble(d.name, d.defaultValue, d.min, d.max, d.step, d.label);
        break;
    }
    // A shape of 1 makes no call. Rows such as Ratio (2), Repeats (4) and Jitter Rate (3) set
    // their exponent.
    if (d.shape != 1.0) parameter.SetShapeExponent(d.shape);
    // Adds nothing for rows whose textCount is 0.
    for (int i = 0; i < d.textCount; ++i) parameter.AddDisplayText(i, d.texts[i]);
}

bool FormatKelpaReadout(const KelpaParameterDefinition& definition, double plainValue, char* out, int capacity)
{
    // Returns false without writing for a row with no readout, a null buffer or a capacity below
    // 1.
    if (!definition.readout || !out || capacity < 1) return false;
    if (definition.kind == KelpaParameterDefinition::kDoubleParam) {
        // snprintf cuts a long readout to capacity - 1 characters plus the terminator. For
        // example, Ratio 1.0 prints "Ratio : 1.00".
        std::snprintf(out, capacity, definition.readout, definition.name, plainValue);
    } else {
        // Truncation toward zero; a value outside the int range (or NaN) shows as 0 rather than
        // reaching an undefined conversion.
        const bool fits = plainValue > -2147483649.0 && plainValue < 2147483648.0;
        // For example, Frequency 440.7 prints "Frequency : 440".
        std::snprintf(out, capacity, definition.readout, definition.name, fits ? static_cast<int>(plainValue) : 0);
    }
    // Returns true even when snprintf cut the text short.
    return true;
}
