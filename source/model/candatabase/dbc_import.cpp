/*
 * Turns the signals of a DBC file into records with a channel name and unit, then turns the ticked
 * records into CAN message objects and inputs of the project. Each record points into
 * dbc.messages, so that list must stay unchanged while the records are in use. Names are chosen
 * against two sets, the project's names and those given to records, and a name counts as taken
 * only once it is inserted there. importSelected groups the ticked messages, gets a message object
 * for each group and adds the inputs to it, while one status object gathers what went wrong for
 * the report functions.
 */
#include "model/candatabase/dbc_import.h"

#include "model/candatabase/canx_format.h"
#include "model/candatabase/canx_import.h"
#include "model/candatabase/dbc_to_canx.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/operation_commands.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"

#include <wx/defs.h>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

// The key keeps upper and lower case, so "Temp" and "TEMP" are two names in the sets;
// makeChannelNames lowers the case itself where it counts repeats.
std::wstring keyOf(const wxString& s) { return s.ToStdWstring(); }

bool hasSwitch(const eDbcMessage& m)
{
    return std::any_of(m.signals.begin(), m.signals.end(), [](const eDbcSignal& s) { return s.muxKind == 1; });
}

// The multiplexer layouts that firmware before 80 knows, and their type codes.
struct eFixedMux {
    uint8_t bitCount;
    uint8_t bigEndian;
    uint8_t position;
    uint8_t type;
};
// Positions count as in eDbcSignal: big-endian 60 with 4 bits is the upper half of byte 0, which a
// little-endian switch has at position 4. A switch must match width, byte order and position
// together.
constexpr eFixedMux fixedMuxLayouts[] = {
    {4, 1, 60, 0xC0}, {4, 0, 4, 0xC0}, {8, 1, 56, 0xD0}, {8, 0, 0, 0xD0}, {16, 1, 48, 0xE0},
};

} // namespace

wxString dbcWidthQuestion(int count, const wxString& firstName)
{
    if (count <= 0)
        return {};
    return wxString::Format("%i %s more than 16 bits (e.g. '%s').\nUpper bits will be truncated to 16 bits.", count,
                            count == 1 ? "signal has" : "signals have", firstName);
}

// The list of features goes before the general text on compound streams: when mixedFrames and
// compoundUnsupported are both set, only the list is shown.
wxString dbcFirmwareReport(const eDbcImportStatus& s)
{
    if (s.customCompound || s.mixedFrames || s.compoundStartOver8 || s.acrossThreeBytes) {
        wxString text = "Following features require firmware 80.0 or later:\n";
        if (s.customCompound)
            text += "\t- custom compound frames\n";
        if (s.mixedFrames)
            text += "\t- frames containing normal and compound data\n";
        if (s.compoundStartOver8)
            text += "\t- compound multiplexer start value more than 8\n";
        if (s.acrossThreeBytes)
            text += "\t- signals located across 3 bytes\n";
        return text + "\nPlease upgrade the firmware of your device.";
    }
    if (s.compoundUnsupported)
        return "Compound streams require newer version of the firmware.\nFirmware 80.0 or later is recommended.\n\n"
               "Please upgrade the firmware of your device.";
    return {};
}

// Gives one text at most, the gravest first: a missing message object hides inputs without space,
// and those hide the skipped ones. The totals count signals that reached importSignal, not those
// left over when the import stopped early.
wxString dbcSpaceReport(const eDbcImportStatus& s)
{
    if (s.noSpaceForMessageObject)
        return "CANbus Message Object could not be imported from .DBC file,\nbecause there is no free space for it.";
    if (s.inputsWithoutSpace > 0)
        return wxString::Format(
            "%i of %i CANbus Input(s) could not be imported from .DBC file,\nbecause there is no free space for it.",
            s.inputsWithoutSpace, s.signalsProcessed);
    if (s.inputsSkipped > 0)
        return wxString::Format("%i of %i CANbus Input(s) skipped,\nbecause already included in project.",
                                s.inputsSkipped, s.signalsProcessed);
    return {};
}

wxString dbcLayoutReport(const eDbcImportStatus& s)
{
    if (s.notLaidOut.empty())
        return {};
    // The first names; a file of thousands would make a box taller than the screen.
    wxString names;
    // With 13 names the text holds ten of them, followed by "and 3 more".
    for (size_t i = 0; i < s.notLaidOut.size() && i < 10; i++)
        names += (i ? ", " : "") + s.notLaidOut[i];
    if (s.notLaidOut.size() > 10)
        names += wxString::Format(" and %zu more", s.notLaidOut.size() - 10);
    return wxString::Format("%i of %i CANbus Input(s) could not be imported from .DBC file,\n"
                            "because a CAN input cannot read them as they are: %s",
                            int(s.notLaidOut.size()), s.signalsProcessed, names);
}

bool eDbcImport::load(const wxString& path)
{
    if (!dbc.load(path))
        return false;
    makeRecords();
    return true;
}

// Must run again whenever dbc.messages changes, because the records keep pointers to its signals
// and indexes of its messages.
void eDbcImport::makeRecords()
{
    records.clear();
    for (size_t i = 0; i < dbc.messages.size(); i++) {
        const eDbcMessage& m = dbc.messages[i];
        const bool withSwitch = hasSwitch(m);
        for (const eDbcSignal& s : m.signals) {
            eDbcImportRecord r;
            r.messageName = m.name;
            r.messageIndex = int(i);
            // The switch itself (kind 1) gets a record but cannot be imported as an input.
            // importSelected relies on this test when it looks up the switch of a multiplexed
            // record without checking for its absence.
            r.importable = s.muxKind == 0 || (s.muxKind == 2 && withSwitch);
            r.signalName = s.name;
            r.dbcUnit = s.unit;
            r.signal = &s;
            records.push_back(r);
        }
    }
    reapplyUnitMap();
    makeChannelNames();
}

// Touches the unit fields only, so it can run again after the unit map changes without renaming
// any channel. An unknown unit leaves channelUnit empty.
void eDbcImport::reapplyUnitMap()
{
    for (eDbcImportRecord& r : records) {
        eUnitMapResult result;
        r.unitFound = units.convert(result, r.dbcUnit);
        r.channelUnit = r.unitFound ? result.unitName : wxString();
    }
}

// Takes a snapshot of the project; names given out afterwards have to be inserted by whoever adds
// the element.
void eDbcImport::collectProjectNames()
{
    projectNames.clear();
    for (const eCustomAdapter* a : g_adapterManager.adapters) {
        const uint32_t count = a->getCount();
        for (uint32_t i = 0; i < count; i++)
            projectNames.insert(keyOf(a->getName(int32_t(i))));
    }
    const uint32_t slots = g_adapterManager.buttonSlotCount();
    for (uint32_t s = 0; s < slots; s++)
        projectNames.insert(keyOf(g_adapterManager.buttonNameAt(s)));
}

// What validateChannelName accepts for a new element, from the names collected once.
bool eDbcImport::isChannelNameFree(const wxString& candidate) const
{
    return !candidate.empty() && candidate.length() <= maxChannelNameLength &&
           takenByRecords.count(keyOf(candidate)) == 0 && projectNames.count(keyOf(candidate)) == 0;
}

// Returns the name as it is when it is both free and unique in the file, otherwise the base with
// the first free number. It does not reserve the result: the caller inserts it into the sets, or
// the next call may return the same name.
wxString eDbcImport::makeChannelName(const wxString& name, bool unique) const
{
    const bool free = isChannelNameFree(name);
    if (unique && free)
        return name;
    // The search starts one above split.number, so a number of 0 makes "-1" the first try.
    const eNameWithSuffix split = splitNameSuffix(name, free ? 0 : 1);
    wxString base = split.base;
    // Names are only ever taken, so the numbers a base already tried stay taken: a file of
    // many equal names costs one try each, not a walk from 1 for every one.
    uint64_t& next = nextNumber[keyOf(split.base) + L'\x01' + std::to_wstring(split.number)];
    // The \x01 in the key above keeps base and number apart; without it base "A1" with number 2
    // and base "A" with number 12 would share one counter.
    for (uint64_t n = std::max(uint64_t(split.number) + 1, next);; n++) {
        // Stores the number being tried and not the one after it, so a name that was returned but
        // never inserted is offered again.
        next = n;
        wxString candidate = wxString::Format("%s-%llu", base, static_cast<unsigned long long>(n));
        // The number is kept whole and the base gives way: a base at the length limit loses two
        // characters for "-7" and a third for "-10".
        while (candidate.length() > maxChannelNameLength && !base.empty()) {
            base.RemoveLast();
            candidate = wxString::Format("%s-%llu", base, static_cast<unsigned long long>(n));
        }
        if (isChannelNameFree(candidate))
            return candidate;
    }
}

void eDbcImport::makeChannelNames()
{
    // Names from an earlier run have to go first, or the records would find their own old names
    // taken.
    takenByRecords.clear();
    nextNumber.clear();
    collectProjectNames();
    for (eDbcImportRecord& r : records)
        r.channelName.clear();
    // Counts the names after cutting and in lower case, so names that differ only in case or
    // beyond the length limit are repeats. "Temp" and "TEMP" give one key with count 2, and then
    // neither keeps its plain name.
    std::unordered_map<std::wstring, int> keys;
    for (const eDbcImportRecord& r : records)
        keys[keyOf(r.signalName.Left(maxChannelNameLength).Lower())]++;
    for (eDbcImportRecord& r : records) {
        const wxString name = r.signalName.Left(maxChannelNameLength);
        r.channelName = makeChannelName(name, keys[keyOf(name.Lower())] == 1);
        // Has to happen before the next record is named, as the search looks only at names already
        // in the sets.
        takenByRecords.insert(keyOf(r.channelName));
    }
}

// The second half of the condition runs for wide signals only, so it counts each of them and sets
// firstName at the first. With none, firstName stays as the caller passed it.
int eDbcImport::countWideSignals(wxString& firstName) const
{
    int count = 0;
    for (const eDbcMessage& m : dbc.messages)
        for (const eDbcSignal& s : m.signals)
            if (s.bitCount > 16 && count++ == 0)
                firstName = s.name;
    return count;
}

bool eDbcImport::checkSignalWidths(wxWindow* parent) const
{
    wxString first;
    const int count = countWideSignals(first);
    if (count == 0)
        return true;
    wxArrayString labels;
    labels.Add("Continue");
    return thePrompt().labelledMessage("dbcSignalWidths", dbcWidthQuestion(count, first), productTitle,
                                       wxOK | wxCANCEL, labels, wxOK, parent) == wxOK;
}

// The words may be found in different places, one in the name and another in the unit. Only the
// record is lowered here, so the words have to come in lower case.
bool eDbcImport::matchesFilter(const eDbcImportRecord& record, const std::vector<wxString>& words)
{
    if (words.empty())
        return true;
    const wxString name = record.signalName.Lower();
    const wxString unit = record.dbcUnit.Lower();
    return std::all_of(words.begin(), words.end(),
                       [&](const wxString& w) { return name.Contains(w) || unit.Contains(w); });
}

bool eDbcImport::hasWarning(const eDbcImportRecord& record)
{
    return record.channelName != record.signalName || !record.unitFound;
}

bool eDbcImport::anyChecked() const
{
    return std::any_of(records.begin(), records.end(), [](const eDbcImportRecord& r) { return r.checked; });
}

// Builds the settings, looks for an object that already has them and adds one only when none is
// found. Every -1 leaves its reason in status; only noSpaceForMessageObject ends the whole import,
// the others just drop this block.
int32_t eDbcImport::ensureMessageObject(const wxString& name, uint32_t identifier, uint32_t frameCount, bool compound,
                                        const eCanbusMuxSettings& mux, uint8_t bus, const eFamilyBuild& family,
                                        eDbcImportStatus& status, bool& created)
{
    created = false;
    const uint16_t version = uint16_t(g_memoryMap.definitionVersion);
    uint8_t type = 0;
    if (compound) {
        // The two families support compound objects from different versions on: 48 for zdx, 50 for
        // kvq.
        const bool possible = (family.zdx && version >= 48) || (family.kvq && version >= 50);
        if (!possible) {
            status.compoundUnsupported = true;
            return -1;
        }
        type = 0xD0;
        if (version < 80) {
            const auto fixed = std::find_if(std::begin(fixedMuxLayouts), std::end(fixedMuxLayouts), [&](const eFixedMux& f) {
                return f.bitCount == mux.bitCount && f.bigEndian == mux.endian && f.position == mux.bitPosition;
            });
            // Only notes the problem and does not return yet, so that a start value that is also
            // refused gets into the same report.
            if (fixed == std::end(fixedMuxLayouts))
                status.customCompound = true;
            if (mux.startValue != 0 && mux.startValue != 8) {
                status.compoundStartOver8 = true;
                return -1;
            }
            // From here on fixed can be read, and the start value is 0 or 8, so the shift adds 0
            // or 1: a 4-bit switch gets 0xC0 for its first block and 0xC1 for its second.
            if (fixed == std::end(fixedMuxLayouts))
                return -1;
            // The block's start in the type's low bits, as CANX files carry it: without it the
            // second block would be the first one's object and read the wrong frames.
            type = uint8_t(fixed->type + (mux.startValue >> 3));
        }
    }
    eCanbusMobSettings settings;
    makeMobSettings(settings, identifier, bus, frameCount, 0, type, mux);
    eCanbusMobAdapter* mobs = presentAdapter<eCanbusMobAdapter>(mobKind);
    int32_t index = mobs->findMessageObject(settings);
    if (index < 0) {
        // Tested only when a new object is needed, so importing into objects that exist still
        // works on a full bus.
        if (mobs->countOnBus(bus, -1) >= mobs->getMaxPerBus()) {
            status.noSpaceForMessageObject = true;
            return -1;
        }
        const wxString unique = g_adapterManager.makeUniqueChannelName(name);
        index = mobs->addMessageObject(unique, settings);
        if (index < 0) {
            status.noSpaceForMessageObject = true;
            return -1;
        }
        // Lets makeChannelName see the new object's name when an input later needs another name.
        projectNames.insert(keyOf(unique));
        if (status.firstNewMessageObject < 0)
            status.firstNewMessageObject = index;
        status.newMessageObjects++;
        created = true;
    }
    // The first object used, new or found, is what importSelected returns; the first new one above
    // is kept apart for the upload.
    if (status.firstMessageObject < 0)
        status.firstMessageObject = index;
    return index;
}

void eDbcImport::importSignal(const eDbcImportRecord& record, int32_t mobIndex, bool mobCreated, uint32_t frameOffset,
                              eDbcImportStatus& status)
{
    eCanbusInputAdapter* inputs = presentAdapter<eCanbusInputAdapter>(canInputKind);
    eCanbusInputSettings settings;
    // Counted before any test, since the reports give their numbers as parts of this total.
    status.signalsProcessed++;
    // A signal the input cannot read as it is (outside its frame, past byte 7, a scaling it
    // cannot hold) is not imported: it would show another value without a word.
    const eDbcMessage& message = dbc.messages[size_t(record.messageIndex)];
    // Width is not tested here as it is in writeChannel: layoutDbcSignal cuts a signal wider than
    // 16 bits, as the text of dbcWidthQuestion announces.
    if (!dbcSignalFits(message, *record.signal, &status.warnings) ||
        !layoutDbcSignal(settings, *record.signal, units, status.acrossThreeBytes,
                         uint16_t(g_memoryMap.definitionVersion), &status.warnings)) {
        status.notLaidOut.push_back(record.signalName);
        return;
    }
    // Replaces the placeholders that layoutDbcSignal leaves, and must come before the search
    // below, which uses mobIndex.
    settings.mobIndex = uint8_t(mobIndex);
    settings.mobOffset = uint8_t(frameOffset);
    // An object made in this import had no inputs before it, so the search for an existing one is
    // needed only for objects that were found.
    if (!mobCreated && inputs->findInput(record.channelName, 2, settings.mobIndex) >= 0) {
        status.inputsSkipped++;
        return;
    }
    if (inputs->getCount() >= inputs->capacity) {
        status.inputsWithoutSpace++;
        return;
    }
    // A message object made earlier in this import may have taken the name.
    wxString name = record.channelName;
    if (!g_adapterManager.validateChannelName(nullptr, -1, name, -1, false))
        name = makeChannelName(name, false);
    const int32_t index = inputs->addInput(name, settings);
    if (index < 0) {
        status.inputsWithoutSpace++;
        return;
    }
    takenByRecords.insert(keyOf(name));
    projectNames.insert(keyOf(name));
    if (status.firstInput < 0)
        status.firstInput = index;
    status.newInputs++;
}

// Works in two passes, runs of plain messages and then multiplexed blocks. Without one of the two
// adapters it returns -1 before anything is recorded or changed.
int32_t eDbcImport::importSelected(uint8_t bus, const eFamilyBuild& family)
{
    eCanbusMobAdapter* mobs = presentAdapter<eCanbusMobAdapter>(mobKind);
    eCanbusInputAdapter* inputs = presentAdapter<eCanbusInputAdapter>(canInputKind);
    if (!mobs || !inputs)
        return -1;
    // Recorded before the first change, so that one undo covers all objects and inputs added
    // below.
    g_memoryMap.undoManager.record("Load DBC File", new eFunctionUndoObj(0));
    // The project may have changed since the records were named. takenByRecords is kept, so a
    // replacement name does not take one that a later record is waiting for.
    collectProjectNames();
    eDbcImportStatus status;
    const auto ticked = [&](int message, int kind) {
        return std::any_of(records.begin(), records.end(), [&](const eDbcImportRecord& r) {
            return r.checked && r.importable && r.messageIndex == message && r.signal->muxKind == kind;
        });
    };
    std::vector<int> plain, multiplexed;
    for (size_t i = 0; i < dbc.messages.size(); i++) {
        // A message with ticked signals of both kinds goes into both lists and gets a plain object
        // as well as compound ones; the flag only adds a line to the report.
        const bool p = ticked(int(i), 0), x = ticked(int(i), 2);
        if (p)
            plain.push_back(int(i));
        if (x)
            multiplexed.push_back(int(i));
        if (p && x && g_memoryMap.definitionVersion < 80)
            status.mixedFrames = true;
    }
    // The records of a message, in file order.
    std::vector<std::vector<const eDbcImportRecord*>> byMessage(dbc.messages.size());
    for (const eDbcImportRecord& r : records)
        if (r.checked && r.importable)
            byMessage[size_t(r.messageIndex)].push_back(&r);

    const auto idOf = [&](int message) { return dbc.messages[size_t(message)].id; };
    // Only neighbours in the list are joined, so ids must ascend for a run to be complete. Ids
    // 0x100, 0x102 and 0x103 share id >> 3 and become one object with base 0x100 and 4 frames, the
    // signals at offsets 0, 2 and 3. The extended-frame bit survives the shift, so standard and
    // extended ids never share an object.
    for (size_t first = 0; first < plain.size() && !status.noSpaceForMessageObject;) {
        size_t last = first;
        while (last + 1 < plain.size() && (idOf(plain[last + 1]) >> 3) == (idOf(plain[first]) >> 3))
            ++last;
        const eDbcFrameRun run = dbcFrameRun(idOf(plain[first]), idOf(plain[last]));
        bool created = false;
        const int32_t mob = ensureMessageObject(dbc.messages[size_t(plain[first])].name, run.base, run.frames, false,
                                                eCanbusMuxSettings{0, 0, 0, 0}, bus, family, status, created);
        if (mob >= 0)
            for (size_t k = first; k <= last; k++)
                for (const eDbcImportRecord* r : byMessage[size_t(plain[k])])
                    if (r->signal->muxKind == 0)
                        importSignal(*r, mob, created, (idOf(plain[k]) - run.base) & 0xFF, status);
        first = last + 1;
    }
    for (size_t k = 0; k < multiplexed.size() && !status.noSpaceForMessageObject; k++) {
        const eDbcMessage& m = dbc.messages[size_t(multiplexed[k])];
        const auto sw =
            std::find_if(m.signals.begin(), m.signals.end(), [](const eDbcSignal& s) { return s.muxKind == 1; });
        // The set sorts the values and drops repeats, as dbcCompoundBlocks needs them ascending.
        // Values 1, 5 and 9 give the blocks 0 and 8, hence two objects.
        std::set<uint32_t> values;
        for (const eDbcImportRecord* r : byMessage[size_t(multiplexed[k])])
            if (r->signal->muxKind == 2)
                values.insert(uint32_t(r->signal->muxValue) & 0xFFFF);
        for (const uint32_t start : dbcCompoundBlocks({values.begin(), values.end()})) {
            eCanbusMuxSettings mux;
            mux.startValue = uint16_t(start);
            mux.endian = sw->isBigEndian ? 1 : 0;
            mux.bitCount = uint8_t(std::min<int>(sw->bitCount, 16));
            mux.bitPosition = sw->position;
            bool created = false;
            const int32_t mob = ensureMessageObject(m.name + wxString::Format("_m=%X", start), m.id, 8, true, mux, bus,
                                                    family, status, created);
            // This break leaves only the loop over the blocks; the condition of the outer loop
            // then ends the import of further messages.
            if (status.noSpaceForMessageObject)
                break;
            // A block refused for its layout or start value does not stop the next one.
            if (mob < 0)
                continue;
            // Adds the inputs in order of multiplexer value. The frame offset is the place within
            // the block: value 9 in the block from 8 gets offset 1.
            for (uint32_t n = start; n < start + 8; n++)
                for (const eDbcImportRecord* r : byMessage[size_t(multiplexed[k])])
                    if (r->signal->muxKind == 2 && (uint32_t(r->signal->muxValue) & 0xFFFF) == n)
                        importSignal(*r, mob, created, n - start, status);
        }
    }
    // Passes on only what was made here, not the objects that were found and reused.
    uploadImportedElements(status.firstNewMessageObject, status.newMessageObjects, status.firstInput, status.newInputs);
    // What the file's lines could not give first: the boxes after it are about the device.
    const wxString layout = dbcLayoutReport(status);
    if (!status.warnings.empty())
        showDbcWarnings(layout, status.warnings, wxString(), nullptr);
    else if (!layout.empty())
        thePrompt().messageBox(layout, productTitle, wxOK | wxICON_ERROR, nullptr);
    const wxString firmware = dbcFirmwareReport(status);
    if (!firmware.empty())
        thePrompt().messageBox(firmware, productTitle, wxOK | wxICON_WARNING, nullptr);
    const wxString space = dbcSpaceReport(status);
    // The information icon is used only when skipped duplicates are all there is to tell.
    if (!space.empty())
        thePrompt().messageBox(space, productTitle, wxOK | (status.inputsSkipped && !status.noSpaceForMessageObject &&
                                                                    !status.inputsWithoutSpace
                                                                ? wxICON_INFORMATION
                                                                : wxICON_ERROR),
                               nullptr);
    return status.firstMessageObject;
}
