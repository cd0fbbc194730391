/*
 * Builds the form for editing a transmit frame: controls, sizers and event routing. A two-column
 * grid carries a label and its controls per row, with the shared OK and Cancel row below. The
 * event table names handlers of this class; they are virtual, so a derived dialog's overrides run.
 * Fields are fitted to their widest text twice, once while building and once when the dialog is
 * first shown.
 */
#include "compact/kd_frame_to_transmit_dialog_base.h"

#include "compact/kd_form_rows.h"
#include "foundation/dialog_sizing.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The length has two entries because spinning and typing are reported by different events. The
// eight data fields share one handler, which needs their ids to be consecutive. Paused, frequency
// and comment have no entry; they are read on OK.
wxBEGIN_EVENT_TABLE(eKDFrameToTransmitDialogBase, wxDialog)
    EVT_TEXT(eKDFrameToTransmitDialogBase::idText, eKDFrameToTransmitDialogBase::onIdText)
    EVT_SPINCTRL(eKDFrameToTransmitDialogBase::idLength, eKDFrameToTransmitDialogBase::onLengthSpin)
    EVT_TEXT(eKDFrameToTransmitDialogBase::idLength, eKDFrameToTransmitDialogBase::onLengthText)
    EVT_COMMAND_RANGE(eKDFrameToTransmitDialogBase::idData0, eKDFrameToTransmitDialogBase::idData0 + 7,
                      wxEVT_TEXT, eKDFrameToTransmitDialogBase::onDataText)
    EVT_RADIOBUTTON(eKDFrameToTransmitDialogBase::idCycle, eKDFrameToTransmitDialogBase::onCycle)
    EVT_RADIOBUTTON(eKDFrameToTransmitDialogBase::idManual, eKDFrameToTransmitDialogBase::onManual)
    EVT_CHECKBOX(eKDFrameToTransmitDialogBase::idExtended, eKDFrameToTransmitDialogBase::onExtended)
    EVT_CHECKBOX(eKDFrameToTransmitDialogBase::idRemote, eKDFrameToTransmitDialogBase::onRemoteRequest)
    EVT_BUTTON(wxID_CANCEL, eKDFrameToTransmitDialogBase::onCancel)
    EVT_BUTTON(wxID_OK, eKDFrameToTransmitDialogBase::onOk)
wxEND_EVENT_TABLE()

void eKDFrameToTransmitDialogBase::onLengthSpin(wxSpinEvent& event)
{
    event.Skip();
}

eKDFrameToTransmitDialogBase::eKDFrameToTransmitDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                           const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    topSizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);

    idLabel = new wxStaticText(this, wxID_ANY, "&ID: (hex)");
    grid->Add(idLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxBoxSizer* idRow = new wxBoxSizer(wxHORIZONTAL);
    // The text is a sample that the derived constructor replaces. Eight digits at most fit the 32
    // bits that readHexText keeps.
    idField = new wxTextCtrl(this, idText, "1DDDDDDD");
    idField->SetMaxLength(8);
    idRow->Add(idField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    lengthLabel = new wxStaticText(this, wxID_ANY, "&Length:");
    idRow->Add(lengthLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    // The range 0 to 8 matches the eight data fields and bounds the length that onOk stores.
    lengthSpin = new wxSpinCtrl(this, idLength, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 0, 8, 8);
    idRow->Add(lengthSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(idRow, 0, wxEXPAND, 0);

    dataLabel = new wxStaticText(this, wxID_ANY, "&Data: (hex)");
    grid->Add(dataLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Two rows of eight, filled row by row: all text fields have to be added before the numbers,
    // so that number i stands under field i.
    wxFlexGridSizer* bytes = new wxFlexGridSizer(2, 8, 0, 2);
    for (int i = 0; i < 8; ++i) {
        dataField[i] = new wxTextCtrl(this, idData0 + i, "AA");
        dataField[i]->SetMaxLength(2);
        bytes->Add(dataField[i], 0, wxALL, 1);
    }
    for (int i = 0; i < 8; ++i) {
        byteNumber[i] = new wxStaticText(this, wxID_ANY, wxString::Format("%i", i), wxDefaultPosition,
                                         wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        bytes->Add(byteNumber[i], 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 1);
    }
    grid->Add(bytes, 0, wxALL, 4);

    activationLabel = new wxStaticText(this, wxID_ANY, "Activation:");
    grid->Add(activationLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxBoxSizer* activation = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* cycleRow = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP opens the group and manualRadio, created later without the style, joins it;
    // another button with the style in between would split the pair.
    cycleRadio = new wxRadioButton(this, idCycle, "&Cycle", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    cycleRadio->SetValue(true);
    cycleRow->Add(cycleRadio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    frequencyLabel = new wxStaticText(this, wxID_ANY, "&Frequency:");
    cycleRow->Add(frequencyLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The range 1 to 20 fits the uint8_t that onOk casts the value to.
    frequencySpin = new wxSpinCtrl(this, idFrequency, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 1, 20, 10);
    cycleRow->Add(frequencySpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    hzLabel = new wxStaticText(this, wxID_ANY, "Hz");
    cycleRow->Add(hzLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    pausedCheck = new wxCheckBox(this, idPaused, "&Paused");
    cycleRow->Add(pausedCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    activation->Add(cycleRow, 0, wxEXPAND, 0);
    manualRadio = new wxRadioButton(this, idManual, "&Manual (SPACE)");
    activation->Add(manualRadio, 0, wxALL, 5);
    grid->Add(activation, 0, wxEXPAND, 0);

    typeLabel = new wxStaticText(this, wxID_ANY, "Message type:");
    grid->Add(typeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxBoxSizer* typeRow = new wxBoxSizer(wxHORIZONTAL);
    extendedCheck = new wxCheckBox(this, idExtended, "&Extended");
    typeRow->Add(extendedCheck, 0, wxALL, 5);
    remoteCheck = new wxCheckBox(this, idRemote, "&Remote Request (RTR)");
    typeRow->Add(remoteCheck, 0, wxALL, 5);
    grid->Add(typeRow, 0, wxEXPAND, 0);

    commentLabel = new wxStaticText(this, wxID_ANY, "C&omment:");
    grid->Add(commentLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    commentField = new wxTextCtrl(this, idComment, wxEmptyString);
    grid->Add(commentField, 1, wxEXPAND | wxALL, 5);
    // Spare width goes to the second column, where the comment field expands into it.
    grid->AddGrowableCol(1);
    // The form keeps its own height: spare height would only stand empty below the comment.
    topSizer->Add(grid, 0, wxEXPAND | wxALL, 5);

    buttonSizer = addOkCancelRow(this, topSizer, staticLine, okButton, cancelButton);

    // Done before finishForm, so the first layout already uses the new widths.
    widenFieldsToText();
    // The toolkit measures an entry's frame only once the entry is shown: measure again then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Called first so that other handlers of the event still run, also on the early return
        // below.
        event.Skip();
        if (!event.IsShown() || fieldsMeasured)
            return;
        fieldsMeasured = true;
        // When all fields already fit, the result is false and the dialog keeps its size.
        if (widenFieldsToText()) {
            Layout();
            fitDialogToSizer(this, false);
        }
    });
    finishForm(this, topSizer);
}

bool eKDFrameToTransmitDialogBase::widenFieldsToText()
{
    bool widened = false;
    auto fit = [&](wxTextCtrl* field, const char* widest) {
        // The width of the sample text plus what the control adds around it. A row of D's serves
        // as the widest entry: eight for the identifier, two for a byte.
        const int needed = field->GetSizeFromTextSize(field->GetTextExtent(widest).x).x;
        // Fields only grow here, so a second call changes nothing unless the measured need became
        // larger.
        if (field->GetMinSize().x >= needed)
            return;
        // Equal minimum and maximum pin the width; -1 leaves the height to the control.
        field->SetMinSize(wxSize(needed, -1));
        field->SetMaxSize(wxSize(needed, -1));
        widened = true;
    };
    fit(idField, "DDDDDDDD");
    for (wxTextCtrl* field : dataField)
        fit(field, "DD");
    return widened;
}

eKDFrameToTransmitDialogBase::~eKDFrameToTransmitDialogBase() = default;
