#include "compact/kestrel_desk_start.h"

#include "compact/kd_td_preview_dialog.h"
#include "compact/developer_mode.h"
#include "compact/speed_dialog_choice.h"
#include "core/communication_lifecycle.h"
#include "foundation/build_version.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"

bool runKestrelDesk(const wxArrayString& args)
{
    bool previewed = false;
    for (size_t i = 1; i < args.size(); ++i) {
        wxString lower = args[i].Lower();
        if (lower.EndsWith(".td")) {
            showTdPreview(args[i]);
            previewed = true;
        } else if (lower == "-dev") {
            developerMode = true;
        }
    }
    if (previewed)
        return false;
    startKestrelDesk(nullptr);
    return true;
}

wxString compactVersionText()
{
    return wxString::Format("%i.%i", programVersionMajor, programVersionMinor) + theBuildVersion.getSuffix();
}

wxString speedDialogTitle(const wxString& versionText)
{
    return wxString::Format("%s v%s", productTitle, versionText) + wxString(' ', 12) +
           "(c) Zentravol, for Zentravol devices";
}

void startKestrelDesk(wxWindow*)
{
    // The product title is already "Zentravol Kestrel Desk" (a constant of the program).
    lockCommunication();
    initDpiScale();
    theIconRegistry.registerAll();
    const wxString title = speedDialogTitle(compactVersionText());

    // The window loop (eKestrelDeskWindow built for each OK) comes with the compact main window.
    eSpeedDialogChoice choice = runSpeedDialog(title);
    (void)choice;

    unlockCommunication();
    closeCommunication();
}
