#pragma once
// What the main window's device commands decide without a window: the "More..." menu, the
// folders, file types and export paths of projects and documents, the firmware version
// question, the manual's address, the about text and the comment's length rule.
//
// Device names come from the device or from a file: in paths they are one safe segment, in
// web addresses one percent-encoded segment, so nothing lands outside the per-user folder and
// no address is opened but an http(s) one.
#include <wx/string.h>

#include <functional>
#include <vector>

// Command identifiers of the devices section (5000-5123 are the toolkit's standard ones).
enum eKDCommandId : int {
    kdIdLoadProject = 5000,
    kdIdSaveProject = 5003,
    kdIdAbout = 5014,
    kdIdRestoreProject = 5111,
    kdIdMountFromFile = 25219,
    kdIdMountFromWeb = 25220,
    kdIdExportCanx = 25102,
    kdIdExportDbc = 25103,
    kdIdExportHtml = 25104,
    kdIdSettings = 8296,
    kdIdSaveSimpleCanApi = 25222,
    kdIdBatchExport = 25221,
};

// One entry of the "More..." menu; id 0 is a separator.
struct eKDMenuEntry {
    int id = 0;
    wxString text;
    bool enabled = true;
};

// The entries in order. withDevice: the "Set comment" button's state when the menu opens.
std::vector<eKDMenuEntry> kdMoreMenuEntries(const wxString& siteName, bool withDevice);

// A key of the main window: Ctrl (and Shift) with a letter, and its command.
struct eKDAccelerator {
    bool shift = false;
    char key = 0;
    int id = 0;
};
// Ctrl+O and Ctrl+S for Load and Save project, as the menu shows them; with developer, also
// Ctrl+Shift+E for the batch export and Ctrl+Shift+A for the Simple CAN API page, which have
// no menu entry.
std::vector<eKDAccelerator> kdWindowAccelerators(bool developer);

// The device name as one safe path segment: letters, digits, "-", "_", ".", space; anything
// else becomes "_", and an empty name, "." or ".." become underscores.
wxString kdSafeDeviceName(const wxString& deviceName);
// "vrn-" + the safe name.
wxString kdProjectExtension(const wxString& deviceName);
// "Project file (*.vrn-NAME)|*.vrn-NAME".
wxString kdProjectFileType(const wxString& deviceName);
// The path as typed, or, when its file name has no extension, with the extension of the
// wildcard's first pattern ("*.vrn-NAME" of "Project file (*.vrn-NAME)|*.vrn-NAME"): the
// save dialog adds none, and a file without one is never listed again.
wxString kdPathWithExtension(const wxString& path, const wxString& wildcard);
// "Project file (*.vrn-*)|*.vrn-*": any device.
wxString kdMountFileType();
// The per-user folder with a trailing "/": where mounting and the documents start.
wxString kdProductFolder();
// The device's project folder: the product folder + safe name + "/".
wxString kdProjectFolder(const wxString& deviceName);

// Firmware version numbers: below 26000 tenths, from 26000 on hundredths.
int kdFirmwareMajor(int version);
int kdFirmwareMinor(int version);
// The question before a project of another major version is loaded; empty when the majors agree.
wxString kdVersionQuestion(int projectVersion, int deviceVersion);

// A document command's file dialog and whether the written page is opened afterwards.
struct eKDDocumentCommand {
    int id;
    const char* title;
    const char* fileType;
    bool openAfterwards;
};
// The command for an identifier (CANX, DBC, HTML, Simple CAN API), nullptr for any other.
const eKDDocumentCommand* kdDocumentCommand(int id);

// The developer batch: its folder (setting "developerFolder", default per-user + "/Developer/",
// always ending with "/"), the archives it takes ("test.vrn-*" directly in it, sorted), and
// where an archive's export goes: the subfolder below the archive's own folder, the file name
// with the extension appended (folder names are never rewritten).
wxString kdBatchFolder();
void kdSetBatchFolder(const wxString& folder);
std::vector<wxString> kdBatchArchives(const wxString& folder);
wxString kdBatchExportPath(const wxString& archivePath, const wxString& subfolder, const wxString& extension);

// An address the browser may open: http:// or https:// with a host, no blanks or control
// characters.
bool kdIsWebAddress(const wxString& address);
// The manual's address: update address + encoded device name + "Manual.pdf"; empty when the
// update address is empty or the result is no web address.
wxString kdManualAddress(const wxString& updateAddress, const wxString& deviceName);

// The about box.
wxString kdAboutCaption();
wxString kdAboutText(const wxString& versionText);

// The device comment: at most this many bytes of UTF-8.
constexpr unsigned kdCommentBytes = 20;
wxString kdCommentTooLongText(size_t bytes);
// Asks for a comment until its UTF-8 form fits: ask edits the text (false: cancelled), tell
// shows the too-long message before the shortened text is offered again.
bool kdAskComment(wxString& text, const std::function<bool(wxString&)>& ask,
                  const std::function<void(const wxString&)>& tell);
