#pragma once

#include "framework/GrowBuffer.h"

#include <cstdint>

// One automatable parameter: a plain value in its own units (ms, Hz, an index) with its range,
// step, shape and texts, and the two-way mapping to the normalized 0 … 1 that hosts and controls
// speak. Owned by the plug-in base's parameter list, never copied. Defined once after the base
// creates the blank list; read and set afterwards under the plug-in's lock from any host thread.
// Allocates only in AddDisplayText (the display-text table).
class IParameter
{
public:
    enum Kind { kUndefined = 0, kBool = 1, kInt = 2, kEnum = 3, kDouble = 4 };

    // A word shown instead of a number for one integer value; the table holds them back to back.
    struct DisplayTextEntry
    {
        int32_t value;
        char text[32];   // zero-terminated, at most 31 characters
    };

    IParameter();
    IParameter(const IParameter&) = delete;
    IParameter& operator=(const IParameter&) = delete;

    // Keeps a kind set earlier (DefineInt and DefineBool set theirs first); max is raised to
    // min + step when it is below that. The value is taken as the default, neither clamped nor rounded.
    void DefineDouble(const char* name, double defaultValue, double min, double max, double step,
                      const char* label = "");
    void DefineInt(const char* name, int defaultValue, int min, int max, const char* label = "");
    // Range 0 … 1, step 1, display texts 0 "off" and 1 "on".
    void DefineBool(const char* name, bool defaultValue);
    // Exponent of the normalized mapping; exactly 0 is ignored.
    void SetShapeExponent(double shape);
    // Appends; a second text for the same value is never found by the look-ups (first match wins).
    void AddDisplayText(int value, const char* text);

    // value = min + x^shape · (max − min), rounded half up to the step (not for kDouble), clamped
    // above to max. There is no lower clamp on purpose: x in 0 … 1 cannot go below min.
    void SetFromNormalized(double x);
    // Clamps plain into [min, max] (NaN counts as min), then ((plain − min) / (max − min))^(1/shape).
    double ToNormalized(double plain) const;
    double CurrentNormalized() const { return ToNormalized(value); }
    // Stores a plain value clamped to [min, max] (NaN gives min), without rounding to the step:
    // the path of state records and host texts.
    void SetClamped(double plain);
    // Stores a plain value as it is.
    void SetValue(double plain) { value = plain; }

    int Kind() const { return kind; }
    double Value() const { return value; }
    double Min() const { return min; }
    double Max() const { return max; }
    double Step() const { return step; }
    double Shape() const { return shape; }
    double Default() const { return defaultValue; }
    int DisplayPrecision() const { return displayPrecision; }   // decimals shown, 0 … 6
    const char* Name() const { return name; }
    const char* Label() const { return label; }

    int DisplayTextCount() const;
    // The text of the first entry for value, or "".
    const char* DisplayTextFor(int value) const;
    // Entry by table position (insertion order); null outside the table. value may be null.
    const char* DisplayTextAt(int index, int* value) const;
    // First entry whose text equals text byte for byte; false leaves *value unchanged.
    bool ValueForDisplayText(const char* text, int* value) const;

    // Writes the host's text for a value: a display text when useDisplayTexts and one exists for
    // the value truncated toward zero, else "%d" of the truncated value (precision 0) or the value
    // with DisplayPrecision() decimals. out must hold 32 bytes; the text is cut to 31 characters.
    void FormatForHost(double value, bool isNormalized, char* out, bool useDisplayTexts) const;

private:
    const DisplayTextEntry* Entries() const;

    int kind = kUndefined;
    double value = 0.0;
    double min = 0.0;
    double max = 1.0;
    double step = 1.0;
    double shape = 1.0;
    double defaultValue = 0.0;
    int displayPrecision = 0;
    char name[32] = {};
    char label[32] = {};
    GrowBuffer displayTexts;   // DisplayTextEntry records, granularity 4096
};
