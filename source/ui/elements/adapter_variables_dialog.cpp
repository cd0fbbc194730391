/*
 * Shows one element's members as property rows and registers the element dialogs with the
 * adapters. The grid comes from the base class; buildGrid then removes the rows of members that
 * shownMember rejects. An edit goes through onVariableChanged, which also marks the element's
 * variable as dirty in the memory map. OK passes through validate, which reads the name back from
 * the adapter because the edits are already in the element.
 */
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/element_dialog_fit.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/blinkers_module_adapter.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/custom_adapter.h"
#include "foundation/icon_registry.h"
#include "model/projectitems/operation_commands.h"
#include "foundation/prompt.h"
#include "model/projectitems/enumeration_adapter.h"
#include "model/projectitems/function_adapters.h"
#include "ui/elements/analog_input_dialog.h"
#include "ui/elements/blinkers_module_dialog.h"
#include "ui/elements/canbus_export_dialog.h"
#include "ui/elements/dashboard_alarm_dialog.h"
#include "ui/elements/digital_input_dialog.h"
#include "ui/elements/canbus_input_dialog.h"
#include "ui/elements/canbus_mob_dialog.h"
#include "ui/elements/enumeration_dialog.h"
#include "ui/elements/group_dialog.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/elements/wipers_module_dialog.h"
#include "ui/keypads/canbus_keyboard_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <vector>

// The analog input dialog lists these after its "default" entry, so there code 0, "1M pulldown",
// stands at position 1. A change of order here changes what a stored code is shown as.
const char* const pullResistorNames[pullResistorCount] = {"1M pulldown", "10K pulldown", "10K pullup"};

namespace {
// Members the element's own code keeps: no rows for them.
bool shownMember(const eMemoryMapEntry& f)
{
    // Rejected by flag or id whatever the type; the switch below then sorts the rest by type, and
    // a type it doesn't list gets a row.
    if (f.transient || f.id == "groupId")
        return false;
    switch (f.type) {
    case varTypeCategory:
    case varTypeConstant:
    case varTypeZero:
    case varTypeStringv:
    case varTypeNone:
        return false;
    default:
        return true;
    }
}
} // namespace

eAdapterVariablesDialog::eAdapterVariablesDialog(wxWindow* parent, eCustomAdapter& a, int32_t i, const wxString& title)
    : eVariablesDialog(parent, a.structure, a.getElementData(i), title), adapter(a), element(i)
{
    const wxBitmap& bitmap = theIconRegistry.getBitmap(adapter.getIconName().utf8_str().data());
    // An adapter without a usable bitmap leaves the window's icon as it is.
    if (bitmap.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        SetIcon(icon);
    }
    okButton = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    cancelButton = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL));
    // The element tool bar (parameter files of the element, help on its kind) replaces the
    // form's.
    if (toolbar) {
        // The sizer lets go of the bar before it is destroyed, and the pointer is cleared so that
        // a later test of toolbar doesn't find a dead window.
        GetSizer()->Detach(toolbar);
        toolbar->Destroy();
        toolbar = nullptr;
    }
    // A virtual call made while the base constructor runs doesn't reach this class's override, so
    // the filtered grid has to be built from here.
    buildGrid();
    toolBarHelper.createToolBar(this, nullptr, this, &adapter, element, false);
    Layout();
}

eAdapterVariablesDialog::~eAdapterVariablesDialog() = default;

void eAdapterVariablesDialog::buildGrid()
{
    eVariablesDialog::buildGrid();
    // Rows are collected first and deleted afterwards, because deleting the row the iterator
    // stands on would break the walk. Rows without a binding stay.
    std::vector<wxPGProperty*> unshown;
    for (wxPropertyGridIterator it = grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (const eVariableBinding* b = bindingOf(*it); b && !shownMember(*b->entry))
            unshown.push_back(*it);
    for (wxPGProperty* row : unshown)
        grid()->DeleteProperty(row);
}

void eAdapterVariablesDialog::onVariableChanged(eMemoryMapEntry* entry)
{
    eVariablesDialog::onVariableChanged(entry);
    // An adapter's elements take consecutive variable indexes: with firstVariableIndex 120,
    // element 3 marks variable 123.
    g_memoryMap.markVariableDirty(adapter.firstVariableIndex + element);
}

wxPGProperty* eAdapterVariablesDialog::rowOf(const wxString& memberId) const
{
    return grid()->GetPropertyByName(memberId);
}

bool eAdapterVariablesDialog::validate()
{
    // Moves an edit still open in a cell into the element, so that the name check below sees what
    // the user typed last.
    grid()->CommitChangesFromEditor();
    return g_adapterManager.validateChannelName(&adapter, element, adapter.getName(element), -1, true);
}

// The rows are made anew from the element's present data; the flag makes no difference here.
void eAdapterVariablesDialog::loadElement(bool) { buildGrid(); }

void eAdapterVariablesDialog::onOk(wxCommandEvent& event)
{
    // Returning without the base handler leaves the dialog open, with accepted still false.
    if (!validate())
        return;
    accepted = true;
    eVariablesDialog::onOk(event);
}

int eAdapterVariablesDialog::runElementDialog()
{
    // Cleared for each run, so an earlier OK on the same object doesn't count for this one.
    accepted = false;
    keepElementDialogOnScreen(*this);
    // Any result other than wxID_OK, such as closing the window, counts as a cancel.
    return thePrompt().showModal(*this, "eAdapterVariablesDialog") == wxID_OK ? itemDialogOk : itemDialogCancel;
}

int showAdapterVariablesDialog(eCustomAdapter& adapter, bool, int32_t i, const wxString& title)
{
    eAdapterVariablesDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, adapter, i, title);
    return dialog.runElementDialog();
}

void installElementDialogs()
{
    installElementDialog(showAdapterVariablesDialog);
    installOperationEditor(showOperationElementEditor);
    installCanbusMobDialog(showCanbusMobDialog);
    installEnumerationDialog(showEnumerationDialog);
    installGroupDialog(showGroupDialog);
    installCanbusExportDialog(showCanbusExportDialog);
    installDashboardAlarmDialog(showDashboardAlarmDialog);
    installDigitalInputDialog(showDigitalInputDialog);
    installAnalogInputDialog(showAnalogInputDialog);
    installCanbusInputDialog(showCanbusInputDialog);
    installCanbusKeyboardDialog(showCanbusKeyboardDialog);
    installWipersModuleDialog(showWipersModuleDialog);
    // The installed signature passes the general adapter type, while this dialog needs its own,
    // hence the cast. An adapter of another type is answered with a cancel instead of a null
    // dereference.
    installBlinkersModuleDialog([](eCustomAdapter& a, bool isNew, int32_t i, const wxString& title) {
        auto* blinkers = dynamic_cast<eBlinkersModuleAdapter*>(&a);
        return blinkers ? showBlinkersModuleDialog(*blinkers, isNew, i, title) : itemDialogCancel;
    });
}
