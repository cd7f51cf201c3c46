#pragma once

class IEffectBase;
class IGraphicsCore;

// The editor of this platform for `plug` (width × height pixels, fps frames per second; <= 0
// gives 25), or null where there is no window system to draw in: the plug-in then has no editor
// and hosts show their own view of its parameters.
IGraphicsCore* NewPlatformGraphics(IEffectBase* plug, int width, int height, int fps);
