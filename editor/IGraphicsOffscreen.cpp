/*
 * Opens a windowless context by marking every control dirty, and paints the whole area into a
 * surface that is created on first use.
 */
#include "editor/IGraphicsOffscreen.h"

void* IGraphicsOffscreen::OpenWindow(void*)
{
    open = true;
    MarkAllDirty();
    return this;
}

void IGraphicsOffscreen::RenderAll()
{
    if (!Surface()) CreateSurfaces();
    Redraw(IBounds(0, 0, Width(), Height()));
}
