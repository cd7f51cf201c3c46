#pragma once

#include "editor/IGraphicsCore.h"

// A graphics context without a window: it draws into its surface and presents nothing, shows no
// menus or dialogs and loads no resources of its own. Renders an editor off-screen (pictures of
// it, benchmarks) and is the base of the tests' recording context; a subclass supplies images
// by overriding LoadBitmapResource. Editor thread, like every graphics context.
class IGraphicsOffscreen : public IGraphicsCore
{
public:
    using IGraphicsCore::IGraphicsCore;

    bool PresentRect(const IBounds&) override { return true; }
    void CancelTextEntry() override {}
    IPopupMenu* ShowPopupMenu(IPopupMenu*, const IBounds&) override { return nullptr; }
    void ShowTextEntry(IControl*, const ITextStyle&, const IBounds&, const char*, int) override {}
    void HostPath(TextBuffer*) override {}
    void PluginPath(TextBuffer*) override {}
    void ChooseFile(TextBuffer*, int, TextBuffer*, const char*) override {}
    bool ChooseColour(IRgba*, const char*) override { return false; }
    bool OpenLink(const char*, const char*, const char*, const char*) override { return false; }
    // "Opening" marks everything dirty, as a real window does; the handle is this object.
    void* OpenWindow(void*) override;
    void CloseWindow() override { open = false; }
    void* GetWindowHandle() override { return open ? this : nullptr; }
    RasterBitmap* LoadBitmapResource(int, const char*) override { return nullptr; }

    // Draws every control into the surface (made first if needed), as a window's first paint.
    void RenderAll();

private:
    bool open = false;
};
