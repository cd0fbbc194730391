#include "ui/candatabase/import_dbc_dialog.h"

#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "model/candatabase/dbc_to_canx.h"
#include "ui/candatabase/dbc_rule_dialogs.h"
#include "ui/candatabase/tree_checks.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {
constexpr const char* lastUnitMapKey = "lastUnitMapPath";
constexpr const char* unitMapFilter = "Unit Mappings file (*.unitmap)|*.unitmap";
} // namespace

bool eImportDbcDialog::NaturalLess::operator()(const wxString& a, const wxString& b) const
{
    return compareNatural(a.wc_str(), b.wc_str()) < 0;  // the string form copies both
}

eImportDbcDialog::eImportDbcDialog(wxWindow* parent, const wxString& title)
    : eImportDbcDialogBase(parent, wxID_ANY, title), registry(theConfiguration.regConfig())
{
    // Our own tree draws only the rows on screen: tens of thousands of signals fill and
    // filter at once.
    m_tree = new eChooserTree(this);
    const int wide = int(200 * dpiScaleX);
    const int narrow = int(100 * dpiScaleX);
    m_tree->AddColumn("DBC signal name", wide);
    m_tree->AddColumn("Channel name", wide);
    m_tree->AddColumn("DBC unit", narrow);
    m_tree->AddColumn("Channel unit", narrow);
    m_tree->AddRoot(wxString());
    images = std::make_unique<wxImageList>(16, 16);
    const wxIcon& warning = theIconRegistry.getIcon("warning");
    // Without the picture a clear square, not an uninitialised (black) one.
    wxImage clear(16, 16);
    clear.InitAlpha();
    std::fill_n(clear.GetAlpha(), 16 * 16, 0);
    images->Add(warning.IsOk() ? wxBitmap(warning) : wxBitmap(clear));
    m_tree->SetImageList(images.get());
    treeSizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);
    m_tree->MoveAfterInTabOrder(m_filter);
    m_name->Clear();
    m_name->Disable();
    m_version->SetLabel("v4");
    m_canbus->SetSelection(0);
    m_canbus->SetFocus();
    SetIcon(theIconRegistry.getIcon("kvq_canxFile"));
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &eImportDbcDialog::onSelectionChanged, this);
    m_tree->Bind(wxEVT_TREELIST2_ITEM_CHECKED, &eImportDbcDialog::onItemChecked, this);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &eImportDbcDialog::onItemActivated, this);
    Bind(wxEVT_CHAR_HOOK, &eImportDbcDialog::onKeyHook, this);
    Bind(wxEVT_CHILD_FOCUS, &eImportDbcDialog::onChildFocus, this);
    layoutGeneratedDialog(this, true);
    Centre();
    updateAddUnitButton();
}

eImportDbcDialog::~eImportDbcDialog()
{
    m_tree->SetImageList(nullptr);
}

bool eImportDbcDialog::loadFiles(const wxString& path)
{
    dbcPath = path;
    if (!engine.dbc.load(path))
        return false;
    for (const wxString& w : engine.dbc.warnings)
        tracePrintfWide("WARNING: %ls\n", static_cast<const wchar_t*>(w.wc_str()));
    const wxString mapPath = registry.Read(lastUnitMapKey, wxString());
    if (!mapPath.empty() && wxFileName::FileExists(mapPath) && !engine.units.load(mapPath))
        engine.units.clear();
    showUnitMapPath();
    engine.makeRecords();
    return true;
}

bool eImportDbcDialog::checkSignalWidths() { return engine.checkSignalWidths(this); }

void eImportDbcDialog::showUnitMapPath() { m_unitMapPath->ChangeValue(engine.units.path); }

void eImportDbcDialog::prepareTree()
{
    byName.clear();
    lowered.clear();  // made again from the records as they are now
    for (eDbcImportRecord& r : engine.records)
        byName[r.signalName] = &r;
    refillTree();
    updateOk();
}

int eImportDbcDialog::ShowModal()
{
    prepareTree();
    return eImportDbcDialogBase::ShowModal();
}

int32_t eImportDbcDialog::importSelected(const eFamilyBuild& family)
{
    return engine.importSelected(uint8_t(m_canbus->GetSelection() == 1 ? 1 : 0), family);
}

wxString eImportDbcDialog::InputDataPtr::columnText(long column) const
{
    switch (column) {
    case 0: return data->signalName;
    case 1: return data->channelName;
    case 2: return data->dbcUnit;
    case 3: return data->channelUnit;
    default: return wxString();
    }
}

eDbcImportRecord* eImportDbcDialog::recordOf(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    auto* d = static_cast<InputDataPtr*>(m_tree->GetItemData(item));
    return d ? d->data : nullptr;
}

void eImportDbcDialog::insertSignalItem(const wxTreeItemId& parent, eDbcImportRecord& record)
{
    // The warning icon only where the row carries a warning.
    const int image = eDbcImport::hasWarning(record) ? 0 : -1;
    // The texts come from the record (a virtual tree): none is copied.
    const wxTreeItemId item = m_tree->AppendItem(parent, wxString(), image, image, new InputDataPtr(&record));
    if (record.checked)
        m_tree->CheckItem(item, wxCHK_CHECKED);
    shownNames.push_back(&record.signalName);
}

void eImportDbcDialog::refillTree()
{
    const eArray<wxString> split = splitString(m_filter->GetValue().Lower(), ' ');
    std::vector<wxString> words;
    for (int32_t k = 0; k < split.getCount(); k++)
        if (!split[k].empty())
            words.push_back(split[k]);
    const bool warningsOnly = m_warningsOnly->GetValue();
    if (lowered.size() != engine.records.size()) {
        lowered.clear();
        lowered.reserve(engine.records.size());
        for (const eDbcImportRecord& r : engine.records)
            lowered.emplace_back(r.signalName.Lower(), r.dbcUnit.Lower());
    }
    // As eDbcImport::matchesFilter, on the lower-case texts made once.
    const auto matches = [&](const eDbcImportRecord& r) {
        const auto& texts = lowered[size_t(&r - engine.records.data())];
        return std::all_of(words.begin(), words.end(),
                           [&](const wxString& w) { return texts.first.Contains(w) || texts.second.Contains(w); });
    };
    const auto listed = [&](const eDbcImportRecord& r) {
        return r.importable && matches(r) && (!warningsOnly || eDbcImport::hasWarning(r));
    };
    m_tree->Freeze();
    const wxTreeItemId root = m_tree->GetRootItem();
    m_tree->DeleteChildren(root);
    shownNames.clear();
    if (m_showFrames->GetValue()) {
        wxTreeItemId message;
        int current = -1;
        for (eDbcImportRecord& r : engine.records) {
            if (!listed(r))
                continue;
            if (!message.IsOk() || r.messageIndex != current) {
                if (message.IsOk())
                    closeGroupRow(m_tree, message);
                message = m_tree->AppendItem(root, r.messageName);
                current = r.messageIndex;
            }
            insertSignalItem(message, r);
        }
        if (message.IsOk())
            closeGroupRow(m_tree, message);
    } else {
        for (auto& [name, record] : byName)
            if (listed(*record))
                insertSignalItem(root, *record);
    }
    m_tree->Thaw();
    m_tree->Refresh();
    updateAddUnitButton();
}

void eImportDbcDialog::storeStates()
{
    for (wxTreeItemId i = nextRow(m_tree); i.IsOk(); i = nextRow(m_tree, i))
        if (eDbcImportRecord* r = recordOf(i))
            r->checked = m_tree->GetCheckedState(i) == wxCHK_CHECKED;
}

void eImportDbcDialog::updateOk() { m_ok->Enable(engine.anyChecked()); }

void eImportDbcDialog::checkAll(bool checked)
{
    checkAllRows(m_tree, checked);
    storeStates();
    updateOk();
}

void eImportDbcDialog::onItemChecked(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    m_tree->CheckItemRecursively(item, m_tree->GetCheckedState(item));
    storeStates();
    updateOk();
}

void eImportDbcDialog::onItemActivated(wxTreeEvent& event) { addUnitRule(event.GetItem()); }

void eImportDbcDialog::onSelectionChanged(wxTreeEvent&) { updateAddUnitButton(); }

void eImportDbcDialog::updateAddUnitButton()
{
    wxArrayTreeItemIds selected;
    m_tree->GetSelections(selected);
    const eDbcImportRecord* r = selected.empty() ? nullptr : recordOf(selected.front());
    m_addUnit->Enable(r && !r->unitFound);
}

void eImportDbcDialog::reapplyUnitMap() { engine.reapplyUnitMap(); }

void eImportDbcDialog::addUnitRule(const wxTreeItemId& item)
{
    const eDbcImportRecord* r = recordOf(item);
    if (r && !r->unitFound) {
        eDbcEditRuleDialog editor(this, "New unit mapping");
        editor.loadNewRule(r->dbcUnit);
        if (thePrompt().showModal(editor, "eDbcEditRuleDialog") == wxID_OK) {
            eUnitMapRule rule;
            editor.storeRule(rule);
            engine.units.addRule(rule);
            reapplyUnitMap();
            refillTree();
        }
    }
    updateAddUnitButton();
}

bool eImportDbcDialog::confirmSaveUnitMap()
{
    if (!engine.units.modified)
        return true;
    if (thePrompt().messageBox("Unit mapping file has been changed.\nDo you want to save it?", productTitle,
                               wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return true;
    const wxString folder =
        engine.units.path.empty() ? wxFileName(dbcPath).GetPath() : wxFileName(engine.units.path).GetPath();
    const wxString chosen = thePrompt().fileDialog("Save Unit Mappings file", folder, wxString(), unitMapFilter,
                                                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (chosen.empty())
        return false;
    if (!engine.units.save(chosen))
        return false;
    registry.Write(lastUnitMapKey, chosen);
    registry.Flush();
    showUnitMapPath();
    return true;
}

void eImportDbcDialog::onLoadUnitMap(wxCommandEvent&)
{
    if (!confirmSaveUnitMap())
        return;
    const wxString chosen = thePrompt().fileDialog("Load Unit Mappings file", wxString(), engine.units.path,
                                                   unitMapFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (chosen.empty())
        return;
    // A file that cannot be read leaves the map in use as it was.
    eUnitMap loaded;
    if (!loaded.load(chosen))
        return;
    engine.units = std::move(loaded);
    registry.Write(lastUnitMapKey, chosen);
    registry.Flush();
    showUnitMapPath();
    reapplyUnitMap();
    refillTree();
}

void eImportDbcDialog::onClearUnitMap(wxCommandEvent&)
{
    if (!confirmSaveUnitMap())
        return;
    engine.units.clear();
    showUnitMapPath();
    reapplyUnitMap();
    refillTree();
}

void eImportDbcDialog::onAllUnits(wxCommandEvent&)
{
    eDbcAllRulesDialog rules(this, &engine.units);
    if (thePrompt().showModal(rules, "eDbcAllRulesDialog") != wxID_OK)
        return;
    engine.units.rules = rules.unitMap.rules;
    engine.units.notConverted = rules.unitMap.notConverted;
    engine.units.modified = rules.unitMap.modified;
    engine.units.path = rules.unitMap.path;
    showUnitMapPath();
    reapplyUnitMap();
    refillTree();
}

void eImportDbcDialog::onAddUnit(wxCommandEvent&)
{
    wxArrayTreeItemIds selected;
    if (m_tree->GetSelections(selected) > 0)
        addUnitRule(selected.front());
}

wxString eImportDbcDialog::clipboardText() const
{
    std::vector<wxString> names;
    names.reserve(shownNames.size());
    for (const wxString* n : shownNames)
        names.push_back(*n);
    std::stable_sort(names.begin(), names.end(),
                     [](const wxString& a, const wxString& b) { return compareNatural(a, b) < 0; });
    return crlfLines(names);
}

void eImportDbcDialog::onKeyHook(wxKeyEvent& event)
{
    if (!isInsideTree(m_tree, dynamic_cast<wxWindow*>(event.GetEventObject()))) {
        event.Skip();
        return;
    }
    tracePrintf("event.GetKeyCode()=%i, ctrl=%i\n", event.GetKeyCode(), event.ControlDown() ? 1 : 0);
    if (event.GetKeyCode() == 'C' && event.ControlDown()) {
        tracePrintf("Collect\n");
        copyTextToClipboard(clipboardText());
        return;
    }
    // The native tree would otherwise take Space as its own activation.
    if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers()) {
        toggleSelectedRows(m_tree);
        storeStates();
        updateOk();
        return;
    }
    event.Skip();
}

void eImportDbcDialog::onChildFocus(wxChildFocusEvent& event)
{
    if (isInsideTree(m_tree, event.GetWindow()) && event.GetWindow() != m_tree)
        selectFirstRowWhenNone(m_tree);
    event.Skip();
}

void eImportDbcDialog::onCanbusChoice(wxCommandEvent&) {}
void eImportDbcDialog::onFilterText(wxCommandEvent&) { refillTree(); }
void eImportDbcDialog::onFilterEnter(wxCommandEvent&) { refillTree(); }
void eImportDbcDialog::onShowFrames(wxCommandEvent&) { refillTree(); }
void eImportDbcDialog::onWarningsOnly(wxCommandEvent&) { refillTree(); }
void eImportDbcDialog::onSelectAll(wxCommandEvent&) { checkAll(true); }
void eImportDbcDialog::onSelectNone(wxCommandEvent&) { checkAll(false); }

void eImportDbcDialog::onOk(wxCommandEvent&)
{
    if (confirmSaveUnitMap())
        EndModal(wxID_OK);
}

int32_t runDbcImport(const wxString& path, wxWindow* parent)
{
    eImportDbcDialog dialog(parent, "Import DBC file: " + path);
    if (!dialog.loadFiles(path))
        return -1;
    const eDbcFile& dbc = dialog.import().dbc;
    if (dbc.messages.empty()) {
        // An empty list would look like a file without signals.
        thePrompt().messageBox(wxString::Format("No messages read from '%s':\n%s", path,
                                                dbc.warnings.empty() ? wxString("no message line") : dbc.warnings.back()),
                               productTitle, wxOK | wxICON_ERROR, parent);
        return -1;
    }
    if (!dbc.warnings.empty())
        showDbcWarnings("Lines of the DBC file were skipped or cut.", dbc.warnings, wxString(), parent);
    if (!dialog.checkSignalWidths())
        return -1;
    if (thePrompt().showModal(dialog, "eImportDbcDialog") != wxID_OK)
        return -1;
    return dialog.importSelected(programFamilyBuild());
}
