#pragma once

#include "framework/vst2/VstInterface.h"

#include <string>

// What reached a host of gestures, in order, from a record of its calls (any container of items
// with `opcode` and `index`): "B3" for audioMasterBeginEdit of parameter 3, "A3" for an automated
// value, "E3" for audioMasterEndEdit, separated by spaces.
template <typename Calls>
std::string HostGestureLog(const Calls& calls)
{
    std::string log;
    for (const auto& call : calls) {
        const char* kind = call.opcode == audioMasterBeginEdit ? "B"
                           : call.opcode == audioMasterAutomate ? "A"
                           : call.opcode == audioMasterEndEdit  ? "E"
                                                                : nullptr;
        if (!kind) continue;
        if (!log.empty()) log += ' ';
        log += kind + std::to_string(call.index);
    }
    return log;
}
