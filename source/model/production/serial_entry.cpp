#include "model/production/serial_entry.h"

#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

namespace {

// Weight offset of the check digit: 3 for 12-digit numbers, 0 for 8.
uint8_t checkOffset(size_t digitsBefore) { return digitsBefore == 11 ? 3 : 0; }

wxString withCheckDigit(const wxString& digits)
{
    const int check = computeSerialCheckDigit(digits, unsigned(digits.length()), checkOffset(digits.length()));
    return digits + wxUniChar('0' + check);
}

bool isShortForm(const wxString& text)
{
    return (text.length() == 7 || text.length() == 11) && isAllDigits(text);
}

}  // namespace

wxString completeSerialNumber(const wxString& text) { return isShortForm(text) ? withCheckDigit(text) : text; }

wxString formatSerialNumber(const wxString& text)
{
    eSerialNumber number;
    return number.set(text, true) ? number.display : text;
}

eSerialNumber askSerialNumber(const wxString& defaultText, wxWindow* parent, const wxString& message)
{
    eSerialNumber result;
    wxString answer = defaultText;
    if (!thePrompt().textEntry(message, productTitle, answer, wxOK | wxCANCEL, parent) || answer.empty())
        return result;
    wxString digits;
    for (wxUniChar c : answer)
        if (c != '-' && c != '_' && c != ' ')
            digits += c;
    const size_t n = digits.length();
    if ((n != 7 && n != 8 && n != 11 && n != 12) || !isAllDigits(digits)) {
        thePrompt().messageBox(L"Numer Seryjny musi składać się z 8 lub 12 cyfr (ewentualnie 7 lub 11).",
                               productTitle, wxOK | wxICON_WARNING, parent);
        return result;
    }
    if (isShortForm(digits))
        digits = withCheckDigit(digits);
    const size_t before = digits.length() - 1;
    const int check = computeSerialCheckDigit(digits, unsigned(before), checkOffset(before));
    if (digits[before] != wxUniChar('0' + check)) {
        thePrompt().messageBox(
            wxString::Format(L"Number Seryjny ma nieprawidłową cyfrę kontrolną.\nWpisz pierwsze %i cyfr.", int(before)),
            productTitle, wxOK | wxICON_WARNING, parent);
        return result;
    }
    result.set(digits, true);
    return result;
}
