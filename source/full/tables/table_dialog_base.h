/*
 * Declares a form whose constructor creates the controls and whose event handlers are virtual, so
 * that a derived dialog adds the behaviour. The controls and sizers are public members, which lets
 * the derived class and other code such as tests work on them directly.
 */
#pragma once
// Form of the table element's dialog: name, quantity and unit, decimal places, the definition
// of a new table (axis channels with their ranges and Create) and the grid of an existing one.
#include <wx/dialog.h>
#include <wx/spinctrl.h>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
class eTable3D;

// The ids the form gives its buttons.
constexpr int tableDialogXChooserId = 1000;
constexpr int tableDialogYChooserId = 1001;
constexpr int tableDialogCreateId = 5100;

class eTableDialogBase : public wxDialog {
public:
    eTableDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxSize(702, 789), long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    ~eTableDialogBase() override;

    // The default handlers skip the event, so it goes on to further handlers as if this one were
    // not there. An override that doesn't call Skip ends the processing at that point.
    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onText(wxCommandEvent& event) { event.Skip(); }
    virtual void onCreate(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    // These pointers have no initial value until the constructor body sets them. The dialog's
    // window and sizer trees own the objects, so they are not to be deleted through these members,
    // nor used after the dialog is gone.
    wxBoxSizer* mainSizer;
    wxTextCtrl* nameText;
    wxBoxSizer* quantityRow;
    wxChoice* quantityChoice;
    wxChoice* unitChoice;
    wxBoxSizer* unitRow;
    wxBoxSizer* decimalsRow;
    wxSpinCtrl* decimalsSpin;
    wxBoxSizer* definitionSizer;
    wxTextCtrl* xChannelText;
    wxButton* xChannelButton;
    wxStaticText* xMinLabel;
    wxSpinCtrlDouble* xMin;
    wxStaticText* xMaxLabel;
    wxSpinCtrlDouble* xMax;
    wxStaticText* xStepLabel;
    wxSpinCtrlDouble* xStep;
    wxStaticText* xCountLabel;
    wxStaticText* xCount;
    wxTextCtrl* yChannelText;
    wxButton* yChannelButton;
    wxStaticText* yMinLabel;
    wxSpinCtrlDouble* yMin;
    wxStaticText* yMaxLabel;
    wxSpinCtrlDouble* yMax;
    wxStaticText* yStepLabel;
    wxSpinCtrlDouble* yStep;
    wxStaticText* yCountLabel;
    wxStaticText* yCount;
    wxButton* createButton;
    wxBoxSizer* gridSizer;
    eTable3D* grid;
    wxStdDialogButtonSizer* buttonSizer;
    wxButton* okButton;
    wxButton* cancelButton;

private:
    wxDECLARE_EVENT_TABLE();
};
