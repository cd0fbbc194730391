#pragma once
// The memory report's form: the list and the OK button.
#include <wx/dialog.h>

class wxListCtrl;
class wxButton;

constexpr int memoryReportListId = 1000;

class eMemoryReportDialogBase : public wxDialog {
public:
    eMemoryReportDialogBase(wxWindow* parent, const wxString& title, const wxSize& size);

    wxListCtrl* listCtrl = nullptr;
    wxButton* okButton = nullptr;
};
