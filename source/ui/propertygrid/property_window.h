#pragma once
// Modal dialog holding one property grid above a row of buttons. Derived dialogs add descriptors
// in their constructor; after OK the edited values are already in the bound variables.
#include "ui/propertygrid/property_grid_listener.h"

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class ePropertyDescriptor;
class ePropertyGrid;

constexpr int propertyWindowAssignId = 8282;
constexpr int propertyWindowExtraId = 8275;

class ePropertyWindow : public wxDialog, public eIPropertyGridListener {
public:
    // buttonsMode: 0 OK and Cancel, 1 Assign, OK and Cancel, 2 OK only.
    ePropertyWindow(wxWindow* parent, const wxString& title, int buttonsMode);
    ~ePropertyWindow() override;

    virtual int getPreferredHeight();
    virtual int getSplitterPosition();
    virtual void connectKeyEvents(wxWindow* window);
    virtual void onOk(wxCommandEvent& event);
    virtual void onCancel(wxCommandEvent& event);
    virtual void onExtraButton(wxCommandEvent& event);
    virtual void onAssign(wxCommandEvent& event);
    virtual void onKeyDown(wxKeyEvent& event);

    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    // Width and splitter position in logical pixels; a negative position takes getSplitterPosition.
    int runModal(int width, int splitterPosition);

    void addProperty(ePropertyDescriptor* descriptor, const wxColour& cellColour);
    void addCategory(const wxString& label);
    void showProperty(ePropertyDescriptor* descriptor, bool show);
    void enableProperty(ePropertyDescriptor* descriptor, bool enable);
    void setPropertyText(ePropertyDescriptor* descriptor);
    void setPropertyLimits(ePropertyDescriptor* descriptor, float minimum, float maximum);
    void setPropertyIntLimits(ePropertyDescriptor* descriptor, int32_t minimum, int32_t maximum);
    void setPropertyLabel(ePropertyDescriptor* descriptor, const wxString& label);
    void clearProperties();
    void commitEditor();

    ePropertyGrid* grid = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* assignButton = nullptr;
    int buttonsMode = 0;
    bool accepted = false;
    // runModal widens the label column to the widest label (and the window to match).
    bool labelsWhole = false;
    wxBoxSizer* mainSizer = nullptr;
    wxBoxSizer* gridSizer = nullptr;
    wxBoxSizer* buttonSizer = nullptr;

private:
    void okClicked(wxCommandEvent& event) { onOk(event); }
    void cancelClicked(wxCommandEvent& event) { onCancel(event); }
    void extraClicked(wxCommandEvent& event) { onExtraButton(event); }
    void assignClicked(wxCommandEvent& event) { onAssign(event); }
    void keyDown(wxKeyEvent& event) { onKeyDown(event); }
    wxDECLARE_EVENT_TABLE();
};
