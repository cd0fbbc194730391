#include "application/memory_map.h"

eMemoryMap theMemoryMap;

// Projects open once the configuration model is built.
bool eMemoryMap::openProject(const wxString&, int) { return false; }
