#include "compact/kd_upgrade_wizard_rows.h"

#include "model/compact/compact_helpers.h"
#include "foundation/number_functions.h"
#include "foundation/trace.h"

#include <algorithm>

bool kdIsExperimentalFile(const wxString& fileName, bool packageMode)
{
    wxString name = fileName.Lower();
    const size_t extension = packageMode ? 8 : 4;
    name = name.Left(name.length() > extension ? name.length() - extension : 0);
    return isExperimentalName(name);
}

wxString kdChangelogFileName(const wxString& deviceName) { return deviceName + "Changelog.td"; }

eKDUpgradeListing kdUpgradeListing(const std::vector<LinkRow>& links, const wxString& deviceName, bool packageMode)
{
    eKDUpgradeListing listing;
    const wxString extension = packageMode ? ".package" : ".bin";
    const wxString changelog = kdChangelogFileName(deviceName);
    for (const LinkRow& link : links) {
        if (link.link.Lower().EndsWith(extension)) {
            // The file is saved under this name: only a plain, safe one is taken.
            const wxString localName = localNameFromLink(link.link);
            if (localName.empty()) {
                tracePrintf("file name refused: %s\n", static_cast<const char*>(link.link.utf8_str()));
                continue;
            }
            listing.rows.push_back({link.link, link.date, kdIsExperimentalFile(link.link, packageMode), localName});
        } else if (link.link == changelog) {
            listing.hasChangelog = true;
        }
    }
    std::stable_sort(listing.rows.begin(), listing.rows.end(),
                     [](const eKDUpgradeFileRow& a, const eKDUpgradeFileRow& b) {
                         return compareNatural(a.name, b.name) > 0;
                     });
    return listing;
}

std::vector<size_t> kdShownUpgradeRows(const std::vector<eKDUpgradeFileRow>& rows, bool showExperimental)
{
    std::vector<size_t> shown;
    for (size_t i = 0; i < rows.size(); ++i)
        if (showExperimental || !rows[i].experimental)
            shown.push_back(i);
    return shown;
}

wxString kdDeviceFolderName(const wxString& deviceName)
{
    if (deviceName.empty() || deviceName == "." || deviceName == "..")
        return wxString();
    for (wxUniChar c : deviceName) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == ' ';
        if (!safe)
            return wxString();
    }
    return deviceName;
}
