/*
 * Implements the item adapters for functions, groups, switches, tables, timers and wipers modules.
 * Constructors look up fields in the memory map structure; the text, range and dialog methods then
 * read an element's bytes through those members at getElementData(i), with a fallback where a
 * member is null. Group edits mark variables dirty in g_memoryMap, and deleting or swapping groups
 * also rewrites the group bytes of the other adapters. Some dialogs are run by functions installed
 * at run time; without one, the base class dialog or a plain prompt is used.
 */
#include "model/projectitems/function_adapters.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/operation_commands.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_tables.h"
#include "foundation/build_settings.h"
#include "foundation/prompt.h"
#include "core/packet_buffer.h"

#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <utility>

namespace {
wxString operandOrUnset(int32_t code, const wxString& unset)
{
    return code == noOperand ? unset : formatOperand(eOperandCode(code), true);
}
} // namespace

eOperationAdapter::~eOperationAdapter() = default;

void eOperationAdapter::writeOperationsXml(wxXmlNode* parent, const wxString& id, const wxString& type,
                                           int32_t firstElement, int32_t i) const
{
    const eOperationTables& o = g_operationTables;
    const int64_t j = int64_t(firstElement) + i;
    if (!parent || o.operationsVariable < 0 || i < 0 || j < 0 || j >= o.elementCount)
        return;
    // Element j owns the rows from firstRow[j] up to but not including firstRow[j + 1], so
    // firstRow needs one entry more than elementCount. The end is cut to rowCapacity, and an
    // element left without rows adds no program node.
    const int32_t first = o.firstRow[j];
    const int32_t end = std::min(o.firstRow[j + 1], o.rowCapacity);
    if (first < 0 || first >= end)
        return;
    auto* program = new wxXmlNode(wxXML_ELEMENT_NODE, "program");
    program->AddAttribute("id", id);
    program->AddAttribute("type", type);
    // Appended in order: the children are walked to their end once, not per row.
    wxXmlNode* last = nullptr;
    for (int32_t r = first; r < end; r++) {
        wxXmlNode* row = g_memoryMap.variables[o.operationsVariable + r].toItemXml();
        if (last)
            last->SetNext(row);
        else
            program->SetChildren(row);
        // SetChildren and SetNext set one link each, so the parent link is set by hand; AddChild
        // below then hands program and its rows to parent, which deletes them.
        row->SetParent(program);
        last = row;
    }
    parent->AddChild(program);
}

// Functions.

eFunctionAdapter::eFunctionAdapter(const wxString& prefix, const wxString& icon)
    : eOperationAdapter("&Function", "functions0", "functions.functions0", "", prefix, icon, 0, 255, 0xFFFF)
{
}

eFunctionAdapter::~eFunctionAdapter() = default;

wxString eFunctionAdapter::getFormulaText(int32_t i) const { return getFunctionFormula(i); }
wxString eFunctionAdapter::getDetailsText(int32_t) const { return wxString(); }

bool eFunctionAdapter::getItemRange(eChannelRange& range, int32_t) const
{
    range = {0, 1};
    return true;
}

void eFunctionAdapter::writeItemsXml(wxXmlNode* item, int32_t i) const
{
    // Functions follow the numbers in the element table, so function i is element numberCount + i.
    writeOperationsXml(item, "value", "bool", g_operationTables.numberCount, i);
}

// Groups.

eGroupAdapter::eGroupAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("&Group", "groups0", "", "", prefix, icon, 0, 255, 0xFFFF)
{
    if (!structure)
        return;
    expandedMember = member("isExpanded");
    // No configuration version of this program has protected groups: a constant false.
    protectedMember = structure->findFieldOrConstant("isProtected", 0xFFFF, 0);
}

eGroupAdapter::~eGroupAdapter() = default;

wxString eGroupAdapter::getFormulaText(int32_t) const { return wxString(); }
wxString eGroupAdapter::getDetailsText(int32_t) const { return wxString(); }

bool eGroupAdapter::isExpanded(int32_t i) const { return expandedMember && expandedMember->getRaw(getElementData(i)); }

void eGroupAdapter::setExpanded(int32_t i, bool expanded)
{
    if (!expandedMember)
        return;
    expandedMember->setRaw(expanded ? 1 : 0, getElementData(i));
    g_memoryMap.markVariableDirty(firstVariableIndex + i);
}

bool eGroupAdapter::isProtected(int32_t i) const
{
    return protectedMember && protectedMember->getRaw(getElementData(i));
}

void eGroupAdapter::setProtected(int32_t i, bool on)
{
    if (!protectedMember)
        return;
    protectedMember->setRaw(on ? 1 : 0, getElementData(i));
    g_memoryMap.markVariableDirty(firstVariableIndex + i);
}

namespace {
eGroupDialogFn groupDialog;
} // namespace

// Returns the dialog installed before, so a caller can put it back; installing an empty one brings
// back the plain prompt.
eGroupDialogFn installGroupDialog(eGroupDialogFn dialog) { return std::exchange(groupDialog, std::move(dialog)); }

int eGroupAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    if (!present || i < 0 || i >= capacity)
        return itemDialogCancel;
    // An existing protected group opens only in supervisor mode; a new one skips the test,
    // whatever its slot holds.
    if (!isNew && isProtected(i) && !supervisorMode)
        return itemDialogCancel;
    if (isSupervisorMode() && groupDialog)
        return groupDialog(*this, isNew, i, title);
    wxString name = getName(i);
    // Asks until a name passes validateChannelName. Cancelling or entering an empty name leaves
    // before anything is written, so the element keeps its old name.
    for (;;) {
        // Names past 30 characters are refused by the name check below and asked again.
        if (!thePrompt().textEntry("Group name:", isNew ? "Create Group" : "Rename Group", name,
                                   wxOK | wxCANCEL | wxCENTRE, nullptr) ||
            name.empty())
            return itemDialogCancel;
        if (g_adapterManager.validateChannelName(this, i, name, -1, true))
            break;
    }
    if (nameMember)
        nameMember->setString(name, getElementData(i));
    g_memoryMap.markVariableDirty(firstVariableIndex + i);
    return itemDialogOk;
}

// Applies newGroup to the group byte of each used element of the other present adapters. setGroup
// is called only for a changed value, so the remaining elements are not written. newGroup must
// return 0 to 255, because the result is cut to a byte.
template <typename F> void eGroupAdapter::regroup(F newGroup)
{
    for (eCustomAdapter* a : g_adapterManager.adapters) {
        if (a == this || !a->present || a->firstVariableIndex < 0)
            continue;
        const uint32_t used = a->getCount();
        for (uint32_t j = 0; j < used; j++) {
            const uint8_t c = a->getGroup(int32_t(j));
            const int32_t to = newGroup(c);
            if (to != c)
                a->setGroup(int32_t(j), uint8_t(to));
        }
    }
}

void eGroupAdapter::onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count)
{
    // Older dirty flags are dropped first, so that prepareDirtyVariables puts only what was marked
    // since then into list; the base class call comes after that.
    g_memoryMap.clearDirtyFlags();
    // Group byte 0 is the top level; group g is byte g + 1.
    const int64_t first = int64_t(at) + 1;
    const int64_t end = first + count;
    // Deleting 2 groups at index 2 makes first 3 and end 5: bytes 3 and 4 become 0, so their
    // elements move to the top level, 5 becomes 3 and 2 stays. 255 is never shifted down.
    regroup([&](uint8_t c) -> int32_t {
        if (c >= first && c < end)
            return 0;
        if (c >= end && c != 255)
            return int32_t(c - count);
        return c;
    });
    g_memoryMap.prepareDirtyVariables(list, true);
    eCustomAdapter::onItemsDeleted(list, at, count);
}

void eGroupAdapter::onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b)
{
    g_memoryMap.clearDirtyFlags();
    const int64_t ga = int64_t(a) + 1;
    const int64_t gb = int64_t(b) + 1;
    // Swapping groups 0 and 3 exchanges bytes 1 and 4. Each element is mapped once from its old
    // byte, so no spare value is needed in between.
    regroup([&](uint8_t c) -> int32_t {
        if (c == ga)
            return int32_t(gb);
        if (c == gb)
            return int32_t(ga);
        return c;
    });
    g_memoryMap.prepareDirtyVariables(list, true);
    eCustomAdapter::onItemsSwapped(list, a, b);
}

// Momentary switches.

eSwitchAdapter::eSwitchAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("&Switch", "momentarySwitches0", "functions.momentarySwitches0", "", prefix, icon, 0, 255,
                     0xFFFF)
{
    if (!structure)
        return;
    // findFieldOrConstant supplies a constant where the configuration has no such field; for
    // switchType it is 1, which getFormulaText shows as latching.
    typeMember = structure->findFieldOrConstant("switchType", 10, 1);
    firstStateMember = member("firstState");
    lastStateMember = member("lastState");
    defaultStateMember = member("defaultState");
    inputMember = member("inputChannel");
    edgeMember = member("edge");
    inputDownMember = structure->findFieldOrConstant("inputChannelDown", 54, 2);
    edgeDownMember = structure->findFieldOrConstant("edgeDown", 54, 1);
}

eSwitchAdapter::~eSwitchAdapter() = default;

int32_t eSwitchAdapter::raw(const eMemoryMapEntry* m, int32_t i, int32_t fallback) const
{
    return m ? m->getRaw(getElementData(i)) : fallback;
}

wxString eSwitchAdapter::getFormulaText(int32_t i) const
{
    const int32_t input = raw(inputMember, i, noOperand);
    const int32_t inputDown = raw(inputDownMember, i, noOperand);
    const auto side = [](int32_t code, int32_t edge) {
        return code == noOperand ? wxString("??")
                                 : formatOperand(eOperandCode(code), true) + " / " + (edge == 1 ? "rising" : "falling");
    };
    const wxString up = side(input, raw(edgeMember, i, 1));
    const wxString down = side(inputDown, raw(edgeDownMember, i, 1));
    wxString text = wxString::Format("%s: ", raw(typeMember, i, 1) == 1 ? "latching" : "press/hold");
    if (input == noOperand && inputDown != noOperand)
        text += wxString::Format("down: %s", down);
    else if (input != noOperand && inputDown == noOperand)
        text += wxString::Format("up: %s", up);
    else
        text += wxString::Format("up: %s, down: %s", up, down);
    text += wxString::Format("; states: %i..%i/%i", int(raw(firstStateMember, i, 0)), int(raw(lastStateMember, i, 0)),
                             int(raw(defaultStateMember, i, 0)));
    return text;
}

wxString eSwitchAdapter::getDetailsText(int32_t) const { return wxString(); }

bool eSwitchAdapter::getItemRange(eChannelRange& range, int32_t i) const
{
    range = {raw(firstStateMember, i, 0), raw(lastStateMember, i, 0)};
    return true;
}

void eSwitchAdapter::updateChannelInfo(int32_t i)
{
    eChannelRange range;
    if (getItemRange(range, i))
        setChannelRangeOf(i, range);
}

int eSwitchAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    const int result = eCustomAdapter::showItemDialog(isNew, i, title);
    // The dialog may have changed the first or last state, so the channel range is renewed; a
    // cancelled dialog leaves it alone.
    if (result == itemDialogOk)
        updateChannelInfo(i);
    return result;
}

// Tables.

eTableAdapter::eTableAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("&Table", "tables0", "functions.tables0", "", prefix, icon, 32, 255, 48)
{
    if (!present)
        return;
    firstTableIndex = g_memoryMap.findTableIndex("tables");
    if (structure)
        decimalPlacesMember = structure->findFieldOrConstant("decimalPlaces", 48, 0);
    if (!isElementChannel(uint32_t(firstChannel)))
        return;
    // Gives the channel of table i the index i, so that a log map entry leads back to its table.
    // The loop ends early where the channel numbers run past the log map or the element channels;
    // the sum is made in 64 bits for that test.
    for (int32_t i = 0; i < capacity; i++) {
        const int64_t channel = int64_t(firstChannel) + i;
        if (channel >= g_logMap.getChannelCount() || channel >= elementChannelLimit)
            break;
        g_logMap.channel(uint32_t(channel)).setTableIndex(uint8_t(i));
    }
}

eTableAdapter::~eTableAdapter() = default;

namespace {
// Table i of the adapter is entry firstTable + i of the shared table list; a negative firstTable
// or an index past the list gives null. The pointer goes into g_memoryMap.tables, which keeps the
// entry, so use it at once and do not store it.
const eMemoryMapTblEntry* tableOf(int32_t firstTable, int32_t i)
{
    const int64_t t = int64_t(firstTable) + i;
    if (firstTable < 0 || i < 0 || t >= g_memoryMap.tables.getCount())
        return nullptr;
    return &g_memoryMap.tables[int32_t(t)];
}
} // namespace

wxString eTableAdapter::getFormulaText(int32_t i) const
{
    const eMemoryMapTblEntry* t = tableOf(firstTableIndex, i);
    // Width 0 is an empty table, and height 0 one with an x axis only, so the y channel is read
    // just for a height above 0.
    if (!t || t->width() == 0)
        return "empty";
    wxString text = formatOperand(eOperandCode(t->xAxis.channel), true);
    if (t->height() > 0)
        text += ", " + formatOperand(eOperandCode(t->yAxis.channel), true);
    return text;
}

wxString eTableAdapter::getDetailsText(int32_t i) const
{
    const eMemoryMapTblEntry* t = tableOf(firstTableIndex, i);
    if (!t || t->width() == 0)
        return wxString();
    wxString text = wxString::Format("size: %i", int(t->width()));
    if (t->height() > 0)
        text += wxString::Format("x%i", int(t->height()));
    return text;
}

namespace {
eTableDialogRunner tableDialog;
} // namespace

eTableDialogRunner installTableDialog(eTableDialogRunner runner) { return std::exchange(tableDialog, std::move(runner)); }

int eTableAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    if (!tableDialog)
        return eCustomAdapter::showItemDialog(isNew, i, title);
    if (!present || i < 0 || i >= int32_t(capacity))
        return itemDialogCancel;
    return tableDialog(*this, i, title, isNew);
}

int32_t eTableAdapter::getDecimalPlaces(int32_t i) const
{
    return decimalPlacesMember ? decimalPlacesMember->getRaw(getElementData(i)) : 0;
}

// Timers.

eTimerAdapter::eTimerAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("Time&r", "timers0", "functions.timers0", ".value", prefix, icon, 49, 5, 0xFFFF)
{
    if (!present)
        return;
    hoursMember = member("limitHours");
    minutesMember = member("limitMinutes");
    secondsMember = member("limitSeconds");
    addChannelGroup(".elapsed");
    addChannelGroup(".running");
}

eTimerAdapter::~eTimerAdapter() = default;

wxString eTimerAdapter::getFormulaText(int32_t) const { return wxString(); }
wxString eTimerAdapter::getDetailsText(int32_t) const { return wxString(); }

bool eTimerAdapter::getItemRange(eChannelRange& range, int32_t i) const
{
    const int32_t data = getElementData(i);
    // The cast keeps each part in 0 to 255 even if getRaw gives a signed byte, where 200 would
    // count as -56. A missing member counts as 0.
    const auto byte = [data](const eMemoryMapEntry* m) { return m ? int32_t(uint8_t(m->getRaw(data))) : 0; };
    // A limit of 1 h 30 min 15 s gives 3600 + 1800 + 15 = 5415, so the range is 0 to 5415 seconds.
    range = {0, byte(hoursMember) * 3600 + byte(minutesMember) * 60 + byte(secondsMember)};
    return true;
}

void eTimerAdapter::updateChannelInfo(int32_t i)
{
    eChannelRange range;
    if (getItemRange(range, i))
        setChannelRangeOf(i, range);
}

int eTimerAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    const int result = eCustomAdapter::showItemDialog(isNew, i, title);
    if (result == itemDialogOk)
        updateChannelInfo(i);
    return result;
}

// Wipers modules.

namespace {
constexpr const char* wiperOutputs[3] = {".slowOut", ".fastOut", ".brakeOut"};
} // namespace

eWipersModuleAdapter::eWipersModuleAdapter(const wxString& prefix, const wxString& icon)
    : eOutputChannelsModule("&Wipers Module", "wipersModules0", "", "", prefix, icon, 0, 1, 0xFFFF)
{
    if (!present)
        return;
    activatorMember = member("activatorChannel");
    singleMember = member("singleChannel");
    parkMember = member("parkSwitchChannel");
    brakeTimeMember = member("brakeTime");
    for (int k = 0; k < 3; k++)
        outputChannels[k] = g_logMap.findChannelBySource("functions.wipersModules0", wiperOutputs[k]);
}

eWipersModuleAdapter::~eWipersModuleAdapter() = default;

namespace {
eWipersModuleDialogFn wipersModuleDialog;
} // namespace

eWipersModuleDialogFn installWipersModuleDialog(eWipersModuleDialogFn dialog)
{
    return std::exchange(wipersModuleDialog, std::move(dialog));
}

int eWipersModuleAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    // Drops a save left over from an earlier dialog; otherwise a later restoreEdited could run it
    // for the wrong element. The dialog may set a new one while it runs.
    pendingSave = nullptr;
    if (!wipersModuleDialog || !present || i < 0 || i >= int32_t(capacity))
        return eOutputChannelsModule::showItemDialog(isNew, i, title);
    const int result = wipersModuleDialog(*this, isNew, i, title);
    if (result != itemDialogOk || !pendingSave) {
        pendingSave = nullptr;
        return result;
    }
    // Only once the command has recorded its step: a command that ends without one (a full
    // names block) leaves the save undone, and no later restore of an element runs it.
    const eUndoHistory* history = theUndoHistory();
    // The position before the command runs: if it is 7 here and still 7 when the wrapper is
    // called, no step was recorded and the save is skipped; at 8 it runs. If no history is
    // installed at that time, the save runs without this test.
    const int recordedAt = history ? history->position() : -1;
    // save takes over the dialog's function before pendingSave is assigned the wrapper, so the
    // wrapper does not call itself.
    pendingSave = [save = std::move(pendingSave), recordedAt] {
        eUndoHistory* now = theUndoHistory();
        if (now && now->position() == recordedAt)
            return;
        // The step is recorded already: the commands the save runs record none of their own.
        installUndoHistory(nullptr);
        save();
        installUndoHistory(now);
    };
    return result;
}

void eWipersModuleAdapter::restoreEdited(int32_t i)
{
    eOutputChannelsModule::restoreEdited(i);
    if (!pendingSave)
        return;
    // Moved out and cleared before the call, so it runs once, even if the save itself leads to
    // another restoreEdited. The explicit null is needed because a moved-from std::function need
    // not be empty.
    const std::function<void()> save = std::move(pendingSave);
    pendingSave = nullptr;
    save();
}

wxString eWipersModuleAdapter::getFormulaText(int32_t i) const
{
    const int32_t data = getElementData(i);
    const auto code = [data](const eMemoryMapEntry* m) { return m ? m->getRaw(data) : int32_t(noOperand); };
    const wxString park = operandOrUnset(code(parkMember), "??");
    // Hundredths of a second: 35 adds " / 0.35s" after the park operand. 20 is not shown, and a
    // missing member counts as 20.
    const int32_t brake = brakeTimeMember ? brakeTimeMember->getRaw(data) : 20;
    wxString text = brake == 20 ? park : wxString::Format("%s / %.2fs", park, brake / 100.0);
    text += ", ";
    const int32_t single = code(singleMember);
    const int32_t activator = code(activatorMember);
    if (single == noOperand && activator == noOperand)
        text += "??, ??";
    else
        text += operandOrUnset(single, "-") + ", " + operandOrUnset(activator, "-");
    return text;
}

