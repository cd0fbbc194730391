/*
 * Runs the modal group dialog for one element of an adapter. showGroupDialog drives it in a fixed
 * order: loadGroup copies name and protected flag into the controls, runElementDialog waits for
 * the user, and saveGroup writes back only when the result is itemDialogOk. onOk keeps the dialog
 * open until the name passes validation, so saveGroup sees a checked name.
 */
#include "ui/elements/group_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/memorymap/memory_map_entry.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/function_adapters.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

eGroupDialog::eGroupDialog(wxWindow* parent, const wxString& title) : eGroupDialogBase(parent, wxID_ANY, title)
{
    SetIcon(theIconRegistry.getIcon("group"));
    m_ok->SetDefault();
    m_name->SetMaxLength(30);
    m_name->Bind(wxEVT_KEY_DOWN, &eGroupDialog::onNameKey, this);
}

eGroupDialog::~eGroupDialog() = default;

void eGroupDialog::loadGroup(eGroupAdapter* a, int32_t i, int32_t data)
{
    adapter = a;
    element = i;
    elementData = data;
    toolBarHelper.createHelpToolBar(this, adapter, element, true);
    if (!adapter)
        return;
    m_name->SetValue(adapter->getName(element));
    m_protected->SetValue(adapter->isProtected(element));
}

void eGroupDialog::saveGroup(eGroupAdapter* a, int32_t i, int32_t data)
{
    if (!a)
        return;
    if (a->nameMember)
        a->nameMember->setString(m_name->GetValue(), data);
    // Marks the group's variable for the upload.
    a->setProtected(i, m_protected->GetValue());
}

void eGroupDialog::onOk(wxCommandEvent&)
{
    if (!validateChannelNameControl(g_adapterManager, adapter, element, m_name, -1, true))
        return;
    EndModal(wxID_OK);
}

// Enter in the name field moves on to the check box, Ctrl+Enter accepts the dialog; other keys are
// skipped so that the text control still gets them.
void eGroupDialog::onNameKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER) {
        event.Skip();
        return;
    }
    if (event.ControlDown()) {
        // A button event sent through the button's own handler travels up to the dialog's event
        // table like a click, so onOk and its name check are not bypassed.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(m_ok);
        m_ok->GetEventHandler()->ProcessEvent(ok);
    } else {
        m_protected->SetFocus();
    }
}

int eGroupDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    return thePrompt().showModal(*this, "eGroupDialog") == wxID_OK ? itemDialogOk : itemDialogCancel;
}

int showGroupDialog(eGroupAdapter& adapter, bool, int32_t i, const wxString& title)
{
    eGroupDialog dialog(nullptr, title);
    dialog.loadGroup(&adapter, i, adapter.getElementData(i));
    const int result = dialog.runElementDialog();
    if (result == itemDialogOk)
        dialog.saveGroup(&adapter, i, adapter.getElementData(i));
    return result;
}
