#pragma once
// Folder dialogs/: small dialogs several windows open (choices, editor base, channel
// chooser, colour and name editors, error window, list box).
// Small modal editors: a column of labelled rows, one per property descriptor, above OK and
// Cancel. Each row writes every change straight into its descriptor's variable and then tells
// the dialog which descriptor changed; derived dialogs react in onValueChanged and check their
// values in onOk. Cancel keeps what the rows wrote: callers that must discard edits bind the
// descriptors to a working copy.
#include "ui/select_channel_controller.h"

#include <wx/dialog.h>

#include <cstdint>
#include <vector>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
class ePropertyDescriptor;
class eBaseEditorDialog;

// Multiplier byte of a channel row: 0 raw, 1 "*1", 2 "*10", 3 "*100", 4 "*1000". The choice's
// index for a stored byte (anything else shows "raw"), and the byte for an index.
int multiplierChoiceIndex(const uint8_t* option);
uint8_t multiplierOfChoiceIndex(int index);

class eDlgProp : public wxEvtHandler {
public:
    eDlgProp(eBaseEditorDialog* owner, ePropertyDescriptor* shown);
    ~eDlgProp() override = default;

    virtual void show(bool visible);
    virtual void setLabel(const wxString& text);
    virtual void applyDescriptor() {}
    virtual void setFocus() {}

    eBaseEditorDialog* dialog = nullptr;
    ePropertyDescriptor* descriptor = nullptr;
    wxStaticText* labelText = nullptr;
    wxBoxSizer* sizer = nullptr;

protected:
    // Adds a control of the design width (or its best width when wider) to the row.
    void addControl(wxWindow* control, int width, int height, int flags);
    void addToRows(wxBoxSizer* rowsSizer);
    void changed();
};

class eFloatDlgProp : public eDlgProp {
public:
    eFloatDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown);
    void applyDescriptor() override;
    wxSpinCtrlDouble* spinCtrl = nullptr;

private:
    void onChange(wxCommandEvent& event);
};

class eIntDlgProp : public eDlgProp {
public:
    eIntDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown);
    wxSpinCtrl* spinCtrl = nullptr;

private:
    void onChange(wxCommandEvent& event);
};

class eBoolDlgProp : public eDlgProp {
public:
    eBoolDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown);
    wxCheckBox* checkBox = nullptr;

private:
    void onChange(wxCommandEvent& event);
};

class eEnumDlgProp : public eDlgProp {
public:
    eEnumDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown);
    wxChoice* choice = nullptr;

private:
    void onChange(wxCommandEvent& event);
};

class eChannelDlgProp : public eDlgProp, public eISelectChannelControllerListener {
public:
    eChannelDlgProp(eBaseEditorDialog* owner, wxBoxSizer* rowsSizer, ePropertyDescriptor* shown);
    void show(bool visible) override;
    void setFocus() override;
    void onChannelSelected(uint16_t code, int32_t cookie) override;

    wxTextCtrl* textCtrl = nullptr;
    wxButton* selectButton = nullptr;
    wxChoice* multiplierChoice = nullptr;
    eSelectChannelController selector;

private:
    void onMultiplierChoice(wxCommandEvent& event);
};

class eBaseEditorDialog : public wxDialog {
public:
    eBaseEditorDialog(wxWindow* parent, const wxString& title, int32_t minRowsHeight);
    ~eBaseEditorDialog() override;

    // Descriptors of the kinds float, integer, bool, enumeration and channel get a row.
    void addProperty(ePropertyDescriptor* descriptor);
    // A negative height means 5 pixels.
    void addSpacer(int32_t height = -1);
    void createButtons();
    void fitToRows();
    int32_t execute();
    // These reach the descriptor's row; none of them lays the dialog out again.
    void setPropertyLabel(ePropertyDescriptor* descriptor, const wxString& text);
    void showProperty(ePropertyDescriptor* descriptor, bool visible);
    void applyProperty(ePropertyDescriptor* descriptor);
    void commitEdits();

    virtual void onValueChanged(ePropertyDescriptor* descriptor) {}
    virtual void onOk();

    bool accepted = false;
    std::vector<ePropertyDescriptor*> descriptors;
    wxStdDialogButtonSizer* buttonSizer = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxBoxSizer* mainSizer = nullptr;
    wxBoxSizer* rowsSizer = nullptr;
    wxStaticText* heightStrut = nullptr;

private:
    void createForm(int32_t minRowsHeight);
    void okClicked(wxCommandEvent&) { onOk(); }
    void cancelClicked(wxCommandEvent& event);
    wxDECLARE_EVENT_TABLE();
};
