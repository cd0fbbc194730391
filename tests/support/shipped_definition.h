#pragma once
// The shipped definition of configuration version 84 with its log map and element kinds, laid
// out and imaged as a start does, from a folder holding "project/" and "log/" (the build's
// Xml/KestrelDesk/). Silent prompts and trace: for code that runs without anyone to answer.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <string>

// False when the files are missing or refused.
inline bool loadShippedDefinitionFrom(const std::string& folder)
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    setTraceMuted(true);
    installPrompt(&prompt);
    eMemoryMap& m = g_memoryMap;
    const wxString dir = wxString::FromUTF8(folder);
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
