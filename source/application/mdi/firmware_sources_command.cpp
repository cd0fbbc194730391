/*
 * Regenerates the memory map's symbols and, for the dashboard family, the system bank sources.
 */
#include "application/mdi/firmware_sources_command.h"

#include "application/mdi/jqt_frame.h"
#include "application/memorymap/memory_map.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/folders.h"
#include "ui/emulator/system_bank_builder.h"

#include <wx/msgdlg.h>

// The frame serves twice, as the source of the loaded version and as the question's parent window.
void generateFirmwareSources(JqtFrame& frame) { generateFirmwareSources(frame.loadedConfigurationVersion(), &frame); }

// The result tells whether generation was allowed to go ahead, not how the generators fared.
bool generateFirmwareSources(uint16_t loadedVersion, wxWindow* parent)
{
    const int version = int(loadedVersion);
    // The sources of the version this program is built for need no confirmation.
    if (version != clientVersion) {
        const wxString question = wxString::Format(
            "Do you want to generate the symbols for version %i?\nThe VERSION of the KestrelDesk is now %i.", version,
            clientVersion);
        // Any answer but OK returns before anything has been generated.
        if (thePrompt().messageBox(question, productTitle, wxOK | wxCANCEL | wxICON_QUESTION | wxCENTRE, parent) !=
            wxOK)
            return false;
    }
    g_memoryMap.generateSymbols();
    if (g_memoryMap.dashboardFamily)
        generateSystemBankSources(eFolders::join(eFolders::dataFolder(), "Resources"), eFolders::perUserFolder());
    return true;
}
