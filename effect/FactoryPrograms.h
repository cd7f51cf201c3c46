#pragma once

// The eleven programs that ship inside the plug-in, in slot order 0 … 10. Each text is the
// standard base64 form (with "=" padding) of one complete 2368-byte state record; the plug-in's
// constructor hands them to AddPresetFromBase64. The texts are generated from the tables in
// effect/programs/ by tools/make_factory_programs.py.
struct FactoryProgram
{
    const char* name;     // shown by hosts as it stands, trailing space included
    const char* base64;   // 3160 characters
};

constexpr int kFactoryProgramCount = 11;

extern const FactoryProgram kFactoryPrograms[kFactoryProgramCount];
