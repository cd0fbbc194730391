/*
 * Builds the chooser's two icon lists and its buttons, then binds their events to virtual
 * handlers. The bindings name the base methods, but the calls are virtual, so a derived class
 * changes the behaviour by overriding alone.
 */
#include "ui/keypads/canbus_keyboard_button_image_dialog_base.h"

eCanbusKeyboardButtonImageDialogBase::eCanbusKeyboardButtonImageDialogBase(wxWindow* parent, wxWindowID id,
                                                                           const wxString& title, const wxPoint& pos,
                                                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    imageList = new wxListCtrl(this, imageListId, wxDefaultPosition, wxDefaultSize,
                               wxLC_ICON | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
    upper->Add(imageList, 3, wxEXPAND | wxALL, 5);
    // Only the upper part has a proportion, so all extra height goes to the images and the colour
    // row keeps its own.
    top->Add(upper, 1, wxEXPAND, 0);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    colourList = new wxListCtrl(this, colourListId, wxDefaultPosition, wxSize(350, 60),
                                wxLC_ICON | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_AUTOARRANGE, wxDefaultValidator,
                                "listCtrl");
    lower->Add(colourList, 0, wxALL, 5);
    buttonSizer = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, wxID_OK);
    buttonSizer->AddButton(okButton);
    cancelButton = new wxButton(this, wxID_CANCEL);
    buttonSizer->AddButton(cancelButton);
    // Must follow both AddButton calls: it puts the buttons in the platform's order.
    buttonSizer->Realize();
    lower->Add(buttonSizer, 1, wxEXPAND, 5);
    top->Add(lower, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);

    // Both lists raise the same event types, so the list ids decide which handler runs.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &eCanbusKeyboardButtonImageDialogBase::onImageActivated, this, imageListId);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &eCanbusKeyboardButtonImageDialogBase::onColourActivated, this, colourListId);
    Bind(wxEVT_LIST_ITEM_SELECTED, &eCanbusKeyboardButtonImageDialogBase::onColourSelected, this, colourListId);
    // Runs ahead of the dialog's built-in OK handling, so an override that does not skip the event
    // keeps the dialog open until it ends it itself.
    Bind(wxEVT_BUTTON, &eCanbusKeyboardButtonImageDialogBase::onOk, this, wxID_OK);
}

eCanbusKeyboardButtonImageDialogBase::~eCanbusKeyboardButtonImageDialogBase() = default;
