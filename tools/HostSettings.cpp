#include "tools/HostSettings.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The whole text as a whole number; false for anything else, or one beyond the range of long.
bool ReadWholeNumber(const std::string& text, long* value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// A finite decimal number, optionally followed by the parameter's units label ("2000 Hz").
bool ReadNumber(const std::string& text, const std::string& label, double* value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(*value)) return false;
    const std::string rest = Trimmed(end);
    return rest.empty() || (!label.empty() && SameIgnoringCase(rest, Trimmed(label)));
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// "parameter 13 "Cutoff"": how messages name a parameter.
std::string Called(OfflineHost& host, int index)
{
    return "parameter " + std::to_string(index) + " " + Quoted(host.ParameterName(index));
}

std::string IndexRange(int count)
{
    return count == 1 ? "0" : "0 … " + std::to_string(count - 1);
}

bool RefuseIndex(OfflineHost& host, long index, std::string* error)
{
    const int count = host.ParameterCount();
    *error = "no parameter " + std::to_string(index) + ": the plug-in has " +
             (count == 0 ? std::string("no parameters") : "parameters " + IndexRange(count) + "; --info lists them");
    return false;
}

// A number that the plug-in held at a limit reads differently afterwards; the display is rounded
// (to 0.01 at most), so only a larger difference counts.
std::string MovedNotice(OfflineHost& host, int index, double requested)
{
    const float normalized = host.Parameter(index);
    if (normalized != 0.0f && normalized != 1.0f) return "";
    const std::string display = host.ParameterDisplay(index);
    char* end = nullptr;
    const double shown = std::strtod(display.c_str(), &end);
    if (end == display.c_str() || std::fabs(shown - requested) <= 0.01 + 0.005 * std::fabs(requested)) return "";
    return Called(host, index) + ": " + Trimmed(display) + (host.ParameterLabel(index).empty() ? "" : " ") +
           host.ParameterLabel(index) + " is as far as it goes, not the requested value";
}

// Hands `text` to the plug-in in the parameter's units. Text that is not a number must come back
// as the display, or the plug-in took it for a number it is not (0 for none).
bool ApplyInUnits(OfflineHost& host, int index, const std::string& text, std::string* error, std::string* notice)
{
    const std::string label = Trimmed(host.ParameterLabel(index));
    if (text.empty()) return *error = Called(host, index) + " needs a value", false;
    double number = 0.0;
    const bool isNumber = ReadNumber(text, label, &number);
    const float before = host.Parameter(index);
    const std::string displayBefore = Trimmed(host.ParameterDisplay(index));
    if (!host.SetParameterFromText(index, text))
        return *error = Called(host, index) + " has no value " + Quoted(text) + " (it now reads " +
                        Quoted(displayBefore) + "; its values are case-sensitive)",
               false;
    if (isNumber) {
        *notice = MovedNotice(host, index, number);
        return true;
    }
    if (Trimmed(host.ParameterDisplay(index)) == text) return true;
    host.SetParameter(index, before);
    *error = Called(host, index) + " takes a number" + (label.empty() ? "" : " in " + label) + ", not " + Quoted(text);
    return false;
}

// How to write `text` in the parameter's units: by its name when that is unique, else by index
// with the units label; empty when neither says it.
std::string InUnits(OfflineHost& host, int index, const std::string& text)
{
    std::string ignored;
    const std::string name = host.ParameterName(index);
    if (FindParameterByName(host, name, &ignored) == index) return name + "=" + text;
    const std::string label = Trimmed(host.ParameterLabel(index));
    return label.empty() ? "" : std::to_string(index) + "=" + text + " " + label;
}

// A plain number after an index is normalized. Beyond 0 … 1 it is most likely meant in units.
bool ApplyNormalized(OfflineHost& host, int index, double value, const std::string& text, std::string* error)
{
    if (value >= 0.0 && value <= 1.0) {
        host.SetParameter(index, static_cast<float>(value));
        return true;
    }
    const std::string inUnits = InUnits(host, index, text);
    *error = Called(host, index) + " by index takes a normalized value 0 … 1, not " + text +
             (inUnits.empty() ? "" : "; in its units write --param " + Quoted(inUnits));
    return false;
}

}  // namespace

bool ApplyProgramRequest(OfflineHost& host, long index, std::string* error)
{
    const int count = host.ProgramCount();
    if (index < 0 || index >= count) {
        *error = "no program " + std::to_string(index) + ": the plug-in has " +
                 (count == 0 ? std::string("no programs") : "programs " + IndexRange(count) + "; --info lists them");
        return false;
    }
    host.SetProgram(static_cast<int>(index));
    return true;
}

int FindParameterByName(OfflineHost& host, const std::string& name, std::string* error)
{
    const std::string wanted = Trimmed(name);
    std::vector<int> found;
    for (int i = 0; i < host.ParameterCount(); ++i)
        if (SameIgnoringCase(Trimmed(host.ParameterName(i)), wanted)) found.push_back(i);
    if (found.size() == 1) return found[0];
    if (found.empty()) {
        *error = "no parameter is called " + Quoted(wanted) + "; --info lists them";
        return -1;
    }
    std::string indices;
    for (size_t i = 0; i < found.size(); ++i)
        indices += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + std::to_string(found[i]);
    *error = "parameter name " + Quoted(wanted) + " is ambiguous: parameters " + indices +
             " share it; give the index instead (--param " + std::to_string(found[0]) + "=VALUE)";
    return -1;
}

bool ApplyParameterRequest(OfflineHost& host, const std::string& request, std::string* error, std::string* notice)
{
    notice->clear();
    const size_t equals = request.find('=');
    if (equals == std::string::npos)
        return *error = "--param " + Quoted(request) + " needs KEY=VALUE (an index or a name, then a value)", false;
    const std::string key = Trimmed(request.substr(0, equals));
    const std::string value = Trimmed(request.substr(equals + 1));
    long index = -1;
    if (ReadWholeNumber(key, &index)) {
        if (index < 0 || index >= host.ParameterCount()) return RefuseIndex(host, index, error);
        double normalized = 0.0;
        if (ReadNumber(value, "", &normalized))
            return ApplyNormalized(host, static_cast<int>(index), normalized, value, error);
        return ApplyInUnits(host, static_cast<int>(index), value, error, notice);
    }
    const int found = FindParameterByName(host, key, error);
    return found >= 0 && ApplyInUnits(host, found, value, error, notice);
}
