#pragma once

// The editor as the plug-in base and the host adapters see it: the calls they make on an attached
// editor, and nothing of how it draws. The editor framework's graphics context implements it. The
// plug-in owns the editor once attached and deletes it through this class.
class IEffectEditor
{
public:
    virtual ~IEffectEditor() {}

    // Hands a parameter's value to the controls bound to it; normalized false: a plain value.
    // Any thread: it only stores values and raises redraw flags that the editor's timer reads.
    virtual void UpdateControlsForParameter(int index, double value, bool normalized) = 0;
    // Creates the drawing surface; called when the plug-in attaches the editor.
    virtual void CreateSurfaces() = 0;
    // Opens the editor window inside the host's window; returns its handle, or null.
    virtual void* OpenWindow(void* parent) = 0;
    virtual void CloseWindow() = 0;
    virtual int Width() const = 0;    // pixels
    virtual int Height() const = 0;   // pixels
};
