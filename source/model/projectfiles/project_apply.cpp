// Applying a loaded project document to the working image: capacity check, defaults,
// migration, the four parts, the firmware check, textures and the project name.
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/projectfiles/migration_chain.h"
#include "model/projectfiles/project_xml_document.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/operation_tables.h"
#include "core/communication.h"
#include "foundation/build_settings.h"
#include "foundation/ui_utilities.h"
#include "foundation/xml_helpers.h"

#include <wx/filename.h>
#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <algorithm>

bool eMemoryMap::applyProjectDocument(eProjectXmlDocument& document, bool quiet)
{
    // 1. The customer solution keeps the default project's variables.
    if (isCustomSolutionBuild() && !supervisorMode && keptVariables)
        keptVariables->restoreVariables(document);
    // 2-3.
    wxXmlNode* root = document.GetRoot();
    wxXmlNode* variablesNode = findXmlChild(root, "variables");
    wxXmlNode* tablesNode = findXmlChild(root, "tables");
    wxXmlNode* channelsNode = findXmlChild(root, "loggedChannels");
    wxXmlNode* groupsNode = findXmlChild(root, "loggedGroups");
    const uint16_t m = document.minimumClientNumber;
    const uint16_t p = document.projectVersion;
    eMigrationReport report(m, p);
    // 4. Nothing has changed if the project does not fit.
    wxString capacityMessage;
    if (!checkProjectCapacity(variablesNode, capacityMessage, p)) {
        showMessageBox(capacityMessage, wxOK | wxICON_WARNING);
        return false;
    }
    // 5-6.
    setProjectPath(document.fileName);
    buildDefaultImage(false);
    // 7.
    if (powerDistributionFamily)
        convertedFlag = getXmlBoolAttribute(root, "AS", false) ? 1 : 0;
    // 8.
    runMigrationChain({variablesNode, tablesNode, channelsNode}, p, m, definitionVersion, kvqFamilyBuild != 0);
    // 9.
    loadProjectVariables(variablesNode, &report, true);
    loadProjectTables(tablesNode, &report);
    loadLoggedChannels(channelsNode, &report);
    loadLoggedGroups(groupsNode, &report);
    // 10. A project the firmware cannot run is not kept.
    const bool compatible = g_adapterManager.checkFirmwareCompatibility(definitionVersion);
    if (compatible) {
        if (!quiet)
            report.showSummary();
    } else {
        takeReferenceImage(false);
        clearProjectPath();
    }
    // 11.
    rebuildOperationTables();
    showFreeTableBytes();
    showFreeNameBytes();
    // 12-13. A refused project lends neither its pictures nor its name to the reference image.
    if (compatible)
        for (const auto& [name, image] : document.images)
            g_userTextureBank.embedProjectImage(name, image);
    if (!g_userTextureBank.pack(workingImage))
        showMessageBox("The project's pictures do not fit into the texture bank", wxOK | wxICON_EXCLAMATION);
    updateEmulatorUserBank(workingImage);
    if (compatible && projectNameVariable >= 0 && projectNameVariable < variables.getCount())
        setProjectName(wxFileName(document.fileName).GetName());
    return compatible;
}

void eMemoryMap::upgradeProjectDocument(wxXmlNode* variablesNode, wxXmlNode* tablesNode,
                                        wxXmlNode* loggedChannelsNode, uint16_t projectVersion,
                                        uint16_t tablesVersion)
{
    // Above 82 only the tables step can apply, and the chain would also run the downgrade.
    if (projectVersion > 82 && definitionVersion < 83) {
        if (tablesVersion < 43)
            migrateTablesTo43(tablesNode);
        return;
    }
    runMigrationChain({variablesNode, tablesNode, loggedChannelsNode}, projectVersion, tablesVersion,
                      definitionVersion, kvqFamilyBuild != 0);
}

void eMemoryMap::downgradeProjectDocument(wxXmlNode* variablesNode, uint16_t projectVersion)
{
    if (projectVersion > 82 && definitionVersion < 83)
        downgradeProjectFrom83(variablesNode, kvqFamilyBuild != 0);
}

void eMemoryMap::applyProjectPassword()
{
    if (definitionVersion < 30) {
        theCommunication.clearStreamKey();
        return;
    }
    const eMemoryMapVarEntry* enabled = getVar("general", "passwordEnabled");
    const eMemoryMapVarEntry* password = getVar("general", "passwordStr");
    if (!enabled || !password)
        return;
    char text[17] = {};
    const int32_t length = password->getString(text, 16);
    theCommunication.deriveStreamKey(enabled->getRaw() != 0, reinterpret_cast<const uint8_t*>(text),
                                     size_t(std::clamp<int32_t>(length, 0, 16)));
}

wxString eMemoryMap::takeConversionReport()
{
    if (!powerDistributionFamily || !convertedFlag)
        return wxString();
    // Bit 0 of the connected device's finalize state (the AS variant) keeps what the conversion
    // would drop, so there is nothing to report yet.
    if (theCommunication.variant & 0x01)
        return wxString();
    convertedFlag = 0;
    return createConversionReport();
}
