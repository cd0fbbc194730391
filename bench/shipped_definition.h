#pragma once
// The shipped definition of configuration version 84 with its log map and element kinds, as
// a start loads it, from KESTREL_BIN_DIR (default build/release/bin). Silent prompts and trace.
#include "support/shipped_definition.h"

#include <cstdlib>
#include <string>

inline std::string shippedFolder()
{
    const char* dir = std::getenv("KESTREL_BIN_DIR");
    return std::string(dir ? dir : "build/release/bin") + "/Xml/KestrelDesk/";
}

// False when the files are missing or refused.
inline bool loadShippedDefinition() { return loadShippedDefinitionFrom(shippedFolder()); }
