/*
 * Lets the user pick which channels of a CANX file to import and holds the answers for the
 * importer. Channels are first added as records; choose or ShowModal then reports repeated names,
 * indexes the records by name and fills the tree. The tree is only a view, rebuilt from the
 * records when the filter or the frame grouping changes, and ticks are written back to the records
 * after each change. The queries on checked channels read the records, so they also count channels
 * the filter hides.
 */
#include "ui/candatabase/import_canx_dialog.h"

#include "ui/candatabase/tree_checks.h"

#include "model/projectitems/canbus_mob_rules.h"
#include "foundation/build_settings.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

bool eImportCANXDialog::NaturalLess::operator()(const wxString& a, const wxString& b) const
{
    return compareNatural(a, b) < 0;
}

eImportCANXDialog::eImportCANXDialog(wxWindow* parent, const wxString& title)
    : eImportCANXDialogBase(parent, wxID_ANY, title)
{
    m_list->Hide();
    // Our own tree draws only the rows on screen: a file of thousands of channels fills and
    // filters at once.
    m_tree = new eChooserTree(this);
    m_tree->AddColumn("Name", int(200 * dpiScaleX));
    m_tree->GetHeaderWindow()->Hide();
    m_tree->DoHeaderLayout();
    m_tree->AddRoot(wxString());
    // Size events do not travel up to parent windows, so this one is bound on the tree itself,
    // while the key and focus events below reach the dialog.
    m_tree->Bind(wxEVT_SIZE, &eImportCANXDialog::onTreeSize, this);
    treeSizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);
    // Tab order follows creation, and the tree was created last, so without this it would come
    // after the OK and Cancel buttons.
    m_tree->MoveAfterInTabOrder(m_filter);
    m_name->Clear();
    m_name->Disable();
    // A bus is always chosen: CAN1 unless the file's objects exist on CAN2.
    m_canbus->SetSelection(0);
    m_canbus->SetFocus();
    SetIcon(theIconRegistry.getIcon("kvq_canxFile"));
    m_tree->Bind(wxEVT_TREELIST2_ITEM_CHECKED, &eImportCANXDialog::onItemChecked, this);
    Bind(wxEVT_CHAR_HOOK, &eImportCANXDialog::onKeyHook, this);
    Bind(wxEVT_CHILD_FOCUS, &eImportCANXDialog::onChildFocus, this);
    layoutGeneratedDialog(this, true);
}

eImportCANXDialog::~eImportCANXDialog() = default;

void eImportCANXDialog::addInput(int mobIndex, int frameIndex, const wxString& frameLabel, const wxString& name,
                                 const wxString& displayName, const wxString& details, bool checked)
{
    // Told in one box when the dialog is about to show: a file can repeat thousands of names.
    if (!addedNames.insert(name).second)
        duplicateNames.push_back(name);
    InputData r;
    r.name = name;
    r.frameLabel = frameLabel;
    r.details = details;
    r.checked = checked;
    r.mobIndex = mobIndex;
    r.frameIndex = frameIndex;
    r.displayName = displayName;
    r.lowerName = name.Lower();
    r.lowerDetails = details.Lower();
    r.lowerDisplayName = displayName.Lower();
    // Rows, byName and shownNames keep pointers into the records. A deque leaves those valid on
    // push_back, which a vector would not.
    records.push_back(std::move(r));
}

void eImportCANXDialog::lockSelection()
{
    m_tree->Disable();
    m_selectAll->Disable();
    m_selectNone->Disable();
}

void eImportCANXDialog::setName(const wxString& name) { m_name->ChangeValue(name); }

void eImportCANXDialog::setCanbus(int bus) { m_canbus->SetSelection(bus); }

// Returns the identifier really put in the field: one that does not fit the limits is replaced by
// 0, so the result can differ from the argument.
uint32_t eImportCANXDialog::setBaseId(uint32_t id, uint8_t bits, uint8_t low, uint8_t high)
{
    rangeBits = bits;
    minShift = low;
    maxShift = high;
    if (!isMobBaseIdAligned(id, rangeBits, minShift, maxShift))
        id = 0;
    idControls.attach(id, m_baseId, m_idType);
    updateBaseIdColour();
    return id;
}

void eImportCANXDialog::reportDuplicates()
{
    if (duplicateNames.empty())
        return;
    for (const wxString& n : duplicateNames)
        tracePrintfWide("WARNING: Input '%ls' defined multiple times.\n", static_cast<const wchar_t*>(n.wc_str()));
    wxString text;
    if (duplicateNames.size() == 1) {
        text = wxString::Format("WARNING: Input '%s' defined multiple times.", duplicateNames[0]);
    } else {
        text = wxString::Format("WARNING: %zu inputs defined multiple times:", duplicateNames.size());
        // At most five names are spelled out: with seven entries the text lists five and ends in
        // "and 2 more". A name added three times has two entries.
        for (size_t i = 0; i < duplicateNames.size() && i < 5; ++i)
            text += (i ? ", '" : " '") + duplicateNames[i] + "'";
        if (duplicateNames.size() > 5)
            text += wxString::Format(" and %zu more", duplicateNames.size() - 5);
        text += ".";
    }
    // Emptied so that a second prepare, as when choose leads to ShowModal, does not tell them
    // again.
    duplicateNames.clear();
    thePrompt().messageBox(text, productTitle, wxOK | wxICON_WARNING, nullptr);
}

void eImportCANXDialog::prepare()
{
    reportDuplicates();
    // Rebuilt before refillTree, which takes the rows from it when frames are not shown. For a
    // repeated name the record added last takes the entry, and isInputChecked answers from that
    // one.
    byName.clear();
    for (InputData& r : records)
        byName[r.name] = &r;
    refillTree();
    updateOk();
}

bool eImportCANXDialog::choose()
{
    prepare();
    return thePrompt().showModal(*this, "eImportCANXDialog") == wxID_OK;
}

int eImportCANXDialog::ShowModal()
{
    prepare();
    return eImportCANXDialogBase::ShowModal();
}

uint32_t eImportCANXDialog::getBaseId() const { return idControls.getId(); }
int eImportCANXDialog::getCanbus() const { return m_canbus->GetSelection(); }

bool eImportCANXDialog::isAnyInputChecked() const
{
    return std::any_of(records.begin(), records.end(), [](const InputData& r) { return r.checked; });
}

bool eImportCANXDialog::isMobChecked(int mobIndex) const
{
    return std::any_of(records.begin(), records.end(),
                       [&](const InputData& r) { return r.checked && r.mobIndex == mobIndex; });
}

bool eImportCANXDialog::isInputChecked(const wxString& name) const
{
    const auto it = byName.find(name);
    return it != byName.end() && it->second->checked;
}

void eImportCANXDialog::addItem(const wxTreeItemId& parent, InputData& record)
{
    // The text comes from the record (a virtual tree): none is copied.
    const wxTreeItemId item = m_tree->AppendItem(parent, wxString(), -1, -1, new InputDataPtr(&record));
    if (record.checked)
        m_tree->CheckItem(item, wxCHK_CHECKED);
    record.treeItem = item;
    shownNames.push_back(&record.displayName);
}

void eImportCANXDialog::refillTree()
{
    const eArray<wxString> words = splitString(m_filter->GetValue().Lower(), ' ');
    m_tree->Freeze();
    const wxTreeItemId root = m_tree->GetRootItem();
    m_tree->DeleteChildren(root);
    shownNames.clear();
    // Every word has to occur in the record, but each may be found in a different field: "ecu
    // temp" fits a record with "ecu" in the name and "temp" in the details. Case plays no part, as
    // both sides are lower case. Without words all records fit.
    const auto matches = [&](const InputData& r) {
        for (int32_t k = 0; k < words.getCount(); k++) {
            const wxString& w = words[k];
            if (!r.lowerName.Contains(w) && !r.lowerDetails.Contains(w) && !r.lowerDisplayName.Contains(w))
                return false;
        }
        return true;
    };
    if (m_showFrames->GetValue()) {
        wxTreeItemId frame;
        int mob = -1;
        int frameIndex = -1;
        for (InputData& r : records) {
            if (!matches(r))
                continue;
            // A new group starts when either index differs from the previous fitting record, so
            // the channels of a frame must have been added one after the other: frames 0, 0, 1
            // give two groups, but 0, 1, 0 would give three. Frames without a fitting channel get
            // no row.
            if (!frame.IsOk() || r.mobIndex != mob || r.frameIndex != frameIndex) {
                if (frame.IsOk())
                    closeGroupRow(m_tree, frame);
                frame = m_tree->AppendItem(root, r.frameLabel);
                mob = r.mobIndex;
                frameIndex = r.frameIndex;
            }
            addItem(frame, r);
        }
        // The loop closes a group only when the next one starts, so the last is closed here;
        // without a match there is none.
        if (frame.IsOk())
            closeGroupRow(m_tree, frame);
    } else {
        for (auto& [name, record] : byName)
            if (matches(*record))
                addItem(root, *record);
    }
    m_tree->Thaw();
    m_tree->Refresh();
}

// Frame rows were appended without row data, so the null test skips them. Records the filter hides
// have no row and keep their earlier state, which is how ticks survive a change of filter.
void eImportCANXDialog::storeStates()
{
    for (wxTreeItemId i = nextRow(m_tree); i.IsOk(); i = nextRow(m_tree, i))
        if (auto* d = static_cast<InputDataPtr*>(m_tree->GetItemData(i)))
            d->data->checked = m_tree->GetCheckedState(i) == wxCHK_CHECKED;
}

void eImportCANXDialog::updateOk() { m_ok->Enable(isAnyInputChecked()); }

void eImportCANXDialog::onItemChecked(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    // A tick on a frame row is passed on to its channels before storeStates reads the rows.
    m_tree->CheckItemRecursively(item, m_tree->GetCheckedState(item));
    storeStates();
    updateOk();
}

void eImportCANXDialog::onTreeSize(wxSizeEvent& event)
{
    // The one column takes the tree's width, less a vertical scroll bar.
    const int width = event.GetSize().GetWidth() - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_tree) - 4;
    if (width > 0 && width != m_tree->GetColumnWidth(0))
        m_tree->SetColumnWidth(0, width);
    event.Skip();
}

void eImportCANXDialog::toggleSelected()
{
    toggleSelectedRows(m_tree);
    storeStates();
    updateOk();
}

void eImportCANXDialog::checkAll(bool checked)
{
    checkAllRows(m_tree, checked);
    storeStates();
    updateOk();
}

wxString eImportCANXDialog::clipboardText() const
{
    std::vector<wxString> names;
    names.reserve(shownNames.size());
    for (const wxString* n : shownNames)
        names.push_back(*n);
    // Names starting with "ecu." go ahead of the others, each set in natural order: "a",
    // "ecu.rpm", "ecu.load" becomes "ecu.load", "ecu.rpm", "a". The sort works on copies, so
    // shownNames stays in row order.
    std::stable_sort(names.begin(), names.end(), [](const wxString& a, const wxString& b) {
        const bool ea = a.StartsWith("ecu.");
        const bool eb = b.StartsWith("ecu.");
        if (ea != eb)
            return ea;
        return compareNatural(a, b) < 0;
    });
    return crlfLines(names);
}

void eImportCANXDialog::onKeyHook(wxKeyEvent& event)
{
    const wxWindow* target = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The hook sees keys for the whole dialog; those meant for other controls are passed on, so a
    // space can still be typed into the filter.
    if (!isInsideTree(m_tree, target)) {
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
        toggleSelected();
        return;
    }
    event.Skip();
}

void eImportCANXDialog::onChildFocus(wxChildFocusEvent& event)
{
    // toggleSelected works on selected rows, so a tree entered by keyboard without a selection
    // would give Space nothing to toggle.
    if (isInsideTree(m_tree, event.GetWindow()) && event.GetWindow() != m_tree)
        selectFirstRowWhenNone(m_tree);
    event.Skip();
}

void eImportCANXDialog::onIdTypeChoice(wxCommandEvent& event)
{
    // The form sends its choice events here, including those of the bus choice, which must not
    // touch the identifier type.
    if (event.GetEventObject() == m_idType) {
        idControls.onTypeChanged();
        updateBaseIdColour();
    }
}

void eImportCANXDialog::onBaseIdSpin(wxSpinEvent&) { updateBaseIdColour(); }
void eImportCANXDialog::onBaseIdText(wxCommandEvent&) { updateBaseIdColour(); }
void eImportCANXDialog::onShowFrames(wxCommandEvent&) { refillTree(); }
void eImportCANXDialog::onFilterText(wxCommandEvent&) { refillTree(); }
void eImportCANXDialog::onFilterEnter(wxCommandEvent&) { refillTree(); }
void eImportCANXDialog::onSelectAll(wxCommandEvent&) { checkAll(true); }
void eImportCANXDialog::onSelectNone(wxCommandEvent&) { checkAll(false); }

void eImportCANXDialog::updateBaseIdColour()
{
    const bool valid = isMobBaseIdAligned(uint32_t(m_baseId->GetValue()), rangeBits, minShift, maxShift);
    m_baseId->SetBackgroundColour(valid ? wxColour(255, 255, 255) : wxColour(255, 176, 176));
    Refresh();
}

bool eImportCANXDialog::validateBaseId()
{
    const wxString refusal = mobBaseIdMessage(uint32_t(m_baseId->GetValue()), rangeBits, minShift, maxShift);
    if (refusal.empty())
        return true;
    thePrompt().messageBox(refusal, productTitle, wxOK, this);
    m_baseId->SetFocus();
    return false;
}

// The event is not skipped, so wxDialog's own handler does not close the dialog and a refused
// identifier keeps it open.
void eImportCANXDialog::onOk(wxCommandEvent&)
{
    if (validateBaseId())
        EndModal(wxID_OK);
}

int32_t loadCANXFile(const wxString& path)
{
    // The importer gets a function that builds the chooser, so it decides when the dialog is
    // created and with which title, and owns it through the returned pointer.
    return importCanxFile(
        path,
        [](const wxString& title) -> std::unique_ptr<eICanxChooser> {
            return std::make_unique<eImportCANXDialog>(theMainFrame, title);
        },
        currentCanxImportContext(zdxFamilyBuild != 0));
}
