#include "framework/IParameter.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// x raised to the shape. The shapes in use (whole powers and square roots) are computed with plain
// multiplications and square roots: those are exact IEEE operations, so a normalized value maps to
// the same plain value on every platform, where C runtimes' pow differ in the last bit.
double ShapedPower(double x, double shape)
{
    if (shape == 1.0) return x;
    if (shape == 2.0) return x * x;
    if (shape == 3.0) return x * x * x;
    if (shape == 4.0) return (x * x) * (x * x);
    if (shape == 0.5) return std::sqrt(x);
    if (shape == 0.25) return std::sqrt(std::sqrt(x));
    return std::pow(x, shape);
}


constexpr int kTextCapacity = 32;   // bytes of name, label and display texts, with the terminator
constexpr int kEntrySize = static_cast<int>(sizeof(IParameter::DisplayTextEntry));
static_assert(sizeof(IParameter::DisplayTextEntry) == 36, "display-text entries are packed: int32 + 32 bytes");

// Copies at most 31 bytes and the terminator.
void CopyText(char* out, const char* text)
{
    int n = 0;
    if (text) {
        while (n < kTextCapacity - 1 && text[n]) ++n;
        std::memmove(out, text, static_cast<size_t>(n));
    }
    out[n] = '\0';
}

// Truncation toward zero that stays defined for NaN and values beyond int.
int TruncateToInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// Fixed-point text with `decimals` places, the same on every C runtime: mingw's own printf is
// asked for explicitly because the system one rounds differently (0.125 to two places: 0.13
// there, 0.12 here and in glibc, which round the exact binary value half to even).
void FormatFixed(char* out, int capacity, double v, int decimals)
{
    if (std::isnan(v)) {
        std::snprintf(out, capacity, "nan");
        return;
    }
    if (std::isinf(v)) {
        std::snprintf(out, capacity, v < 0 ? "-inf" : "inf");
        return;
    }
#ifdef __MINGW32__
    __mingw_snprintf(out, capacity, "%.*f", decimals, v);
#else
    std::snprintf(out, capacity, "%.*f", decimals, v);
#endif
}

} // namespace

IParameter::IParameter() : displayTexts(4096)
{
}

void IParameter::DefineDouble(const char* name, double defaultValue, double min, double max, double step,
                              const char* label)
{
    if (kind == kUndefined) kind = kDouble;
    CopyText(this->name, name);
    CopyText(this->label, label);
    this->min = min;
    value = defaultValue;
    this->defaultValue = defaultValue;
    this->step = step;
    this->max = max >= min + step ? max : min + step;
    // Decimals of the step in double arithmetic: 0.001 gives 3, 0.05 gives 2, 1e-7 stops at 6.
    displayPrecision = 0;
    for (double c = step; displayPrecision < 6 && c != std::floor(c); c *= 10.0) ++displayPrecision;
}

void IParameter::DefineInt(const char* name, int defaultValue, int min, int max, const char* label)
{
    if (kind == kUndefined) kind = kInt;
    DefineDouble(name, defaultValue, min, max, 1.0, label);
}

void IParameter::DefineBool(const char* name, bool defaultValue)
{
    if (kind == kUndefined) kind = kBool;
    DefineDouble(name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, "");
    AddDisplayText(0, "off");
    AddDisplayText(1, "on");
}

void IParameter::SetShapeExponent(double shape)
{
    if (shape != 0.0) this->shape = shape;
}

void IParameter::AddDisplayText(int value, const char* text)
{
    const int count = DisplayTextCount();
    if (!displayTexts.Resize((count + 1) * kEntrySize)) return;
    DisplayTextEntry* entry = static_cast<DisplayTextEntry*>(displayTexts.Data()) + count;
    entry->value = value;
    CopyText(entry->text, text);
}

void IParameter::SetFromNormalized(double x)
{
    double v = min + ShapedPower(x, shape) * (max - min);
    if (kind != kDouble) v = step * std::floor(v / step + 0.5);   // half up, multiples counted from 0
    if (v >= max) v = max;
    // A NaN request (or a negative one under a fractional shape) would reach the engine as NaN.
    if (std::isnan(v)) return;
    value = v;
}

double IParameter::ToNormalized(double plain) const
{
    if (!(plain >= min)) plain = min;   // also NaN
    if (plain > max) plain = max;
    if (!(max > min)) return 0.0;       // a zero-width range (kDouble with step 0)
    return ShapedPower((plain - min) / (max - min), 1.0 / shape);
}

void IParameter::SetClamped(double plain)
{
    if (!(plain >= min)) plain = min;
    if (plain > max) plain = max;
    value = plain;
}

int IParameter::DisplayTextCount() const
{
    return displayTexts.Size() / kEntrySize;
}

const char* IParameter::DisplayTextFor(int value) const
{
    const DisplayTextEntry* entries = Entries();
    for (int i = 0, n = DisplayTextCount(); i < n; ++i) {
        if (entries[i].value == value) return entries[i].text;
    }
    return "";
}

const char* IParameter::DisplayTextAt(int index, int* value) const
{
    if (index < 0 || index >= DisplayTextCount()) return nullptr;
    if (value) *value = Entries()[index].value;
    return Entries()[index].text;
}

bool IParameter::ValueForDisplayText(const char* text, int* value) const
{
    if (!text) return false;
    const DisplayTextEntry* entries = Entries();
    for (int i = 0, n = DisplayTextCount(); i < n; ++i) {
        if (std::strcmp(entries[i].text, text) == 0) {
            if (value) *value = entries[i].value;
            return true;
        }
    }
    return false;
}

void IParameter::FormatForHost(double value, bool isNormalized, char* out, bool useDisplayTexts) const
{
    if (!out) return;
    if (isNormalized) value = min + ShapedPower(value, shape) * (max - min);   // no rounding, no clamp
    if (useDisplayTexts && DisplayTextCount() > 0) {
        const char* text = DisplayTextFor(TruncateToInt(value));
        if (text[0]) {
            CopyText(out, text);
            return;
        }
    }
    if (displayPrecision == 0) {
        std::snprintf(out, kTextCapacity, "%d", TruncateToInt(value));
        return;
    }
    char text[400];   // room for the widest double with six decimals
    FormatFixed(text, sizeof text, value, displayPrecision);
    CopyText(out, text);
}

const IParameter::DisplayTextEntry* IParameter::Entries() const
{
    return static_cast<const DisplayTextEntry*>(displayTexts.Data());
}
