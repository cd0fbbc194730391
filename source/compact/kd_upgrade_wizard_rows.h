#pragma once
// The upgrade wizard's file rows, without a window: which links of a device folder's listing
// are firmware images (".bin") or packages (".package"), which of them are experimental, their
// order, and whether the folder has the device's change log.
#include "compact/link_parser.h"

#include <wx/string.h>

#include <vector>

struct eKDUpgradeFileRow {
    wxString name;       // the link as the listing gives it
    wxString date;       // the listing's cell text
    bool experimental = false;
    wxString localName;  // the name the file gets in the device's folder
};

struct eKDUpgradeListing {
    std::vector<eKDUpgradeFileRow> rows;  // descending natural order of their names
    bool hasChangelog = false;
};

// The file name without the mode's extension ends with "-experimental", "_experimental",
// "-beta" or "_beta", letter case ignored.
bool kdIsExperimentalFile(const wxString& fileName, bool packageMode);

// deviceName + "Changelog.td".
wxString kdChangelogFileName(const wxString& deviceName);

eKDUpgradeListing kdUpgradeListing(const std::vector<LinkRow>& links, const wxString& deviceName, bool packageMode);

// Row numbers the list shows: every row, or only the ones that are not experimental.
std::vector<size_t> kdShownUpgradeRows(const std::vector<eKDUpgradeFileRow>& rows, bool showExperimental);

// The device's folder name below Documents/KestrelDesk: the name as it is when it is one safe
// path segment, else empty.
wxString kdDeviceFolderName(const wxString& deviceName);
