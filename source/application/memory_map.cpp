#include "application/memory_map.h"

eMemoryMap g_memoryMap;

// Projects open once the configuration model is built.
bool eMemoryMap::openProject(const wxString&, int) { return false; }
