#include "core/shipped_firmware.h"

#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

wxString shippedFirmwarePath(int major, int minor)
{
    return eFolders::join(eFolders::dataFolder(),
                          wxString::Format("Resources/Firmware/%s/%s_%i_%i.bin", productShortName, productShortName, major, minor));
}

wxString officialFirmwarePath() { return shippedFirmwarePath(officialFirmwareTenths / 10, officialFirmwareTenths % 10); }

wxString latestFirmwarePath() { return shippedFirmwarePath(latestFirmwareTenths / 10, latestFirmwareTenths % 10); }

wxString preferredFirmwarePath() { return isPreReleaseConfigured() ? latestFirmwarePath() : officialFirmwarePath(); }

wxString formatVersionNumber(int tenths) { return wxString::Format("%d.%d", tenths / 10, tenths % 10); }

void checkShippedFirmwareFiles()
{
    const wxString official = officialFirmwarePath();
    tracePrintf("Shipped firmware %s: %s\n", static_cast<const char*>(official.utf8_str()),
                wxFileName::FileExists(official) ? "present" : "missing");
    if (!wxFileName::FileExists(official))
        thePrompt().messageBox(wxString::Format("Official firmware file not found.\n\nFile: '%s'", official),
                               productTitle, wxOK | wxICON_ERROR, nullptr);
    const wxString latest = latestFirmwarePath();
    if (latest != official && !wxFileName::FileExists(latest))
        thePrompt().messageBox(wxString::Format("Latest firmware file not found.\n\nFile: '%s'", latest),
                               productTitle, wxOK | wxICON_ERROR, nullptr);
}
