#include "full/mdi/firmware_sources_command.h"

#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "foundation/build_settings.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/folders.h"
#include "ui/emulator/system_bank_builder.h"

#include <wx/msgdlg.h>

void generateFirmwareSources(JqtFrame& frame) { generateFirmwareSources(frame.loadedConfigurationVersion(), &frame); }

bool generateFirmwareSources(uint16_t loadedVersion, wxWindow* parent)
{
    const int version = int(loadedVersion);
    // The sources of the version this program is built for need no confirmation.
    if (version != clientVersion) {
        const wxString question = wxString::Format(
            "Do you want to generate the symbols for version %i?\nThe VERSION of the KestrelDesk is now %i.", version,
            clientVersion);
        if (thePrompt().messageBox(question, productTitle, wxOK | wxCANCEL | wxICON_QUESTION | wxCENTRE, parent) !=
            wxOK)
            return false;
    }
    // The family programs write their family's sources: the engine-control program the table
    // accessors, the display program the dashboard files and the system texture bank.
    // The map's flags are raised for the writers only and put back after.
    const eFamilyBuild family = programFamilyBuild();
    const uint8_t engineControl = g_memoryMap.engineControlFamily, dashboard = g_memoryMap.dashboardFamily;
    g_memoryMap.engineControlFamily = uint8_t(engineControl || family.jqt);
    g_memoryMap.dashboardFamily = uint8_t(dashboard || family.zdx);
    g_memoryMap.generateSymbols();
    const bool systemBank = g_memoryMap.dashboardFamily != 0;
    g_memoryMap.engineControlFamily = engineControl;
    g_memoryMap.dashboardFamily = dashboard;
    if (systemBank)
        generateSystemBankSources(eFolders::join(eFolders::dataFolder(), "Resources"), eFolders::perUserFolder());
    return true;
}
