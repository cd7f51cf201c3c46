#pragma once

#include "tools/OfflineHost.h"

#include <string>

// The user's --program and --param requests, checked against what the opened plug-in has, then
// applied through the host. A request the plug-in cannot honour gives false and a message in
// `error` that names the problem and what the plug-in has instead; nothing is changed then.
// Single-threaded, like the host.

// Makes program `index` current when the plug-in has it (0 … ProgramCount() - 1).
bool ApplyProgramRequest(OfflineHost& host, long index, std::string* error);

// "KEY=VALUE", split at the first "=", spaces around either part ignored.
// KEY: a parameter index, or a parameter name as effGetParamName gives it, in any case; a name
//      that several parameters share is refused with their indices, so the user can pick one.
// VALUE after an index: a plain number is the normalized value 0 … 1; anything else is read as
//      after a name. After a name: the value in the parameter's own units as the plug-in reads
//      it (effString2Parameter): "2000", "2000 Hz", "Notch". Text the plug-in could only read as
//      0 (Kelpa takes a number's longest prefix) is refused and the old value kept.
// `notice` gets a remark for a value that was accepted but moved, such as one beyond the range
// that the plug-in held at its limit; it is left empty otherwise.
bool ApplyParameterRequest(OfflineHost& host, const std::string& request, std::string* error, std::string* notice);

// The index of the one parameter called `name` (any case, spaces around ignored); -1 with
// `error` set when no parameter or several have that name.
int FindParameterByName(OfflineHost& host, const std::string& name, std::string* error);
