/*
 * Keeps one configuration entry and derives the other addresses from the value
 * makerServerAddress() returns, already trimmed and slash-terminated, so a relative path can be
 * appended directly.
 */
#include "model/compact/maker_server.h"

#include "foundation/configuration.h"
#include "foundation/ui_utilities.h"

#include <wx/config.h>

namespace {
const char* const settingName = "makerServer";
}

wxString makerServerAddress()
{
    wxString address = theConfiguration.regConfig().Read(settingName, makerWebAddress);
    address.Trim(true).Trim(false);
    // Tested after trimming, so a stored value of blanks counts as unset too.
    if (address.empty())
        address = makerWebAddress;
    if (!address.EndsWith("/"))
        address += "/";
    return address;
}

void setMakerServerAddress(const wxString& address)
{
    wxConfigBase& config = theConfiguration.regConfig();
    if (address.empty())
        config.DeleteEntry(settingName);
    else
        config.Write(settingName, address);
    config.Flush();
}

wxString deviceFilesAddress() { return makerServerAddress() + "files/devices/"; }

wxString makerSiteName()
{
    wxString site = makerServerAddress();
    const int scheme = site.Find("://");
    if (scheme != wxNOT_FOUND)
        site = site.Mid(size_t(scheme) + 3);
    while (site.EndsWith("/"))
        site.RemoveLast();
    return site;
}
