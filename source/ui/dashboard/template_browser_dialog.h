#pragma once
// "Load page template": the preview pictures of the template files below a folder; OK gives
// the chosen file's path.
#include "ui/dashboard/template_browser_dialog_base.h"

#include <vector>

class wxImageList;

class eDashboardTemplateBrowserDialog : public eDashboardTemplateBrowserDialogBase {
public:
    eDashboardTemplateBrowserDialog(wxWindow* parent, const wxString& folder, const wxString& extension);
    ~eDashboardTemplateBrowserDialog() override;

    // The chosen file, empty until an item is selected.
    const wxString& chosenPath() const { return chosen; }
    const std::vector<wxString>& paths() const { return files; }

protected:
    void onItemActivated(wxListEvent& event) override;
    void onItemSelected(wxListEvent& event) override;
    void onOkClicked(wxCommandEvent& event) override;

private:
    void fillList(const wxString& folder, const wxString& extension);

    std::vector<wxString> files;
    wxString chosen;
    wxImageList* pictures = nullptr;
};
