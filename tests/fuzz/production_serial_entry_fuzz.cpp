// The serial number an operator types, from the input: the entry dialog's answer (taken apart
// and checked as the dialog does), the completion of a short form and the display form. A
// number the entry accepts is valid, of 8 or 12 digits, and shows as the display form gives it.
#include "model/production/serial_entry.h"
#include "support/silent_prompt.h"

#include <cstdint>

namespace {
// Answers the text entry with the input; every box OK.
class eAnsweringPrompt : public eSilentPrompt {
public:
    bool textEntry(const wxString&, const wxString&, wxString& value, long, wxWindow*) override
    {
        value = answer;
        return true;
    }
    wxString answer;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static eAnsweringPrompt prompt;
    static bool ready = (setTraceMuted(true), installPrompt(&prompt), true);
    (void)ready;
    if (size > 4096)
        return 0;
    prompt.answer = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    if (prompt.answer.empty() && size > 0)
        prompt.answer = wxString(reinterpret_cast<const char*>(data), wxConvISO8859_1, size);
    const eSerialNumber entered = askSerialNumber(wxString(), nullptr, "Serial number");
    if (entered.valid) {
        const size_t n = entered.text.length();
        if ((n != 8 && n != 12) || entered.isLong != (n == 12) || !isValidSerialNumber(entered.text, true))
            __builtin_trap();
        if (formatSerialNumber(entered.text) != entered.display)
            __builtin_trap();
    }
    const wxString completed = completeSerialNumber(prompt.answer);
    if (completed.length() != prompt.answer.length() && completed.length() != prompt.answer.length() + 1)
        __builtin_trap();
    (void)formatSerialNumber(completed);
    return 0;
}
