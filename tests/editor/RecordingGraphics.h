#pragma once

#include "editor/IGraphicsOffscreen.h"
#include "editor/IPopupMenu.h"
#include "raster/RasterMemBitmap.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Image resources the editor tests load: a knob strip of 60 frames of 60 × 60, a three-frame
// switch and a two-frame button; kMissing is never there.
enum TestImage { kKnob60 = 901, kSwitch3 = 902, kButton2 = 903, kMissing = 999 };

// A graphics context whose platform slots record what the core asks of them. Images come from a
// table of sizes the test sets (each load makes a fresh heap bitmap filled with one colour per
// frame, so that a drawn frame can be told by its pixels); popup menus answer with the item
// index the test queued (-1: dismissed).
class RecordingGraphics : public IGraphicsOffscreen
{
public:
    RecordingGraphics(IEffectBase* plug, int width = 200, int height = 100, int fps = 25)
        : IGraphicsOffscreen(plug, width, height, fps)
    {
    }

    struct ImageSize
    {
        int width, height, frames;
    };

    // Frame f (1 … frames) of a loaded image is filled with FrameColour(f).
    static uint32_t FrameColour(int frame) { return 0xFF000000u | static_cast<uint32_t>(frame * 0x010203); }

    bool PresentRect(const IBounds& rect) override
    {
        presented.push_back(rect);
        return true;
    }
    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IBounds& rect) override
    {
        ClearCapture();   // the platform menu takes the button's release
        menuRects.push_back(rect);
        shownMenus.push_back(Snapshot(menu));
        const int answer = menuAnswers.empty() ? -1 : menuAnswers.front();
        if (!menuAnswers.empty()) menuAnswers.erase(menuAnswers.begin());
        if (!menu || answer < 0) return nullptr;
        menu->SetChosenIndex(answer);
        return menu;
    }
    RasterBitmap* LoadBitmapResource(int resourceId, const char*) override
    {
        ++loads[resourceId];
        auto found = images.find(resourceId);
        if (found == images.end()) return nullptr;
        const ImageSize& size = found->second;
        RasterMemBitmap* bitmap = new RasterMemBitmap(size.width, size.height);
        for (int y = 0; y < size.height; ++y) {
            const int frame = y * size.frames / size.height + 1;
            for (int x = 0; x < size.width; ++x) bitmap->Row(y)[x] = FrameColour(frame);
        }
        return bitmap;
    }

    // Menus as shown: each item's label and flags.
    using MenuSnapshot = std::vector<std::pair<std::string, int>>;
    static MenuSnapshot Snapshot(const IPopupMenu* menu)
    {
        MenuSnapshot items;
        for (int i = 0; menu && i < menu->ItemCount(); ++i) {
            char label[64];
            menu->ItemLabel(i, label, sizeof label);
            items.push_back({label, menu->GetItem(i)->Flags()});
        }
        return items;
    }

    std::map<int, ImageSize> images;   // resource id → size
    std::map<int, int> loads;          // resource id → calls
    std::vector<IBounds> presented;
    std::vector<IBounds> menuRects;
    std::vector<MenuSnapshot> shownMenus;
    std::vector<int> menuAnswers;
};
