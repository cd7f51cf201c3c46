/*
 * Makes each editor a native child window on Windows; a failed allocation returns null.
 */
#include "editor/IGraphicsPlatform.h"

#include "editor/win32/IGraphicsWindow.h"

#include <new>

IGraphicsCore* NewPlatformGraphics(IEffectBase* plug, int width, int height, int fps)
{
    return new (std::nothrow) IGraphicsWindow(plug, width, height, fps);
}
