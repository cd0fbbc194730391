#pragma once
// The device configuration model of the full front end.
#include <wx/string.h>

class eMemoryMap {
public:
    // Loads a project file and applies it to the working image; true on success.
    bool openProject(const wxString& path, int flag);
};

extern eMemoryMap g_memoryMap;
