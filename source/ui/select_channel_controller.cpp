/*
 * Moves an operand code between a text field, the member code and, when bound, a variable of the
 * image. Typing only recolours the field; the code is committed when the focus moves from the
 * field to another child of the parent, or at once when the chooser returns one, and the listener
 * is told last. One of the attachTo methods comes first, because the handlers and validate use the
 * controls unchecked. The owner calls validate from its OK handling, which reports problems but
 * stores nothing.
 */
#include "ui/select_channel_controller.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/memory_map_entry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/dialogs/choose_channel_dialog.h"

#include <wx/button.h>
#include <wx/textctrl.h>

// Built on the first call, so the colour does not depend on the order in which globals are
// initialised.
const wxColour& channelFieldValidColour()
{
    static const wxColour colour(255, 255, 255);
    return colour;
}

const wxColour& channelFieldInvalidColour()
{
    static const wxColour colour(255, 176, 176);
    return colour;
}

eSelectChannelController::eSelectChannelController() = default;

// The controls belong to the owner's window; connections end with this handler.
eSelectChannelController::~eSelectChannelController() = default;

void eSelectChannelController::attachToChannel(wxWindow* parentWindow, wxTextCtrl* text, wxButton* chooser,
                                               uint16_t operand, eISelectChannelControllerListener* channelListener,
                                               int32_t channelCookie)
{
    // Set before the handlers are connected, so the text event reaches nothing of ours.
    text->SetValue(formatOperand(operand, true));
    variable = nullptr;
    image = unboundImage;
    code = operand;
    attach(parentWindow, text, chooser, channelListener, channelCookie);
}

// The text is not filled in here; refreshText does that from the variable. With a null entry the
// code starts at 2, and later commits go to the member code alone.
void eSelectChannelController::attachToVariable(wxWindow* parentWindow, wxTextCtrl* text, wxButton* chooser,
                                                eMemoryMapEntry* entry, int32_t block,
                                                eISelectChannelControllerListener* channelListener,
                                                int32_t channelCookie)
{
    variable = entry;
    image = block;
    code = entry ? uint16_t(entry->getRaw(block)) : uint16_t(2);
    attach(parentWindow, text, chooser, channelListener, channelCookie);
}

void eSelectChannelController::attach(wxWindow* parentWindow, wxTextCtrl* text, wxButton* chooser,
                                      eISelectChannelControllerListener* channelListener, int32_t channelCookie)
{
    parent = parentWindow;
    textCtrl = text;
    button = chooser;
    listener = channelListener;
    cookie = channelCookie;
    // Child focus events travel up from the controls, so the parent is where a move from the field
    // to any sibling can be seen.
    parent->Bind(wxEVT_CHILD_FOCUS, &eSelectChannelController::onChildFocus, this);
    textCtrl->Bind(wxEVT_TEXT, &eSelectChannelController::onTextChanged, this);
    textCtrl->Bind(wxEVT_CHAR_HOOK, &eSelectChannelController::onTextKey, this);
    // The cast picks the overload that takes an event; openChooser alone would be ambiguous.
    button->Bind(wxEVT_BUTTON, static_cast<void (eSelectChannelController::*)(wxCommandEvent&)>(
                                   &eSelectChannelController::openChooser),
                 this);
    button->Bind(wxEVT_CHAR_HOOK, &eSelectChannelController::onButtonKey, this);
    // Starting from the parent keeps the first focus change from counting as leaving the field,
    // which would commit and notify too early.
    lastFocus = parent;
}

// The limits also go to the chooser. In validate a range of 100 to 200 refuses 50 with this
// message but lets 250 pass.
void eSelectChannelController::setRange(uint16_t first, uint16_t last, const wxString& message)
{
    firstChannel = first;
    lastChannel = last;
    rangeMessage = message;
}

// A bound variable wins over the member code, so the chooser opens on what the image holds even
// after storeToVariable, which does not update code.
uint16_t eSelectChannelController::currentCode() const
{
    return variable ? uint16_t(variable->getRaw(image)) : code;
}

void eSelectChannelController::refreshText()
{
    if (!variable || !textCtrl)
        return;
    textCtrl->ChangeValue(formatOperand(uint16_t(variable->getRaw(image)), true));
}

// Commits the text without a focus change, for an owner that needs the image up to date now.
// Neither the member code nor the listener learns of it.
void eSelectChannelController::storeToVariable()
{
    if (!variable || !textCtrl)
        return;
    wxString error;
    const uint16_t parsed = parseOperand(textCtrl->GetValue(), error);
    // A text that names nothing keeps the previous code: the invalid code must not reach the image.
    if (parsed != invalidOperand)
        variable->setRaw(parsed, image);
}

void eSelectChannelController::colourField()
{
    wxString error;
    const bool valid = parseOperand(textCtrl->GetValue(), error) != invalidOperand;
    textCtrl->SetBackgroundColour(valid ? channelFieldValidColour() : channelFieldInvalidColour());
    textCtrl->Refresh();
    if (parent)
        parent->Refresh();
}

// ChangeValue sends no text event, so the colouring that onTextChanged would do is called
// directly.
void eSelectChannelController::setText(const wxString& text)
{
    textCtrl->ChangeValue(text);
    colourField();
}

// Nothing is committed while typing, so a half-typed name reaches neither the variable nor the
// listener.
void eSelectChannelController::onTextChanged(wxCommandEvent& event)
{
    colourField();
    event.Skip();
}

void eSelectChannelController::onChildFocus(wxChildFocusEvent& event)
{
    wxWindow* previous = lastFocus;
    // Updated before the listener runs: if the listener moves the focus itself, the nested event
    // no longer sees the field as the window being left and does not commit twice.
    lastFocus = event.GetWindow();
    if (previous == textCtrl && textCtrl) {
        wxString error;
        const uint16_t parsed = parseOperand(textCtrl->GetValue(), error);
        // An unusable text leaves code and variable at their last good value. A usable one is
        // reported each time the field is left, changed or not.
        if (parsed != invalidOperand) {
            code = parsed;
            if (variable)
                variable->setRaw(code, image);
            if (listener)
                listener->onChannelSelected(code, cookie);
        }
    }
    event.Skip();
}

// F4 is not skipped, so it goes no further than this field; other keys have to be skipped or
// typing would stop working.
void eSelectChannelController::onTextKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F4) {
        openChooser();
        return;
    }
    event.Skip();
}

void eSelectChannelController::onButtonKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F4) {
        openChooser();
        return;
    }
    // Plain Enter falls through to Skip and keeps its normal effect on the button; only with Ctrl
    // does it confirm the dialog.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.ControlDown()) {
        // Acts as the owner dialog's OK button.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(parent);
        // Handled synchronously, so the owner's OK code has already run when this returns; nothing
        // of this object is used afterwards.
        parent->GetEventHandler()->ProcessEvent(ok);
        return;
    }
    event.Skip();
}

void eSelectChannelController::openChooser(wxCommandEvent&) { openChooser(); }

void eSelectChannelController::openChooser()
{
    const uint16_t picked = chooseChannel(theMainFrame, currentCode(), wxString(), firstChannel, lastChannel);
    // This value means nothing was picked: text, code and variable stay as they are and the
    // listener is not called.
    if (picked == 0xFFFF)
        return;
    code = picked;
    if (variable)
        variable->setRaw(code, image);
    textCtrl->ChangeValue(formatOperand(code, true));
    // Set directly, because ChangeValue raises no text event and a red left by an earlier bad text
    // would remain.
    textCtrl->SetBackgroundColour(channelFieldValidColour());
    textCtrl->Refresh();
    if (listener)
        listener->onChannelSelected(code, cookie);
}

void eSelectChannelController::fail(const wxString& message, bool& ok)
{
    thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE, nullptr);
    textCtrl->SetFocus();
    ok = false;
}

// Meant to be chained over several fields with one shared flag: once a field has failed, later
// calls return at once, so the user sees a single message and the focus stays in the first bad
// field.
void eSelectChannelController::validate(bool& ok, bool allowEmpty)
{
    if (!ok)
        return;
    const wxString text = textCtrl->GetValue();
    if (text.empty()) {
        if (!allowEmpty)
            fail("Please specify channel name.", ok);
        return;
    }
    wxString error;
    const uint16_t parsed = parseOperand(text, error);
    // Tested before the constant bit, so that a text that cannot be parsed shows the parser's own
    // message.
    if (parsed == invalidOperand)
        fail(error, ok);
    else if (parsed & 0x8000)
        fail("Constant not allowed here.", ok);
    // Only the lower end is enforced: members, whose codes lie above every channel, pass.
    else if (parsed < firstChannel && parsed < lastChannel)
        fail(rangeMessage, ok);
}
