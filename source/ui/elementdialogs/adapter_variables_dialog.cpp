#include "ui/elementdialogs/adapter_variables_dialog.h"

#include "application/memorymap/entry_structure.h"
#include "application/memorymap/memory_map.h"
#include "application/memorymap/var_type.h"
#include "application/projectitems/adapter_manager.h"
#include "application/projectitems/canbus_mob_adapter.h"
#include "application/projectitems/custom_adapter.h"
#include "foundation/icon_registry.h"
#include "ui/elementdialogs/operation_element_editor.h"
#include "ui/elements/canbus_mob_dialog.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/app.h>
#include <wx/icon.h>

#include <algorithm>

struct eAdapterVariablesDialog::eMemberRow {
    eMemoryMapEntry* entry = nullptr;
    ePropertyDescriptor descriptor;
    int32_t number = 0;
    bool flag = false;
    uint16_t channel = 0;
    uint8_t option = 0;
    wxString text;
};

namespace {
constexpr int dialogWidth = 420;

bool shownMember(const eMemoryMapEntry& f)
{
    if (f.hidden || f.transient || f.id == "groupId")
        return false;
    switch (f.type) {
    case varTypeStructure:
    case varTypeCategory:
    case varTypeConstant:
    case varTypeZero:
    case varTypeStringv:
    case varTypeGradientv:
    case varTypeNone:
        return false;
    default:
        return true;
    }
}

wxString labelOf(const eMemoryMapEntry& f) { return f.name.empty() ? f.id : f.name; }
} // namespace

eAdapterVariablesDialog::eAdapterVariablesDialog(wxWindow* parent, eCustomAdapter& a, int32_t i, const wxString& title)
    : ePropertyWindow(parent, title, 0), adapter(a), element(i)
{
    const wxBitmap& bitmap = theIconRegistry.getBitmap(adapter.getIconName().utf8_str().data());
    if (bitmap.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        SetIcon(icon);
    }
    buildGrid();
    toolBarHelper.createToolBar(this, nullptr, this, &adapter, element, false);
    Layout();
}

eAdapterVariablesDialog::~eAdapterVariablesDialog() { clearProperties(); }

int32_t eAdapterVariablesDialog::data() const { return adapter.getElementData(element); }

void eAdapterVariablesDialog::buildGrid()
{
    clearProperties();
    rows.clear();
    if (!adapter.structure)
        return;
    // Deepest base first, as the element's members are laid out.
    std::vector<eEntryStructure*> chain;
    for (eEntryStructure* s = adapter.structure; s && chain.size() < size_t(maxStructureDepth); s = s->getBase())
        chain.push_back(s);
    const int32_t at = data();
    for (auto level = chain.rbegin(); level != chain.rend(); ++level)
        for (eMemoryMapEntry& f : (*level)->fields) {
            if (!shownMember(f))
                continue;
            auto row = std::make_unique<eMemberRow>();
            row->entry = &f;
            ePropertyDescriptor& d = row->descriptor;
            const wxString label = labelOf(f);
            if (f.type == varTypeName) {
                // Kept in the names block, not among the element's bytes.
                row->text = adapter.getName(element);
                d.initText(label, row->text, false, &row->text, int32_t(maxChannelNameLength));
            } else if (isFixedTextType(f.type)) {
                char buffer[80] = {};
                f.getString(buffer, int32_t(sizeof buffer), at);
                row->text = wxString(buffer, wxConvISO8859_1);
                const int32_t longest = f.id == "name" ? int32_t(maxChannelNameLength) : f.getSize();
                d.initText(label, row->text, false, &row->text, longest);
            } else if (f.type == varTypeChannel) {
                row->channel = uint16_t(f.getRaw(at));
                d.initChannel(label, &row->channel, &row->option);
            } else if (f.type == varTypeBool) {
                row->flag = f.getRaw(at) != 0;
                d.initBool(label, &row->flag);
            } else if (const eParamList* list = f.getParamList(); list && list->itemCount() > 0) {
                row->number = f.getRaw(at);
                ePropertyChoiceList choices;
                for (int32_t k = 0; k < list->itemCount(); k++)
                    appendPropertyChoice(choices, {list->texts.getCount() > k ? list->texts[k] : wxString(),
                                                   list->values[k]});
                d.initEnum(label, choices, &row->number);
                clearPropertyChoices(choices);
            } else {
                int32_t minimum = 0, maximum = 0;
                eMemoryMap::getTypeRange(f.type, minimum, maximum);
                row->number = f.getRaw(at);
                d.initInt(label, &row->number, minimum, maximum, 1, f.radix == 16);
            }
            d.name = f.id;
            addProperty(&d, wxColour(255, 255, 255));
            rows.push_back(std::move(row));
        }
}

eAdapterVariablesDialog::eMemberRow* eAdapterVariablesDialog::rowOf(const wxString& memberId) const
{
    for (const auto& r : rows)
        if (r->entry->id == memberId)
            return r.get();
    return nullptr;
}

ePropertyDescriptor* eAdapterVariablesDialog::descriptorOf(const wxString& memberId) const
{
    eMemberRow* r = rowOf(memberId);
    return r ? &r->descriptor : nullptr;
}

void eAdapterVariablesDialog::onPropertyChanged(ePropertyDescriptor* descriptor)
{
    for (const auto& r : rows) {
        if (&r->descriptor != descriptor)
            continue;
        eMemoryMapEntry& f = *r->entry;
        if (f.type == varTypeName || isFixedTextType(f.type))
            f.setString(r->text, data());
        else if (f.type == varTypeChannel)
            f.setRaw(r->channel, data());
        else if (f.type == varTypeBool)
            f.setRaw(r->flag ? 1 : 0, data());
        else
            f.setRaw(r->number, data());
        g_memoryMap.markVariableDirty(adapter.firstVariableIndex + element);
    }
}

bool eAdapterVariablesDialog::validate()
{
    commitEditor();
    return g_adapterManager.validateChannelName(&adapter, element, adapter.getName(element), -1, true);
}

void eAdapterVariablesDialog::loadElement(bool) { buildGrid(); }

void eAdapterVariablesDialog::onOk(wxCommandEvent& event)
{
    if (validate())
        ePropertyWindow::onOk(event);
}

int eAdapterVariablesDialog::runElementDialog()
{
    return runModal(dialogWidth, -1) == wxID_OK ? itemDialogOk : itemDialogCancel;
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
}
