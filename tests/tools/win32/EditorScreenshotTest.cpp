// The editor screenshot under Windows (wine with an X display), against stand-in plug-ins whose
// editor the test knows: one without an editor, one that refuses to open it, one that draws.

#include "tools/EditorScreenshot.h"
#include "tools/OfflineHost.h"

#include "tools/TestFileBytes.h"
#include "raster/DecodePngMemory.h"
#include "raster/RasterBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

TEST(EditorScreenshot, PluginsWithoutAWorkingEditorGetNoFileAndAReason)
{
    struct Case { const char* plugin; const char* error; };
    const Case cases[] = {{FAKE_NO_EDITOR_PATH, "the plug-in has no editor (flag 0x01 clear): no screenshot"},
                          {FAKE_REFUSING_EDITOR_PATH, "the plug-in did not open its editor (effEditOpen answered 0)"}};
    const std::string png = std::string(testing::TempDir()) + "no-editor.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        std::remove(png.c_str());
        OfflineHost host;
        std::string error;
        ASSERT_TRUE(host.Open(c.plugin, 44100.0, 512, &error)) << error;
        EXPECT_FALSE(SaveEditorScreenshot(host, png, 100, &error));
        EXPECT_EQ(c.error, error);
        EXPECT_TRUE(ReadFileBytes(png).empty());
    }
}

// The stand-in paints its quadrants only after its timer fired: the picture proves that the
// messages were pumped and the window's own pixels copied, at the editor's size.
TEST(EditorScreenshot, CapturesWhatTheEditorDrewAtItsSize)
{
    const std::string png = std::string(testing::TempDir()) + "fake-editor.png";
    std::remove(png.c_str());
    OfflineHost host;
    std::string error;
    ASSERT_TRUE(host.Open(FAKE_DRAWING_EDITOR_PATH, 44100.0, 512, &error)) << error;
    ASSERT_TRUE(SaveEditorScreenshot(host, png, 300, &error)) << error;
    const std::vector<unsigned char> bytes = ReadFileBytes(png);
    std::unique_ptr<RasterBitmap> shot(DecodePngMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    ASSERT_NE(nullptr, shot);
    ASSERT_EQ(64, shot->Width());
    ASSERT_EQ(48, shot->Height());
    struct Probe { int x, y; uint32_t pixel; };   // 0xAARRGGBB
    const Probe probes[] = {{0, 0, 0xFF000000u}, {1, 0, 0xFFFF0000u}, {31, 23, 0xFFFF0000u}, {32, 0, 0xFF00FF00u},
                            {63, 23, 0xFF00FF00u}, {0, 24, 0xFF0000FFu}, {31, 47, 0xFF0000FFu},
                            {32, 24, 0xFFFFFFFFu}, {63, 47, 0xFFFFFFFFu}};
    for (const Probe& p : probes) EXPECT_EQ(p.pixel, shot->Row(p.y)[p.x]) << p.x << ", " << p.y;
}
