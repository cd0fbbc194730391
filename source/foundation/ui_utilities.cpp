#include "foundation/ui_utilities.h"

#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

wxWindow* theMainFrame = nullptr;
const wxString makerWebAddress = "https://www.zentravol.example/";
const wxString fatalErrorPromptName = "fatalError";
const wxString textEntryPromptName = "textEntry";
const wxString singleChoicePromptName = "singleChoice";

namespace {

bool ownPromptsFlag = true;
bool (*flagGetter)() = nullptr;
void (*flagSetter)(bool) = nullptr;

} // namespace

void registerPromptsEnabledFlag(bool (*get)(), void (*set)(bool))
{
    flagGetter = get;
    flagSetter = set;
}

bool promptsEnabledFlag() { return flagGetter ? flagGetter() : ownPromptsFlag; }

void setPromptsEnabledFlag(bool enabled)
{
    if (flagSetter)
        flagSetter(enabled);
    else
        ownPromptsFlag = enabled;
}

int showMessageBox(const wxString& message, long style)
{
    const bool saved = promptsEnabledFlag();
    setPromptsEnabledFlag(false);
    int result = thePrompt().messageBox(message, productTitle, style, theMainFrame);
    setPromptsEnabledFlag(saved);
    return result;
}

void showFatalError(const wxString& message)
{
    setPromptsEnabledFlag(false);
    wxString text = "FATAL ERROR\n\n" + message + "\n\nDownload latest software from " + makerWebAddress;
    tracePrintfWide("FATAL ERROR: %ls\n", message.wc_str());
    {
        wxMessageDialog dialog(theMainFrame, text, "Zentravol Kestrel Desk", wxOK | wxICON_ERROR);
        dialog.SetOKLabel("Quit");
        thePrompt().showModal(dialog, fatalErrorPromptName);
    }
    // exitProcess flushes and closes the trace file before the process ends.
    exitProcess(1);
}

bool showTextEntryDialog(wxString& text, const wxString& message, const wxString& caption, wxWindow* parent,
                         int maxLength, const wxTextValidator* validator, const wxPoint& position, bool centre)
{
    long style = wxOK | wxCANCEL;
    if (centre)
        style |= wxCENTRE;
    wxTextEntryDialog dialog(parent, message, caption, text, style, position);
    if (maxLength != -1)
        dialog.SetMaxLength((unsigned long)maxLength);
    if (validator)
        dialog.SetTextValidator(*validator);
    if (thePrompt().showModal(dialog, textEntryPromptName) != wxID_OK)
        return false;
    text = dialog.GetValue();
    return true;
}

bool showSingleChoiceDialog(int& selection, const wxString& message, const wxString& caption,
                            const wxArrayString& choices, wxWindow* parent, const wxSize& size)
{
    wxSingleChoiceDialog dialog(parent, message, caption, choices, (void**)nullptr, wxCHOICEDLG_STYLE);
    if (selection >= 0 && selection < int(choices.size()))
        dialog.SetSelection(selection);
    dialog.SetSize(-1, -1, size.x, size.y);
    if (thePrompt().showModal(dialog, singleChoicePromptName) != wxID_OK)
        return false;
    selection = dialog.GetSelection();
    return true;
}
