/*
 * When _WIN32 is not defined, asking for a platform editor always yields null.
 */
#include "editor/IGraphicsPlatform.h"

#ifndef _WIN32
IGraphicsCore* NewPlatformGraphics(IEffectBase*, int, int, int)
{
    return nullptr;
}
#endif
