// What the rows' buttons and keys do: the channel picker, the password dialog and the
// texture selector, each writing and sending the variable with an undo step of its own.
#include "model/memorymap/configuration_writes.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_ids.h"
#include "full/parameditors/variables_window.h"
#include "core/communication.h"
#include "core/operand_parser.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/dashboard/texture_selector_dialog.h"
#include "ui/variables/set_password_dialog.h"
#include "ui/variables/variable_properties.h"
#include "ui/variables/variable_property.h"

namespace {

// Device prompts stay off while a dialog of ours is up, and come back on every path.
class ePromptsOff {
public:
    // The destructor turns prompts on without regard to their earlier state, so guards must not be
    // nested: the inner one would end the outer one's effect.
    explicit ePromptsOff(eCommunication& comm) : comm(comm) { comm.setPromptsEnabled(false); }
    ~ePromptsOff() { comm.setPromptsEnabled(true); }

private:
    eCommunication& comm;
};

// The lowest definitionVersion that editPassword accepts for its dialog: 29 is turned away, 30
// passes.
constexpr uint16_t passwordVersion = 30;

} // namespace

// The grid's button event names no row, so the selected row is taken as the one meant. The text
// test comes first, so a text variable opens the password dialog whatever its property class is;
// events that fit no case are skipped on to other handlers.
void eVariablesWindow::onEditorButton(wxCommandEvent& event)
{
    wxPGProperty* selected = grid ? grid->GetSelection() : nullptr;
    const eVariableRow* row = rowOf(selected);
    if (event.GetId() != grid->GetId() || !row) {
        event.Skip();
        return;
    }
    const eMemoryMapVarEntry* variable = sentVariable(*row);
    if (variable && isTextVariable(*variable))
        editPassword(selected, false, 0);
    else if (dynamic_cast<eChannelPropertyVE*>(selected))
        editChannel(selected);
    else if (dynamic_cast<eTexturePropertyVE*>(selected))
        editTexture(selected);
    else
        event.Skip();
}

void eVariablesWindow::editChannel(wxPGProperty* property)
{
    const eVariableRow* found = rowOf(property);
    eMemoryMapVarEntry* sent = found ? sentVariable(*found) : nullptr;
    eIOperandParser* parser = theOperandParser();
    if (!sent || !parser)
        return;
    // The copy does not depend on the table, which updateValues replaces.
    const eVariableRow row = *found;
    const uint16_t current = uint16_t(row.entry->getRaw(row.baseOffset));
    const uint16_t code = parser->chooseChannel(theMainFrame, current, wxString(), 0, 0xFFFF);
    // Leaving here, ahead of the undo record, means a cancelled choice adds no undo step.
    if (code == channelCancelled)
        return;
    // The step is recorded while the image still holds the old value; send comes after setRaw
    // because it takes the variable from the image.
    g_memoryMap.undoManager.record("Change value of  " + sent->id, nullptr);
    row.entry->setRaw(code, row.baseOffset);
    send(row);
    // Setting the value from code raises no changed event, so onPropertyGridChanged does not store
    // and send it a second time; the modified mark has to be set by hand for the same reason.
    grid->SetPropertyValue(property, parser->formatOperand(code, true));
    property->SetModifiedStatus(true);
    grid->RefreshProperty(property);
}

// With clear set, the version test and the dialog are both skipped and the empty text is stored;
// otherwise character is handed to the dialog, and anything but OK leaves the password as it was.
void eVariablesWindow::editPassword(wxPGProperty* property, bool clear, uint16_t character)
{
    const eVariableRow* found = rowOf(property);
    eMemoryMapVarEntry* sent = found ? sentVariable(*found) : nullptr;
    if (!sent)
        return;
    const eVariableRow row = *found;
    const eVariablesLink link = variablesLink();
    // Lives until the method returns, so prompts are also off while send runs.
    ePromptsOff off(*link.comm);
    wxString text;
    if (!clear) {
        if (g_memoryMap.definitionVersion < passwordVersion) {
            // Such firmware has no password: nothing is changed.
            thePrompt().messageBox("To use password protection firmware v30.0 or newer is needed.", productTitle,
                                   wxOK | wxICON_WARNING, nullptr);
            return;
        }
        eSetPasswordDialog dialog(theMainFrame, sent->getValueString(), false, character);
        if (thePrompt().showModal(dialog, "set password") != wxID_OK)
            return;
        text = dialog.getPassword();
    }
    g_memoryMap.undoManager.record("Change value of  " + sent->id, nullptr);
    row.entry->setString(text, row.baseOffset);
    send(row);
    grid->SetPropertyValue(property, text);
    property->SetModifiedStatus(true);
    grid->RefreshProperty(property);
    grid->CommitChangesFromEditor();
    if (clear)
        grid->SelectProperty(property, true);
    // Comes after the new text is in the image, as it does when onPropertyGridChanged changes
    // passwordEnabled.
    g_memoryMap.applyProjectPassword();
}

void eVariablesWindow::editTexture(wxPGProperty* property)
{
    const eVariableRow* found = rowOf(property);
    eMemoryMapVarEntry* sent = found ? sentVariable(*found) : nullptr;
    if (!sent)
        return;
    const eVariableRow row = *found;
    const uint8_t current = uint8_t(row.entry->getRaw(row.baseOffset));
    eTextureChoice choice;
    {
        // The inner scope ends the guard once the selector closes, so prompts are on again before
        // the write, unlike in editPassword.
        const eVariablesLink link = variablesLink();
        ePromptsOff off(*link.comm);
        // A minimum with a low byte (the icons' first id) keeps the choice to icons.
        choice = runTextureSelector(current, (row.entry->min & 0xFF) != 0, theMainFrame);
    }
    // -1 means no change. If the selector closes without a choice but the initial texture was
    // deleted, the id becomes 0, so the variable does not go on naming a texture that is gone.
    int32_t id = -1;
    if (choice.chosen)
        id = choice.id;
    else if (choice.initialDeleted)
        id = 0;
    if (id < 0)
        return;
    g_memoryMap.undoManager.record("Change value of  " + sent->id, nullptr);
    row.entry->setRaw(id, row.baseOffset);
    send(row);
    grid->SetPropertyValue(property, getTextureName(uint8_t(id)));
    property->SetModifiedStatus(true);
    grid->RefreshProperty(property);
    refreshValues();
}
