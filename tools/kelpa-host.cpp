// kelpa-host: an offline VST2 host. Loads a plug-in, prints what it is, and renders WAV files
// through it with a chosen program, parameter values, state chunk, MIDI and process path; on
// Windows it also takes screenshots of the plug-in's editor.

#include "tools/HostCommand.h"

int main(int argc, char** argv)
{
    return RunHostCommand(argc, argv, stdout, stderr);
}
