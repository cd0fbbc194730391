#include "model/compact/kd_device_commands.h"

#include "model/compact/kd_device.h"
#include "foundation/configuration.h"
#include "foundation/dialog_folder.h"
#include "foundation/string_functions.h"
#include "platform/folders.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>

std::vector<eKDMenuEntry> kdMoreMenuEntries(const wxString& siteName, bool withDevice)
{
    return {
        {kdIdLoadProject, "&Load project...", withDevice},
        {kdIdSaveProject, "&Save project...", withDevice},
        {kdIdRestoreProject, "&Restore project to default...", withDevice},
        {0, wxString(), true},
        {kdIdMountFromFile, "Mount device from file...", true},
        {kdIdMountFromWeb, "Mount device from " + siteName + "...", true},
        {0, wxString(), true},
        {kdIdExportCanx, "Export CAN definition .CANX...", withDevice},
        {kdIdExportDbc, "Export CAN definition .DBC...", withDevice},
        {kdIdExportHtml, "Export CAN definition .HTML...", withDevice},
        {0, wxString(), true},
        {kdIdSettings, "Settings...", true},
        {kdIdAbout, "About...", true},
    };
}

wxString kdSafeDeviceName(const wxString& deviceName)
{
    if (deviceName.empty())
        return "_";
    if (deviceName == "." || deviceName == "..")
        return wxString('_', deviceName.length());
    wxString out;
    for (wxUniChar c : deviceName) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == ' ';
        out += safe ? c : wxUniChar('_');
    }
    return out;
}

std::vector<eKDAccelerator> kdWindowAccelerators(bool developer)
{
    std::vector<eKDAccelerator> keys = {{false, 'O', kdIdLoadProject}, {false, 'S', kdIdSaveProject}};
    if (developer) {
        keys.push_back({true, 'E', kdIdBatchExport});
        keys.push_back({true, 'A', kdIdSaveSimpleCanApi});
    }
    return keys;
}

wxString kdProjectExtension(const wxString& deviceName) { return "vrn-" + kdSafeDeviceName(deviceName); }

wxString kdProjectFileType(const wxString& deviceName)
{
    const wxString extension = kdProjectExtension(deviceName);
    return wxString::Format("Project file (*.%s)|*.%s", extension, extension);
}

wxString kdPathWithExtension(const wxString& path, const wxString& wildcard)
{
    return eDialogFolder::withWildcardExtension(path, wildcard);
}

wxString kdMountFileType() { return "Project file (*.vrn-*)|*.vrn-*"; }

wxString kdProductFolder() { return eFolders::perUserFolder() + "/"; }

wxString kdProjectFolder(const wxString& deviceName) { return kdProductFolder() + kdSafeDeviceName(deviceName) + "/"; }

int kdFirmwareMajor(int version) { return version < 26000 ? version / 10 : version / 100; }

int kdFirmwareMinor(int version) { return version < 26000 ? version % 10 : version % 100; }

wxString kdVersionQuestion(int projectVersion, int deviceVersion)
{
    const int projectMajor = kdFirmwareMajor(projectVersion);
    const int deviceMajor = kdFirmwareMajor(deviceVersion);
    if (projectMajor == deviceMajor)
        return wxString();
    const wxString versions = wxString::Format("%i.%i => %i.%i", projectMajor, kdFirmwareMinor(projectVersion),
                                               deviceMajor, kdFirmwareMinor(deviceVersion));
    return wxString::Format(deviceMajor < projectMajor ? "Loading project from NEWER major version of firmware (%s)."
                                                       : "Loading project from OLDER major version of firmware (%s).",
                            versions);
}

const eKDDocumentCommand* kdDocumentCommand(int id)
{
    static const eKDDocumentCommand commands[] = {
        {kdIdExportCanx, "Save .CANX file", "CANX file (*.canx)|*.canx", false},
        {kdIdExportDbc, "Save .DBC file", "DBC file (*.dbc)|*.dbc", false},
        {kdIdExportHtml, "Save .HTML file", "HTML file (*.html)|*.html", true},
        {kdIdSaveSimpleCanApi, "Save Simple CAN API documentation", "HTML file (*.html)|*.html", true},
    };
    for (const eKDDocumentCommand& c : commands)
        if (c.id == id)
            return &c;
    return nullptr;
}

namespace {
const char* const batchFolderSetting = "developerFolder";
}

wxString kdBatchFolder()
{
    wxString folder = theConfiguration.regConfig().Read(batchFolderSetting, wxString());
    folder.Trim(true).Trim(false);
    if (folder.empty())
        folder = eFolders::perUserFolder() + "/Developer/";
    if (!folder.EndsWith("/"))
        folder += "/";
    return folder;
}

void kdSetBatchFolder(const wxString& folder)
{
    wxConfigBase& config = theConfiguration.regConfig();
    if (folder.empty())
        config.DeleteEntry(batchFolderSetting);
    else
        config.Write(batchFolderSetting, folder);
    config.Flush();
}

std::vector<wxString> kdBatchArchives(const wxString& folder)
{
    std::vector<wxString> paths;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return paths;
    wxString name;
    for (bool more = dir.GetFirst(&name, "test.vrn-*", wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        paths.push_back(eFolders::join(folder, name));
    std::sort(paths.begin(), paths.end());
    return paths;
}

wxString kdBatchExportPath(const wxString& archivePath, const wxString& subfolder, const wxString& extension)
{
    const wxFileName file(archivePath);
    return eFolders::join(eFolders::join(file.GetPath(), subfolder), file.GetFullName() + extension);
}

bool kdIsWebAddress(const wxString& address)
{
    wxString rest;
    const wxString lower = address.Lower();
    if (lower.StartsWith("http://"))
        rest = address.Mid(7);
    else if (lower.StartsWith("https://"))
        rest = address.Mid(8);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#')
        return false;
    for (wxUniChar c : address)
        if (c.GetValue() <= 0x20 || c.GetValue() == 0x7F || c == '\\')
            return false;
    return true;
}

wxString kdManualAddress(const wxString& updateAddress, const wxString& deviceName)
{
    if (updateAddress.empty())
        return wxString();
    const wxString address = updateAddress + kdAddressSegment(deviceName) + "Manual.pdf";
    return kdIsWebAddress(address) ? address : wxString();
}

wxString kdAboutCaption() { return "About Zentravol Kestrel Desk"; }

wxString kdAboutText(const wxString& versionText)
{
    return "Kestrel Desk " + versionText + "\n\n" + "Copyright (c) Zentravol. All rights reserved.\n" +
           "For the installation and service of Zentravol devices.";
}

wxString kdCommentTooLongText(size_t bytes)
{
    return wxString::Format("Comment too long. It has %i characters after encoding, but %i characters is allowed.",
                            int(std::min<size_t>(bytes, 0x7FFFFFFF)), int(kdCommentBytes));
}

bool kdAskComment(wxString& text, const std::function<bool(wxString&)>& ask,
                  const std::function<void(const wxString&)>& tell)
{
    for (;;) {
        if (!ask(text))
            return false;
        const size_t bytes = toUtf8Buffer(text).length();
        if (bytes <= kdCommentBytes)
            return true;
        tell(kdCommentTooLongText(bytes));
        text = truncateToUtf8Bytes(text, kdCommentBytes);
    }
}
