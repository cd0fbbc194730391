#pragma once
// The shipped definition of configuration version 84 with its log map and element kinds, as
// a start loads it, from KESTREL_BIN_DIR (default build/release/bin). Silent prompts and trace.
#include "application/configtreestructure/config_tree_structure.h"
#include "application/logmap/log_map.h"
#include "application/memorymap/memory_map.h"
#include "application/projectitems/adapter_manager.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <cstdlib>
#include <string>

inline std::string shippedFolder()
{
    const char* dir = std::getenv("KESTREL_BIN_DIR");
    return std::string(dir ? dir : "build/release/bin") + "/Xml/KestrelDesk/";
}

// False when the files are missing or refused.
inline bool loadShippedDefinition()
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    setTraceMuted(true);
    installPrompt(&prompt);
    eMemoryMap& m = g_memoryMap;
    const wxString dir = wxString::FromUTF8(shippedFolder());
    m.resetDefinitions(84);
    if (!m.parseXMLFile(dir + "project/project0_084.xml", 84) ||
        !g_configTree.parseXMLFile(dir + "project/project0_084.xml") || !m.layoutVariables(nullptr) ||
        !g_logMap.parseXMLFile(dir + "log/log0_084.xml"))
        return false;
    m.resolveChannelDefaults();
    g_adapterManager.createAdapters();
    if (!m.buildDefaultImage(false))
        return false;
    m.computeLayoutCrc();
    m.resolveProjectNameVariable();
    return true;
}
