#include "ui/keypads/keypad_emulator_dialog_base.h"

#include "foundation/dialog_sizing.h"

#include <algorithm>

#include <wx/settings.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/statline.h>

eKeypadEmulatorDialogBase::eKeypadEmulatorDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    sizeLabel = new wxStaticText(this, wxID_ANY, "Size:", wxDefaultPosition, wxSize(scaleByDpi(100), -1));
    row1->Add(sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString items[] = {"2x2", "3x2", "4x2", "6x2"};
    typeChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(scaleByDpi(150), -1), 4, items);
    typeChoice->SetName("Size:");
    row1->Add(typeChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row1->AddSpacer(scaleByDpi(20));
    backlightLabel = new wxStaticText(this, wxID_ANY, "Backlight brightness:");
    row1->Add(backlightLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    backlightValue = new wxStaticText(this, wxID_ANY, "???");
    row1->Add(backlightValue, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    keyBrightnessLabel = new wxStaticText(this, wxID_ANY, "Key brightness:");
    row1->Add(keyBrightnessLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    keyBrightnessValue = new wxStaticText(this, wxID_ANY, "???");
    row1->Add(keyBrightnessValue, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row1, 0, wxEXPAND, 0);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    canIdLabel = new wxStaticText(this, wxID_ANY, "CAN ID:", wxDefaultPosition, wxSize(scaleByDpi(100), -1));
    row2->Add(canIdLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    canIdControl = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 0x180, 0x1FF, 0x180);
    canIdControl->SetMinSize(wxSize(std::max(scaleByDpi(70), canIdControl->GetBestSize().x), -1));
    row2->Add(canIdControl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString versions[] = {"0x741 (v2.1)", "0x751 (v2.2)"};
    versionChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, versions);
    versionChoice->SetMinSize(wxSize(std::max(scaleByDpi(90), versionChoice->GetBestSize().x), -1));
    versionChoice->SetSelection(0);
    row2->Add(versionChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row2, 0, wxEXPAND, 0);

    top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);

    keyGrid = new wxFlexGridSizer(5, 4, 6, 0);
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    for (int k = 0; k < keyCells; ++k) {
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        // Truncated, so that the dialog fitted to 185 x columns x the DPI factor holds them.
        cell->SetMinSize(wxSize(int(185 * dpiScaleX), -1));
        auto* left = new wxBoxSizer(wxVERTICAL);
        ledLine[k] = new wxStaticText(this, wxID_ANY, wxEmptyString);
        left->Add(ledLine[k], 0, wxLEFT, 2);
        keyButton[k] = new wxBitmapButton(this, firstKeyId + k, wxBitmap(64, 64), wxDefaultPosition, wxDefaultSize,
                                          wxBU_AUTODRAW | wxBU_EXACTFIT);
        left->Add(keyButton[k], 0, 0, 0);
        cell->Add(left, 0, 0, 0);
        auto* right = new wxBoxSizer(wxVERTICAL);
        blankLabel[k] = new wxStaticText(this, wxID_ANY, wxEmptyString);
        right->Add(blankLabel[k], 0, 0, 0);
        nameLabel[k] = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                        wxSize(scaleByDpi(106), -1));
        nameLabel[k]->SetFont(bold);
        right->Add(nameLabel[k], 0, 0, 0);
        modeLabel[k] = new wxStaticText(this, wxID_ANY, wxEmptyString);
        right->Add(modeLabel[k], 0, 0, 0);
        stateLabel[k] = new wxStaticText(this, wxID_ANY, wxEmptyString);
        right->Add(stateLabel[k], 0, 0, 0);
        imageNumberLabel[k] = new wxStaticText(this, wxID_ANY, wxEmptyString);
        right->Add(imageNumberLabel[k], 0, 0, 0);
        cell->Add(right, 0, wxLEFT, 1);
        cellSizer[k] = cell;
        keyGrid->Add(cell, 0, 0, 0);
    }
    top->Add(keyGrid, 0, wxALL, 0);

    top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    okButton = new wxButton(this, okId, wxGetStockLabel(wxID_OK));
    buttons->Add(okButton, 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND, 0);

    SetSizer(top);
    Layout();
    Centre(wxBOTH);

    typeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { onChoice(e); });
    canIdControl->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) { onSpin(e); });
    canIdControl->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { onText(e); });
    canIdControl->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& e) { onTextEnter(e); });
    for (int k = 0; k < keyCells; ++k)
        keyButton[k]->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onKeyButton(e); });
    okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onOk(e); });
}

void eKeypadEmulatorDialogBase::detachAllCells()
{
    for (int i = int(keyGrid->GetItemCount()) - 1; i >= 0; --i)
        keyGrid->Detach(size_t(i));
}

eKeypadEmulatorDialogBase::~eKeypadEmulatorDialogBase()
{
    // The cells belong to the form, not to the grid.
    detachAllCells();
    for (wxBoxSizer* cell : cellSizer)
        delete cell;
}
