#pragma once
// What the element dialogs' forms build their rows with: a fixed label column, controls never
// narrower than the toolkit needs, the common border.
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace formRows {
constexpr int labelWidth = 100;
constexpr int border = 5;

template <typename W> W* sized(W* window, int width)
{
    window->SetMinSize(wxSize(std::max(width, window->GetBestSize().x), -1));
    return window;
}

inline wxStaticText* label(wxWindow* parent, const wxString& text, bool fixed)
{
    auto* l = new wxStaticText(parent, wxID_ANY, text);
    if (fixed)
        l->SetMinSize(wxSize(std::max(labelWidth, l->GetBestSize().x), -1));
    return l;
}

inline void add(wxSizer* row, wxWindow* w) { row->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL, border); }
} // namespace formRows
