#pragma once
// What kind of build this delivery is, read from the shipped "Xml/KestrelDesk/buildVersion.xml":
// experimental, pre-release or final, with an optional build number.
#include <wx/string.h>

class eBuildVersion {
public:
    bool experimental = false;  // "exp" or "alpha..."; also when the file could not be used
    bool prerelease = false;    // "beta" or "rc..."
    bool finalBuild = false;    // "final"
    wxString versionText;       // attribute "version" of "type", empty when absent
    wxString typeText;          // attribute "value" of "type" as written

    // Reads the shipped file from the data folder; problems are shown in a message box and the
    // build then counts as experimental.
    void load();
    // The same from a given file.
    void loadFrom(const wxString& path);

    // Empty for a final build; otherwise a blank, the type text and the version text (" rc2").
    wxString getSuffix() const;

    // The shipped file's path.
    static wxString defaultPath();
};

extern eBuildVersion theBuildVersion;

// "2.5", then " beta" for a pre-release and " exp" for an experimental build.
wxString formatProgramVersion();
