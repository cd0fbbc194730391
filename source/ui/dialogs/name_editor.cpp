/*
 * Edits a tab's name in place and reports the outcome to the tab strip's controller. Enter and
 * loss of focus both lead to commitRename, while Escape drops the text. Each way out hides the
 * editor, and being hidden is what marks the rename as finished.
 */
#include "ui/dialogs/name_editor.h"

#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"

wxBEGIN_EVENT_TABLE(eNameEditor, wxTextCtrl)
    EVT_KILL_FOCUS(eNameEditor::onKillFocus)
    EVT_TEXT_ENTER(eNameEditor::editorId, eNameEditor::onTextEnter)
    EVT_KEY_DOWN(eNameEditor::onKeyDown)
wxEND_EVENT_TABLE()

eNameEditor::eNameEditor(eTab* tab, bool firstNaming) : tab(tab), firstNaming(firstNaming)
{
    // Hiding before Create makes the window start invisible instead of flashing up over the tab.
    Hide();
    Create(tab, editorId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxTE_CENTRE,
           wxDefaultValidator, "text");
}

void eNameEditor::commitRename()
{
    if (!IsShown())
        return; // hiding below makes the editor lose the focus: that second call ends here
    // Control characters have no place in a name (and a desktops file could not keep them).
    wxString text;
    // Such characters are dropped, not replaced: a tab between "A" and "B" leaves "AB".
    for (wxUniChar c : GetValue())
        if (c.GetValue() >= 0x20 && c.GetValue() != 0x7F)
            text += c;
    text.Trim(true).Trim(false);
    eTabWindow* strip = tab->getStrip();
    strip->setRenaming(false);
    Hide();
    const unsigned index = tab->indexInStrip();
    eTabsController* controller = strip->getController();
    if (!text.empty() && controller->canRenameTab(index, tab->getData(), text)) {
        tab->setName(text);
        controller->onTabRenamed(index, tab->getData(), text, firstNaming);
    }
    // Cleared only after onTabRenamed has received it, so a later rename does not count as the
    // first.
    firstNaming = false;
    controller->onAfterTabRename(index, tab->getData());
    tab->Refresh();
}

void eNameEditor::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    commitRename();
}

void eNameEditor::onTextEnter(wxCommandEvent&) { commitRename(); }

void eNameEditor::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    eTabWindow* strip = tab->getStrip();
    strip->setRenaming(false);
    // The focus loss caused by hiding calls commitRename, which returns at once, so the typed text
    // is not applied.
    Hide();
    firstNaming = false;
    strip->getController()->onAfterTabRename(tab->indexInStrip(), tab->getData());
}
