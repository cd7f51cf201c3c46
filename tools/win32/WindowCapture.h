#pragma once

#include <cstdint>
#include <vector>

// Copies width × height pixels of a window's client area, as they are on screen, into `pixels`
// (bytes B, G, R and one that means nothing; row 0 first) with BitBlt from the window's device context. PrintWindow would ask
// the window to paint itself instead, which under wine gives black for a window that paints only
// on WM_PAINT. window: an HWND. false when nothing could be copied.
bool CaptureClientArea(void* window, int width, int height, std::vector<uint32_t>* pixels);
