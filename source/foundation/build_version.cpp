/*
 * Reads the build type from a small XML file into three flags and turns them into the texts that
 * name the version. loadFrom clears the old result first and ends with exactly one flag set, since
 * every failure falls back to experimental. The text functions only read that result, so a load
 * has to come before them.
 */
#include "foundation/build_version.h"

#include "foundation/guarded_xml.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "foundation/xml_helpers.h"
#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/xml/xml.h>

eBuildVersion theBuildVersion;

wxString eBuildVersion::defaultPath()
{
    return eFolders::join(eFolders::dataFolder(), "Xml/KestrelDesk/buildVersion.xml");
}

void eBuildVersion::load() { loadFrom(defaultPath()); }

void eBuildVersion::loadFrom(const wxString& path)
{
    experimental = prerelease = finalBuild = false;
    versionText.clear();
    typeText.clear();
    wxString error;

    wxXmlDocument doc;
    wxXmlNode* root = loadGuardedXmlFile(doc, path) ? doc.GetRoot() : nullptr;
    if (!root) {
        error = wxString::Format("File '%s' could not be loaded.", path);
    } else {
        wxXmlNode* type = findXmlChild(root, "type");
        if (!type) {
            error = "buildVersion.xml: node 'type' not found.";
        } else {
            // A missing attribute counts as 'exp' and gives an experimental build without a
            // warning; an empty or unknown value does warn.
            typeText = type->GetAttribute("value", "exp");
            // Only the comparison ignores case: 'RC2' is taken as a pre-release, while typeText
            // keeps the file's spelling for the suffix.
            wxString lower = typeText.Lower();
            if (lower == "exp" || lower.StartsWith("alpha"))
                experimental = true;
            else if (lower == "beta" || lower.StartsWith("rc"))
                prerelease = true;
            else if (lower == "final")
                finalBuild = true;
            else
                error = "buildVersion.xml: attribute 'value' of node 'type' not recognized: can be 'exp', 'alpha', "
                        "'beta', 'rcX' or 'final'.";
            versionText = type->GetAttribute("version", wxString());
        }
    }
    // No flag set means that one of the branches above has left its message in error.
    if (!experimental && !prerelease && !finalBuild) {
        experimental = true;
        showMessageBox(error, wxOK | wxICON_WARNING);
    }
}

wxString eBuildVersion::getSuffix() const
{
    if (finalBuild)
        return wxString();
    return " " + typeText + versionText;
}

wxString formatProgramVersion()
{
    wxString text = wxString::Format("%d.%d", programVersionMajor, programVersionMinor);
    if (theBuildVersion.prerelease)
        text += " beta";
    if (theBuildVersion.experimental)
        text += " exp";
    return text;
}
