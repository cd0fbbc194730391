#pragma once
// Ties a text field and a chooser button to a channel operand code (and optionally to a channel
// variable of the configuration image): the field turns pale red while its text names nothing,
// a typed name is committed when the focus leaves the field, F4 or the button open the chooser,
// and validate turns a bad field into a message for the owner's OK handling.
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

class wxButton;
class wxTextCtrl;
class wxWindow;
class wxChildFocusEvent;
class eMemoryMapEntry;

class eISelectChannelControllerListener {
public:
    virtual ~eISelectChannelControllerListener() = default;
    virtual void onChannelSelected(uint16_t code, int32_t cookie) = 0;
};

// The field's colours: valid or empty, and a text that names nothing.
const wxColour& channelFieldValidColour();
const wxColour& channelFieldInvalidColour();

class eSelectChannelController : public wxEvtHandler {
public:
    static constexpr int32_t unboundImage = -1;

    eSelectChannelController();
    ~eSelectChannelController() override;

    void attachToChannel(wxWindow* parent, wxTextCtrl* text, wxButton* chooser, uint16_t code,
                         eISelectChannelControllerListener* listener, int32_t cookie);
    // The variable is read and written at the given displacement of its image block.
    void attachToVariable(wxWindow* parent, wxTextCtrl* text, wxButton* chooser, eMemoryMapEntry* variable,
                          int32_t image, eISelectChannelControllerListener* listener, int32_t cookie);
    void attach(wxWindow* parent, wxTextCtrl* text, wxButton* chooser, eISelectChannelControllerListener* listener,
                int32_t cookie);
    void setRange(uint16_t first, uint16_t last, const wxString& message);
    void refreshText();
    void storeToVariable();
    void setText(const wxString& text);
    // Leaves ok false with a message shown and the focus in the field when the text does not do.
    void validate(bool& ok, bool allowEmpty);

    void onChildFocus(wxChildFocusEvent& event);
    void onTextChanged(wxCommandEvent& event);
    void onTextKey(wxKeyEvent& event);
    void onButtonKey(wxKeyEvent& event);
    void openChooser(wxCommandEvent& event);
    void openChooser();

    wxWindow* parent = nullptr;
    wxTextCtrl* textCtrl = nullptr;
    wxButton* button = nullptr;
    eMemoryMapEntry* variable = nullptr;
    int32_t image = unboundImage;
    uint16_t code = 2;
    wxWindow* lastFocus = nullptr;
    eISelectChannelControllerListener* listener = nullptr;
    int32_t cookie = 0;
    uint16_t firstChannel = 0;
    uint16_t lastChannel = 0xFFFF;
    wxString rangeMessage = "Channel out of defined range.";

private:
    uint16_t currentCode() const;
    void colourField();
    void fail(const wxString& message, bool& ok);
};
