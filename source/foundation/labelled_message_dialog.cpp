/*
 * Builds a message box from style flags and ends it with the id of the pressed button, which
 * answerOf turns into the answer flag. The constructor first lists the buttons as slots, and that
 * order decides which label each one gets, which is the default, and what Escape and closing mean.
 * Button clicks and the close event all end in finish.
 */
#include "foundation/labelled_message_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <vector>

namespace {

// The first match wins, so a style with both the error and the warning flag shows the error icon.
wxArtID iconOf(long style)
{
    if (style & wxICON_ERROR)
        return wxART_ERROR;
    if (style & wxICON_WARNING)
        return wxART_WARNING;
    if (style & wxICON_QUESTION)
        return wxART_QUESTION;
    if (style & wxICON_INFORMATION)
        return wxART_INFORMATION;
    return wxArtID();
}

} // namespace

int eLabelledMessageDialog::answerOf(int modalResult)
{
    switch (modalResult) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    // Covers wxID_CANCEL and every id not listed above.
    default: return wxCANCEL;
    }
}

void eLabelledMessageDialog::finish(int id)
{
    // EndModal is valid only while ShowModal runs; a box shown modeless stores its result and
    // hides instead.
    if (IsModal()) {
        EndModal(id);
    } else {
        SetReturnCode(id);
        Hide();
    }
}

eLabelledMessageDialog::eLabelledMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                                               long style, const wxArrayString& labels, int defaultAnswer)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = iconOf(style);
    if (!icon.empty())
        row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0,
                 wxALL | wxALIGN_TOP, 10);
    text = new wxStaticText(this, wxID_ANY, message);
    row->Add(text, 1, wxALL | wxEXPAND, 10);
    top->Add(row, 1, wxEXPAND);

    struct eSlot {
        int id;
        int answer;
    };
    std::vector<eSlot> slots;
    // Either flag of wxYES_NO is enough to give both buttons.
    if (style & wxYES_NO) {
        slots.push_back({wxID_YES, wxYES});
        slots.push_back({wxID_NO, wxNO});
    } else {
        slots.push_back({wxID_OK, wxOK});
    }
    if (style & wxCANCEL)
        slots.push_back({wxID_CANCEL, wxCANCEL});

    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->AddStretchSpacer();
    for (size_t i = 0; i < slots.size(); ++i) {
        // Labels go by position among the shown buttons: in an OK and Cancel box labels[1] is
        // Cancel's, in a Yes, No, Cancel box it is No's. A missing label stays empty, and wxButton
        // then uses the stock text of the id.
        const wxString label = i < labels.size() ? labels[i] : wxString();
        auto* button = new wxButton(this, slots[i].id, label);
        // The dialog's own handling ends on OK and Cancel only; No must end the box as No.
        button->Bind(wxEVT_BUTTON, [this, id = slots[i].id](wxCommandEvent&) { finish(id); });
        bar->Add(button, 0, wxLEFT, 6);
        shown.push_back(button);
        if (slots[i].answer == defaultAnswer)
            chosenDefault = button;
    }
    // Happens when the requested answer has no button, such as wxNO in an OK box. There is at
    // least one slot, so front is valid.
    if (!chosenDefault)
        chosenDefault = shown.front();
    chosenDefault->SetDefault();
    chosenDefault->SetFocus();
    top->Add(bar, 0, wxALL | wxEXPAND, 10);

    // Closing the box: Cancel, else No, else OK.
    SetEscapeId(slots.back().id == wxID_CANCEL ? wxID_CANCEL : (style & wxYES_NO) ? wxID_NO : wxID_OK);
    SetAffirmativeId(slots.front().id);
    // The event is not skipped, so the dialog's own close handling does not run as well.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { finish(GetEscapeId()); });
    SetSizerAndFit(top);
    CentreOnParent();
}
