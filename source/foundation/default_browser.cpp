#include "foundation/default_browser.h"

#include "foundation/trace.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace {

eBrowserLauncher& launcher()
{
    static eBrowserLauncher installed;
    return installed;
}

} // namespace

void installBrowserLauncher(eBrowserLauncher replacement) { launcher() = std::move(replacement); }

bool openInDefaultBrowser(const wxString& address)
{
    const bool started = launcher() ? launcher()(address) : wxLaunchDefaultBrowser(address);
    if (!started)
        tracePrintf("Could not start the default browser on %s\n", static_cast<const char*>(address.utf8_str()));
    return started;
}

wxString fileAddress(const wxString& path) { return wxFileName::FileNameToURL(wxFileName(path)); }

bool openFileInDefaultBrowser(const wxString& path) { return openInDefaultBrowser(fileAddress(path)); }
