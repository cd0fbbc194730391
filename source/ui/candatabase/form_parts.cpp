/*
 * Creates small pieces of a form as children of the given parent and returns the label or sizer
 * for the caller to place. The button helpers also hand the new buttons back through reference
 * parameters.
 */
#include "ui/candatabase/form_parts.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
constexpr int labelWidth = 100;
constexpr int border = 5;
} // namespace

wxStaticText* formLabel(wxWindow* parent, const wxString& text)
{
    auto* l = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    l->SetMinSize(wxSize(std::max(labelWidth, l->GetBestSize().x), -1));
    return l;
}

wxBoxSizer* selectionButtons(wxWindow* parent, int allId, int noneId, wxButton*& all, wxButton*& none)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    all = new wxButton(parent, allId, "Select &all");
    none = new wxButton(parent, noneId, "Select &none");
    row->Add(all, 0, wxALL, border);
    row->Add(none, 0, wxALL, border);
    return row;
}

wxStdDialogButtonSizer* okCancelButtons(wxWindow* parent, wxButton*& ok, wxButton*& cancel)
{
    auto* buttons = new wxStdDialogButtonSizer();
    ok = new wxButton(parent, wxID_OK);
    ok->SetDefault();
    cancel = new wxButton(parent, wxID_CANCEL);
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    // Realize arranges the buttons in the platform's usual order, so it has to follow both
    // AddButton calls.
    buttons->Realize();
    return buttons;
}
