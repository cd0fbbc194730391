/*
 * Asks through the prompt object and opens the maker's web address only when the answer is wxOK;
 * any other answer counts as Cancel.
 */
#include "core/launch_browser.h"

#include "foundation/default_browser.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/arrstr.h>

const wxString launchBrowserPromptName = "launchBrowser";

int messageBoxLaunchBrowser(const wxString& text, long style, const wxString& cancelLabel)
{
    wxArrayString labels;
    labels.Add("Launch browser");
    labels.Add(cancelLabel);
    // The prompt answers with the style flag wxOK, while callers get the identifier wxID_OK.
    if (thePrompt().labelledMessage(launchBrowserPromptName, text, productTitle, style | wxOK | wxCANCEL, labels, wxOK,
                                    theMainFrame) != wxOK)
        return wxID_CANCEL;
    openInDefaultBrowser(makerWebAddress);
    return wxID_OK;
}
