/*
 * Builds the wizard's four pages, their controls and the chain between them, without any browsing
 * logic. Page order is a contract: the derived wizard picks its action by comparing against
 * pages[0] to pages[3]. Activating a list row is routed to a virtual handler that the derived
 * wizard overrides.
 */
#include "compact/kd_file_browser_wizard_base.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

wxStaticText* addLabel(wxWindow* page, wxSizer* sizer, const wxString& text, int weight, int flags)
{
    auto* label = new wxStaticText(page, wxID_ANY, text);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The GUI font gives the face and wxNORMAL_FONT the size, the same size the intro text gets.
    font.SetPointSize(wxNORMAL_FONT->GetPointSize());
    font.SetWeight(wxFontWeight(weight));
    label->SetFont(font);
    sizer->Add(label, 0, flags, 5);
    return label;
}

wxListCtrl* addList(wxWindow* page, wxSizer* sizer, wxWindowID id)
{
    auto* list = new wxListCtrl(page, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    // Weight 1 gives the list all the height the label leaves.
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    return list;
}

} // namespace

eKDFileBrowserWizardBase::eKDFileBrowserWizardBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                   const wxPoint& position, long style)
{
    // The window is created here and not in an initialiser; it must exist before the pages take it
    // as parent.
    Create(parent, id, title, wxNullBitmap, position, style);

    for (int i = 0; i < 4; ++i)
        pages.push_back(new wxWizardPageSimple(this));

    auto* intro = new wxBoxSizer(wxVERTICAL);
    intro->AddStretchSpacer(5);
    auto* text = new wxStaticText(pages[0], wxID_ANY,
                                  "Press the Next button to browse the device files on the maker's web site.\n"
                                  "This requires an Internet connection.",
                                  wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    wxFont font = text->GetFont();
    font.SetPointSize(wxNORMAL_FONT->GetPointSize());
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    text->SetFont(font);
    intro->Add(text, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    intro->AddStretchSpacer(5);
    pages[0]->SetSizer(intro);

    auto* devices = new wxBoxSizer(wxVERTICAL);
    addLabel(pages[1], devices, "Select device:", wxFONTWEIGHT_NORMAL, wxALL);
    deviceList = addList(pages[1], devices, ID_DEVICE_LIST);
    pages[1]->SetSizer(devices);

    auto* files = new wxBoxSizer(wxVERTICAL);
    addLabel(pages[2], files, "Select &file to download:", wxFONTWEIGHT_NORMAL, wxALL);
    fileList = addList(pages[2], files, ID_FILE_LIST);
    pages[2]->SetSizer(files);

    auto* result = new wxBoxSizer(wxVERTICAL);
    resultHeading = addLabel(pages[3], result, "File has been downloaded to:", wxFONTWEIGHT_BOLD, wxALL);
    pathLabel = addLabel(pages[3], result, "filePath", wxFONTWEIGHT_NORMAL, wxALL);
    pages[3]->SetSizer(result);

    // Four pages give three links, 0-1, 1-2 and 2-3. The last page has no next one, by which
    // onPageChanged knows where to show Finish.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        wxWizardPageSimple::Chain(pages[i], pages[i + 1]);

    // The handler is virtual, so the derived override runs although the base method is named.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &eKDFileBrowserWizardBase::onListItemActivated, this, ID_DEVICE_LIST);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &eKDFileBrowserWizardBase::onListItemActivated, this, ID_FILE_LIST);
}
