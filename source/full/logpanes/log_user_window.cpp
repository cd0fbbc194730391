/*
 * Opens and saves data logs through file dialogs for the panes derived from it. The open command
 * loads directly when no log is loaded, appends when Alt is held, and otherwise asks through a
 * pop-up menu; the paths meet in openLog, which passes the choice on to loadLog. Saving refuses
 * when two or more files are loaded. Both dialogs start in the folder eDialogFolder holds and
 * update it once a path is chosen.
 */
#include "full/logpanes/log_user_window.h"

#include "full/logpanes/graph_log_window.h"
#include "core/communication_lifecycle.h"
#include "core/live_log.h"
#include "core/log/log_file_header.h"
#include "core/log_file.h"
#include "foundation/dialog_folder.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/logview/graph_log_popups.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/utils.h>

wxBEGIN_EVENT_TABLE(eLogUserWindow, eContainerPane)
    EVT_MENU(logCommandSave, eLogUserWindow::onSaveLog)
    EVT_MENU(logCommandOpen, eLogUserWindow::onOpenLog)
    EVT_MENU(logCommandReplace, eLogUserWindow::onReplaceData)
    EVT_MENU(logCommandAppend, eLogUserWindow::onAppendData)
wxEND_EVENT_TABLE()

wxString logFileWildcard()
{
    return wxString("Data log files (*") + logFileExtension + ")|*" + logFileExtension;
}

eLogUserWindow::eLogUserWindow(wxWindow* parent, const wxString& kind) : eContainerPane(parent, kind) {}


void eLogUserWindow::onOpenLog(wxCommandEvent&)
{
    if (theLogStore.files().empty()) {
        openLog(false);
        return;
    }
    if (graphLogAltHeld()) {
        openLog(true);
        return;
    }
    wxMenu menu;
    menu.Append(logCommandReplace, "Replace data");
    menu.Append(logCommandAppend, "Append data");
    const int chosen = popupGraphLogMenu(this, menu);
    // A dismissed menu matches neither command, so the loaded data stays as it is.
    if (chosen == logCommandReplace)
        openLog(false);
    else if (chosen == logCommandAppend)
        openLog(true);
}

void eLogUserWindow::openLog(bool append)
{
    const wxString path = thePrompt().fileDialog(wxGetTranslation("Open data log"), eDialogFolder::current(), "",
                                                 logFileWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (path.empty())
        return;
    // Reached only with a chosen path, so cancelling the dialog leaves the graph log running.
    pauseGraphLog();
    eDialogFolder::follow(path);
    wxString error;
    if (!loadLog(path, error, append)) {
        // The flag is off just while the error box is open.
        setPromptsEnabledFlag(false);
        thePrompt().messageBox(error, productTitle, wxOK | wxICON_ERROR, nullptr);
        setPromptsEnabledFlag(true);
    }
}

void eLogUserWindow::onSaveLog(wxCommandEvent&)
{
    if (theLogStore.files().size() >= 2) {
        showMessageBox("Not able to save multiple files.", wxOK | wxCENTRE);
        return;
    }
    const wxDateTime now = wxDateTime::Now();
    // wxDateTime counts months from 0, hence the + 1: January prints as 01.
    const wxString name = wxString::Format("%d%02d%02d_%02d%02d", now.GetYear(), int(now.GetMonth()) + 1,
                                           now.GetDay(), now.GetHour(), now.GetMinute());
    const wxString path = thePrompt().fileDialog(wxGetTranslation("Save data log"), eDialogFolder::current(), name,
                                                 logFileWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    eDialogFolder::follow(path);
    wxString error;
    if (!saveLogFile(path, error, theLogFileContext()))
        showMessageBox(error, wxOK | wxICON_ERROR);
}
