#pragma once

#include "tools/PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// The built plug-in library, loaded by path as a host loads it, with a host callback that answers
// like a plain host and counts what the plug-in asks; with `recording` set it also keeps every
// call in order. One harness at a time; further instances of the library share its callback,
// which any thread may call (it takes a lock of its own, as a host's does).
class PluginHarness
{
public:
    PluginHarness()
    {
        current = this;
        std::string error;
        if (library.Open(KELPA_PLUGIN_PATH, &error)) record = library.Entry()(&Callback);
        else ADD_FAILURE() << error;
    }
    ~PluginHarness()
    {
        if (record) Dispatch(effClose);
        current = nullptr;
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
    // Opens the effect and sets rate and block size as hosts do before processing.
    void Start(float sampleRate = 44100.0f, intptr_t blockSize = 512)
    {
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
        Dispatch(effSetBlockSize, 0, blockSize);
        Dispatch(effMainsChanged, 0, 1);
    }
    std::string Text(int32_t opcode, int32_t index = 0)
    {
        char buffer[512] = {};
        Dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    // Another instance of the same library, answered by this harness's callback; the caller ends
    // it with effClose before the harness goes.
    VstEffectRecord* NewInstance() { return library.Entry() ? library.Entry()(&Callback) : nullptr; }
    int ParameterIndex(const char* name)
    {
        for (int i = 0; i < record->numParams; ++i)
            if (Text(effGetParamName, i) == name) return i;
        return -1;
    }

    VstEffectRecord* record = nullptr;
    int hostEvents = 0;      // events the plug-in handed back
    int automations = 0;     // audioMasterAutomate calls

    struct HostCall
    {
        int32_t opcode;
        int32_t index;
        float opt;
    };
    bool recording = false;
    std::vector<HostCall> calls;   // while recording: every call but audioMasterVersion, in order
                                   // (read them when no other thread runs the plug-in)

private:
    static intptr_t Callback(VstEffectRecord*, int32_t opcode, int32_t index, intptr_t, void* ptr, float opt)
    {
        PluginHarness* host = current;
        if (!host) return opcode == audioMasterVersion ? 2400 : 0;
        std::lock_guard<std::mutex> guard(host->callLock);
        if (host->recording && opcode != audioMasterVersion) host->calls.push_back({opcode, index, opt});
        switch (opcode) {
        case audioMasterVersion: return 2400;
        case audioMasterAutomate: ++host->automations; return 0;
        case audioMasterProcessEvents:
            if (ptr) host->hostEvents += static_cast<const VstEventList*>(ptr)->numEvents;
            return 1;
        case audioMasterGetProductString:
            if (ptr) std::strcpy(static_cast<char*>(ptr), "Plugin Test Host");
            return 1;
        case audioMasterGetVendorVersion: return 10000;
        default: return 0;
        }
    }

    PluginLibrary library;
    std::mutex callLock;   // the callback's counters and record
    static inline PluginHarness* current = nullptr;
};

// Stereo host buffers: noise in, outputs pre-filled.
template <typename T>
struct StereoBlock
{
    StereoBlock(int frames, T fill, unsigned seed) : in(2, std::vector<T>(frames)), out(2, std::vector<T>(frames, fill))
    {
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < frames; ++i) {
                seed = seed * 1664525u + 1013904223u;
                in[c][i] = static_cast<T>(static_cast<int>(seed >> 8) / 8388608.0 - 1.0) * T(0.5);
            }
        }
        for (int c = 0; c < 2; ++c) {
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    std::vector<std::vector<T>> in, out;
    T* inputs[2];
    T* outputs[2];
};
