#pragma once

#include "EditorImage.h"
#include "effect/Kelpa.h"

// The same build's editor without a window: a Kelpa compiled into the test program (its images
// come from the program's own resources, the same PNGs the plug-in library carries), brought to a
// loaded plug-in's state through the host interface and drawn whole by one Redraw into its
// surface. What Kelpa.dll's window shows after its timer has drawn must equal this pixel for
// pixel. Test thread only.
class OffscreenKelpa
{
public:
    OffscreenKelpa() : kelpa(nullptr) {}

    // Takes the plug-in's current program (number and name) and that program's state, as a host
    // copies a plug-in: effSetProgram, effSetProgramName, effSetChunk with the plug-in's
    // effGetChunk. A state load leaves the readout at the last parameter it notifies;
    // readoutParameter >= 0 writes that parameter's readout afterwards, as a change of it does.
    void Match(VstEffectRecord* plugin, int readoutParameter = -1);
    // The whole surface drawn at once; empty when this platform gave no editor.
    EditorImage Render();

    Kelpa& Effect() { return kelpa; }

private:
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr);

    Kelpa kelpa;
};

// An image frame of the editor's artwork as the editor must show it at `at` (one frame's size):
// the background's pixels there with frame `frame` (1 … frames, from the top) of resource
// `imageId` composed over them. Decoded from this program's resources; empty if one is missing.
EditorImage ComposedFrame(int imageId, int frames, int frame, const IBounds& at);
