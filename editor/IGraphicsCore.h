#pragma once

// The editor as the plug-in base and the host adapter see it today: the calls they make on an
// attached editor. The plug-in owns the editor once attached and deletes it through this class.
// The full graphics context (controls, surface, redraw, input routing) grows on this slice.
class IGraphicsCore
{
public:
    virtual ~IGraphicsCore() {}

    // Hands a parameter's value to the controls bound to it; normalized false: a plain value.
    virtual void UpdateControlsForParameter(int index, double value, bool normalized) = 0;
    // Creates the drawing surface; called when the plug-in attaches the editor.
    virtual void CreateSurfaces() = 0;
    // Opens the editor window inside the host's window; returns its handle, or null.
    virtual void* OpenWindow(void* parent) = 0;
    virtual void CloseWindow() = 0;
    virtual int Width() const = 0;    // pixels
    virtual int Height() const = 0;   // pixels
};
