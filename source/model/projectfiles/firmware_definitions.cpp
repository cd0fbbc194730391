// Everything the full front end knows of one firmware configuration version: the two
// definition files, the default project of the customer solution, and the image part files.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/variable_rows.h"
#include "model/projectfiles/project_xml_document.h"
#include "foundation/build_settings.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
using namespace imageLayout;

wxString definitionPath(const wxString& folder, const char* kind, const wxString& name)
{
    return folder + "/Xml/KestrelDesk/" + kind + "/" + name;
}

const wxString downloadHint = "You can download the latest software from ";

// The six parts of an image block: name, start, saved length, largest length read.
struct ePart {
    const char* name;
    uint32_t start;
    uint32_t saved;
    uint32_t largest;
};

std::vector<ePart> imageParts(const eMemoryMap& map, const eConfigImage& image)
{
    return {
        {"variables.bin", variablesOffset, map.variableQuota, map.variableQuota},
        {"tables.bin", tablesOffset, image.tablesSize(), map.tablesQuota},
        {"channelsFreq.bin", channelRatesOffset, 4096, 4096},
        {"groupFreq.bin", groupRatesOffset, 128, 128},
        {"names.bin", namesOffset, image.namesSize(), map.namesQuota},
        {"textures.bin", texturesOffset, image.textureBankSize, 263168},
    };
}

// No part reaches past its block or the image.
uint32_t partRoom(const ePart& part)
{
    const uint32_t area[] = {variablesSize, tablesSize, 4096, 128, namesSize, texturesSize};
    static const uint32_t starts[] = {variablesOffset, tablesOffset, channelRatesOffset,
                                      groupRatesOffset, namesOffset, texturesOffset};
    for (size_t i = 0; i < 6; i++)
        if (starts[i] == part.start)
            return area[i];
    return 0;
}
} // namespace

void eMemoryMap::loadFirmwareDefinitions(const eArray<wxString>& searchFolders, uint16_t version)
{
    const wxString projectName = wxString::Format("project0_%03d.xml", int(version));
    const wxString logName = wxString::Format("log0_%03d.xml", int(version));
    if (version > clientVersion)
        fatalConfigurationError(wxString::Format("Newer KestrelDesk software is required\n\nConnection to this "
                                                 "device requires KestrelDesk version %d.0 or later.\n",
                                                 int(version)) +
                                downloadHint + makerWebAddress);
    wxString projectFile, logFile;
    for (const wxString& folder : searchFolders) {
        const wxString p = definitionPath(folder, "project", projectName);
        const wxString l = definitionPath(folder, "log", logName);
        if (wxFileName::FileExists(p) && wxFileName::FileExists(l)) {
            projectFile = p;
            logFile = l;
            break;
        }
    }
    if (projectFile.empty())
        fatalConfigurationError(wxString::Format("Missing firmware configuration file for version %i.x.\nPlease "
                                                 "reinstall KestrelDesk software.\n",
                                                 int(version)) +
                                downloadHint + makerWebAddress);
    const wxString corrupted = wxString::Format("Corrupted firmware configuration file for version %i.x.\nPlease "
                                                "reinstall KestrelDesk software.\n",
                                                int(version)) +
                               downloadHint + makerWebAddress;
    if (!parseXMLFile(projectFile, version) || !g_configTree.parseXMLFile(projectFile))
        fatalConfigurationError(corrupted);
    // A definition whose variables or tables cannot be placed cannot run a device either.
    wxString layoutError;
    if (!layoutVariables(&layoutError)) {
        tracePrintf("loadFirmwareDefinitions: %s\n", static_cast<const char*>(layoutError.utf8_str()));
        fatalConfigurationError(corrupted);
    }
    // The device keeps only its quota of the variables: more would be cut on upload.
    if (variablesUsed > variableQuota) {
        tracePrintf("loadFirmwareDefinitions: the variables need %u bytes, more than the quota of %u\n",
                    unsigned(variablesUsed), unsigned(variableQuota));
        fatalConfigurationError(corrupted);
    }
    loadCameraTemperatureLimits(*this);
    if (!g_logMap.parseXMLFile(logFile))
        fatalConfigurationError(corrupted);
    resolveChannelDefaults();
    g_adapterManager.createAdapters();
    if (!buildDefaultImage(false))
        fatalConfigurationError(corrupted);
    computeLayoutCrc();
    resolveProjectNameVariable();
}

void eMemoryMap::loadDefaultProject(const wxString& path)
{
    eProjectXmlDocument document;
    bool ok = loadProjectFile(document, path) && applyProjectDocument(document, false);
    if (ok) {
        auto kept = std::make_shared<eProjectXmlDocument>();
        ok = kept->snapshotVariables(document);
        if (ok)
            keptVariables = kept;
    }
    if (!ok)
        showFatalError("Not able to load default project.");
    std::memcpy(referenceImage.bytes, workingImage.bytes, imageSize);
    referenceImage.textureBankSize = workingImage.textureBankSize;
    referenceImage.conversionPending = workingImage.conversionPending;
    clearProjectPath();
}

void eMemoryMap::saveImageParts(const eConfigImage& image, const wxString& pathPrefix)
{
    // The dump never carries the project password.
    auto copy = std::make_unique<eConfigImage>(image);
    if (const eMemoryMapVarEntry* password = getVar("general", "passwordStr")) {
        const int64_t at = password->offset;
        const int64_t size = password->getSize();
        if (at >= 0 && size > 0 && at + size <= int64_t(variablesSize))
            std::fill(copy->bytes + at, copy->bytes + at + size, uint8_t(0));
    }
    for (const ePart& part : imageParts(*this, *copy)) {
        const uint32_t length = std::min(part.saved, partRoom(part));
        saveWholeFile(pathPrefix + part.name, copy->bytes + part.start, length, theMainFrame);
    }
}

void eMemoryMap::loadImageParts(eConfigImage& image, const wxString& pathPrefix)
{
    for (const ePart& part : imageParts(*this, image)) {
        const uint32_t largest = std::min(part.largest, partRoom(part));
        readWholeFileW(pathPrefix + part.name, image.bytes + part.start, largest, theMainFrame);
    }
}
