#pragma once
// The shipped definitions of configuration version 84 loaded as the full front end loads
// them, from KESTREL_BIN_DIR (else build/release/bin); false when a file is missing or broken.
#include "application/configtreestructure/config_tree_structure.h"
#include "application/logmap/log_map.h"
#include "application/memorymap/memory_map.h"
#include "application/projectitems/adapter_manager.h"

#include <cstdlib>
#include <string>

inline std::string shippedDefinitionFolder()
{
    const char* dir = std::getenv("KESTREL_BIN_DIR");
    return std::string(dir ? dir : "build/release/bin") + "/Xml/KestrelDesk/";
}

inline bool loadShippedDefinition()
{
    eMemoryMap& m = g_memoryMap;
    const wxString dir = wxString::FromUTF8(shippedDefinitionFolder());
    m.resetDefinitions(84);
    if (!m.parseXMLFile(dir + "project/project0_084.xml", 84) ||
        !g_configTree.parseXMLFile(dir + "project/project0_084.xml") || !m.layoutVariables(nullptr) ||
        !g_logMap.parseXMLFile(dir + "log/log0_084.xml"))
        return false;
    m.resolveChannelDefaults();
    g_adapterManager.createAdapters();
    return m.buildDefaultImage(false);
}
