#pragma once
// The main frame's commands on the project as a whole: open, save, save as, make permanent with
// its dated quick save, restore to defaults, send and read all data, undo and redo.
#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

class JqtFrame;
class wxWindow;

// The local time the quick save is named after and the device clock is set to (tests set
// their own).
extern std::function<wxDateTime()> frameLocalTime;

// "Project files (*.kvq)|*.kvq".
wxString projectWildcard();
// "<folder>/<YYYYMMDD_hhmm_ss>.kvq" of the local time.
wxString quickSaveFileName(const wxString& folder, const wxDateTime& when);

bool openProjectDialog(JqtFrame& frame);
bool saveProjectDialog(wxWindow* parent, const wxString& folder, const wxString& fileName, bool sendName);
bool saveProjectAs(wxWindow* parent, bool sendName);
// Command 5003: without a dialog when the project has a path and the option asks for it.
bool saveProject(JqtFrame& frame);
// Asked when a device with other firmware connects while the working image holds changes.
void confirmSaveOnFirmwareChange(wxWindow* parent);
// Command 8226: true when the device stored its maps and the quick save was written.
bool makePermanent(JqtFrame& frame);
void restoreToDefaults(JqtFrame& frame);
bool sendAllDataToJQT();
void readDataFromJQT(JqtFrame& frame);
bool restoreReferenceAndSend(JqtFrame& frame);

// Binds the commands above (and undo, redo) to the frame.
void bindProjectCommands(JqtFrame& frame);
