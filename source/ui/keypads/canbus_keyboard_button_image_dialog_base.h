#pragma once
// The form of the key-image chooser: the images as large icons above a row of colour dots and
// OK and Cancel. The handlers only skip their events here.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

class eCanbusKeyboardButtonImageDialogBase : public wxDialog {
public:
    static constexpr int imageListId = 1000;
    static constexpr int colourListId = 1001;

    eCanbusKeyboardButtonImageDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                                         const wxString& title = "Choose Button Image",
                                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(1000, 726),
                                         long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                                      wxTAB_TRAVERSAL);
    ~eCanbusKeyboardButtonImageDialogBase() override;

    wxListCtrl* imageList;
    wxListCtrl* colourList;
    wxStdDialogButtonSizer* buttonSizer;
    wxButton* okButton;
    wxButton* cancelButton;

protected:
    virtual void onImageActivated(wxListEvent& event) { event.Skip(); }
    virtual void onColourActivated(wxListEvent& event) { event.Skip(); }
    virtual void onColourSelected(wxListEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }
};
