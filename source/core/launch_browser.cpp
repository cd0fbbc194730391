#include "core/launch_browser.h"

#include "foundation/default_browser.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/msgdlg.h>

const wxString launchBrowserPromptName = "launchBrowser";

int messageBoxLaunchBrowser(const wxString& text, long style, const wxString& cancelLabel)
{
    wxMessageDialog dialog(theMainFrame, text, productTitle, style | wxOK | wxCANCEL);
    dialog.SetOKCancelLabels("Launch browser", cancelLabel);
    const int answer = thePrompt().showModal(dialog, launchBrowserPromptName);
    if (answer == wxID_OK) {
        openInDefaultBrowser(makerWebAddress);
        return wxID_OK;
    }
    return wxID_CANCEL;
}
