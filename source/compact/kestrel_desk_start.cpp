#include "compact/kestrel_desk_start.h"

#include "compact/kd_td_preview_dialog.h"
#include "model/compact/developer_mode.h"
#include "compact/kd_speed_dialog.h"
#include "compact/kestrel_desk_window.h"
#include "core/communication.h"
#include "core/communication_lifecycle.h"
#include "foundation/build_version.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_grid.h"

#include <algorithm>
#include <memory>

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

namespace {

// Shows the built window: registered for adapter notifications, its client area 1240 x 700
// design pixels within the work area, the grid's splitter placed, then modal.
void showWindow(eKestrelDeskWindow& window)
{
    DoRegisterDeviceInterfaceToHwnd(&window);
    const wxSize client = window.GetClientSize();
    const wxSize outer = window.GetSize();
    const wxSize minimum = window.GetMinSize();
    const int width = std::max(int(1240 * dpiScaleX) - client.x + outer.x, minimum.x);
    const int height = std::max(int(700 * dpiScaleY) - client.y + outer.y, minimum.y);
    // The work area wins over the minimum size: the window never reaches past the screen.
    const wxSize within = clampToWorkArea(wxSize(width, height), &window);
    window.SetMinSize(wxSize(std::min(minimum.x, within.x), std::min(minimum.y, within.y)));
    setSizeWithinWorkArea(&window, width, height);
    window.Layout();
    window.propertyGrid()->SetSplitterPosition(int(dpiScaleX * 130));
    window.Centre(wxBOTH);
    thePrompt().showModal(window, kestrelDeskWindowPromptName);
    if (window.isReleasePending())
        window.sendUnfinalize();
}

} // namespace

const wxString kestrelDeskWindowPromptName = "kestrelDeskWindow";

void startKestrelDesk(wxWindow* parent) { startKestrelDesk(parent, theCommunication); }

void startKestrelDesk(wxWindow* parent, eCommunication& communication)
{
    // The product title is already "Zentravol Kestrel Desk" (a constant of the program).
    lockCommunication();
    initDpiScale();
    theIconRegistry.registerAll();
    const wxString version = compactVersionText();

    eKDSpeedDialog dialog(nullptr, speedDialogTitle(version));
    if (thePrompt().showModal(dialog, eKDSpeedDialog::promptName) == wxID_OK) {
        for (;;) {
            auto window = std::make_unique<eKestrelDeskWindow>(parent, version, communication);
            const bool autodetect = dialog.isAutodetect();
            bool offline = dialog.isOffline();
            const int code = dialog.getSpeed();
            const bool built = window->build(autodetect, offline, code);
            if (!offline && !communication.isAdapterOpen())
                break;
            if (!autodetect || built) {
                showWindow(*window);
                break;
            }
            dialog.showAutodetectionFailed();
            window.reset();
            if (thePrompt().showModal(dialog, eKDSpeedDialog::promptName) != wxID_OK)
                break;
        }
    }

    unlockCommunication();
    closeCommunication();
}
