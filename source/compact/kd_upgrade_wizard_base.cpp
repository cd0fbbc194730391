#include "compact/kd_upgrade_wizard_base.h"

#include "compact/kd_changelog_view.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

wxStaticText* addLabel(wxWindow* page, wxSizer* sizer, const wxString& text, bool bold)
{
    auto* label = new wxStaticText(page, wxID_ANY, text);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    sizer->Add(label, 0, wxALL, 5);
    return label;
}

} // namespace

eKDUpgradeWizardBase::eKDUpgradeWizardBase(wxWindow* parent, wxWindowID id, const wxString& title, long style)
{
    Create(parent, id, title, wxNullBitmap, wxDefaultPosition, style);
    for (int i = 0; i < 3; ++i)
        pages.push_back(new wxWizardPageSimple(this));

    auto* location = new wxBoxSizer(wxVERTICAL);
    locationCaption = addLabel(pages[0], location, "Select firmware location:", true);
    webSource = new wxRadioButton(pages[0], ID_WEB_SOURCE, "Download from website (requires Internet connection)",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    webSource->SetValue(true);
    location->Add(webSource, 0, wxALL, 5);
    localSource = new wxRadioButton(pages[0], ID_LOCAL_SOURCE, "Select file from local computer");
    location->Add(localSource, 0, wxALL, 5);
    pages[0]->SetSizer(location);

    auto* files = new wxBoxSizer(wxVERTICAL);
    addLabel(pages[1], files, "Select &file to download:", true);
    fileList = new wxListCtrl(pages[1], ID_FILE_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    files->Add(fileList, 4, wxEXPAND | wxALL, 5);
    showExperimental = new wxCheckBox(pages[1], ID_SHOW_EXPERIMENTAL, "Show &experimental/beta firmwares");
    files->Add(showExperimental, 0, wxALL, 5);
    addLabel(pages[1], files, "Changelog:", false);
    changelogView = new eKDChangelogView(pages[1], wxID_ANY);
    files->Add(changelogView, 7, wxEXPAND | wxALL, 5);
    pages[1]->SetSizer(files);

    auto* result = new wxBoxSizer(wxVERTICAL);
    resultCaption = addLabel(pages[2], result, "File has been downloaded to:", true);
    pathText = addLabel(pages[2], result, "filePath", false);
    pages[2]->SetSizer(result);

    wxWizardPageSimple::Chain(pages[0], pages[1]);
    wxWizardPageSimple::Chain(pages[1], pages[2]);

    Bind(wxEVT_RADIOBUTTON, &eKDUpgradeWizardBase::onWebSource, this, ID_WEB_SOURCE);
    Bind(wxEVT_RADIOBUTTON, &eKDUpgradeWizardBase::onLocalSource, this, ID_LOCAL_SOURCE);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &eKDUpgradeWizardBase::onListItemActivated, this, ID_FILE_LIST);
    Bind(wxEVT_LIST_ITEM_SELECTED, &eKDUpgradeWizardBase::onListItemSelected, this, ID_FILE_LIST);
    Bind(wxEVT_LIST_KEY_DOWN, &eKDUpgradeWizardBase::onListKeyDown, this, ID_FILE_LIST);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &eKDUpgradeWizardBase::onListItemDeselected, this, ID_FILE_LIST);
    Bind(wxEVT_CHECKBOX, &eKDUpgradeWizardBase::onShowExperimental, this, ID_SHOW_EXPERIMENTAL);
}
