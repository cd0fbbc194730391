#include "foundation/prompt.h"

#include "foundation/labelled_message_dialog.h"

#include <wx/choicdlg.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textdlg.h>

#include <atomic>

static_assert(promptProgressCanAbort == wxPD_CAN_ABORT && promptProgressAppModal == wxPD_APP_MODAL &&
              promptProgressAutoHide == wxPD_AUTO_HIDE && promptProgressRemainingTime == wxPD_REMAINING_TIME);
static_assert(promptFileOpen == wxFD_OPEN && promptFileSave == wxFD_SAVE &&
              promptFileOverwritePrompt == wxFD_OVERWRITE_PROMPT && promptFileMustExist == wxFD_FILE_MUST_EXIST);

namespace {

class eWxProgress final : public eIProgress {
public:
    eWxProgress(const wxString& title, const wxString& message, int maximum, long style, wxWindow* parent)
        : dialog(title, message, maximum, parent, style)
    {
    }
    bool update(int value, const wxString& message) override { return dialog.Update(value, message); }
    bool pulse(const wxString& message) override { return dialog.Pulse(message); }
    void setRange(int maximum) override { dialog.SetRange(maximum); }

private:
    wxProgressDialog dialog;
};

class eWxPrompt final : public eIPrompt {
public:
    int messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
    {
        return wxMessageBox(message, caption, style, parent);
    }

    wxString fileDialog(const wxString& message, const wxString& defaultDir, const wxString& defaultFile,
                        const wxString& wildcard, long style, wxWindow* parent) override
    {
        wxFileDialog dlg(parent, message, defaultDir, defaultFile, wildcard, style);
        if (dlg.ShowModal() != wxID_OK)
            return wxString();
        return dlg.GetPath();
    }

    wxString dirDialog(const wxString& message, const wxString& defaultPath, long style, wxWindow* parent) override
    {
        wxDirDialog dlg(parent, message, defaultPath, style);
        if (dlg.ShowModal() != wxID_OK)
            return wxString();
        return dlg.GetPath();
    }

    bool textEntry(const wxString& message, const wxString& caption, wxString& value, long style,
                   wxWindow* parent) override
    {
        wxTextEntryDialog dlg(parent, message, caption, value, style);
        if (dlg.ShowModal() != wxID_OK)
            return false;
        value = dlg.GetValue();
        return true;
    }

    int singleChoice(const wxString& message, const wxString& caption, const wxArrayString& choices, int initial,
                     wxWindow* parent) override
    {
        wxSingleChoiceDialog dlg(parent, message, caption, choices);
        if (initial >= 0 && initial < int(choices.size()))
            dlg.SetSelection(initial);
        if (dlg.ShowModal() != wxID_OK)
            return -1;
        return dlg.GetSelection();
    }

    bool multiChoice(const wxString& message, const wxString& caption, const wxArrayString& choices,
                     wxArrayInt& selections, wxWindow* parent) override
    {
        wxMultiChoiceDialog dlg(parent, message, caption, choices);
        dlg.SetSelections(selections);
        if (dlg.ShowModal() != wxID_OK)
            return false;
        selections = dlg.GetSelections();
        return true;
    }

    bool colourDialog(wxColour& colour, wxWindow* parent) override
    {
        wxColourData data;
        data.SetColour(colour);
        wxColourDialog dlg(parent, &data);
        if (dlg.ShowModal() != wxID_OK)
            return false;
        colour = dlg.GetColourData().GetColour();
        return true;
    }

    std::unique_ptr<eIProgress> progress(const wxString& title, const wxString& message, int maximum, long style,
                                         wxWindow* parent) override
    {
        return std::make_unique<eWxProgress>(title, message, maximum, style, parent);
    }

    int showModal(wxDialog& dialog, const wxString&) override { return dialog.ShowModal(); }

    int labelledMessage(const wxString&, const wxString& message, const wxString& caption, long style,
                        const wxArrayString& labels, int defaultButton, wxWindow* parent) override
    {
        eLabelledMessageDialog dialog(parent, message, caption, style, labels, defaultButton);
        return eLabelledMessageDialog::answerOf(dialog.ShowModal());
    }
};

eWxPrompt wxPrompt;
std::atomic<eIPrompt*> installed{nullptr};

} // namespace

eIPrompt& defaultPrompt() { return wxPrompt; }

eIPrompt& thePrompt()
{
    eIPrompt* p = installed.load(std::memory_order_acquire);
    return p ? *p : wxPrompt;
}

void installPrompt(eIPrompt* prompt) { installed.store(prompt, std::memory_order_release); }
