/*
 * Asks through the prompt service whether CAN identifier zero is meant; an answer other than wxOK
 * counts as no, so the caller keeps editing.
 */
#include "ui/elements/confirm_can_id_zero.h"

#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/arrstr.h>
#include <wx/defs.h>

bool confirmCanIdZero(wxWindow* parent)
{
    wxArrayString labels;
    labels.Add("Continue");
    labels.Add("Edit");
    return thePrompt().labelledMessage("canIdZero", "Please verify if CANbus ID=0x000 is intended.", productTitle,
                                       wxOK | wxCANCEL | wxICON_QUESTION, labels, wxOK, parent) == wxOK;
}
