#include "application/mdi/firmware_sources_command.h"

#include "application/mdi/jqt_frame.h"
#include "application/memorymap/memory_map.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/msgdlg.h>

void generateFirmwareSources(JqtFrame& frame)
{
    const wxString question =
        wxString::Format("Do you want to generate the symbols for version %i?\nThe VERSION of the Ziruru is now %i.",
                         int(frame.loadedConfigurationVersion()), clientVersion);
    if (thePrompt().messageBox(question, productTitle, wxYES_NO | wxICON_QUESTION, &frame) != wxYES)
        return;
    g_memoryMap.generateSymbols();
}
