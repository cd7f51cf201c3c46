// The editor screenshot where the build has no window system to open an editor in: the Linux
// plug-in announces no editor, and this host opens none.

#include "tools/EditorScreenshot.h"

bool SaveEditorScreenshot(OfflineHost&, const std::string&, int, std::string* error)
{
    *error = "--editor-screenshot needs the Windows build";
    return false;
}
