/*
 * Imports a CANX file in two passes over the same XML tree. The first leaves the project alone: it
 * fills the chooser, collects the facts that decide whether the file can be loaded, and preselects
 * the bus. Once the user confirms, the second adds the checked message objects and their inputs,
 * uploads the new ones and reports the outcome in one box. Both passes number the mob elements in
 * file order, which ties the chooser's check marks to the right element. importCanxFile runs them
 * in turn and returns the index of the first message object, or -1.
 */
#include "model/candatabase/canx_import.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/element_commands.h"
#include "model/projectitems/operation_commands.h"
#include "core/packet_buffer.h"
#include "foundation/guarded_xml.h"
#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/unit_table.h"

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int message(const wxString& text, long icon)
{
    return thePrompt().messageBox(text, productTitle, wxOK | icon, nullptr);
}

// The multiplexer a message object keeps: its own settings only when compound.
eCanbusMuxSettings storedMux(const eCanxMobTypeInfo& type)
{
    // Bit 7 marks compound codes: 208 and the fixed ones from 0xC0 have it. Types 0, 32 and 33 do
    // not, so stray compound attributes in the file are dropped for them.
    return (type.type & 0x80) ? type.mux : eCanbusMuxSettings{};
}

// Shared by both passes, so the lookup for an existing object and the object that is added are
// built the same way. A negative width is raised to 0 first, since -1 cast to uint32_t would be
// 4294967295 frames.
eCanbusMobSettings settingsOf(const eCanxMob& mob, uint32_t identifier, uint8_t bus, uint8_t typeCode)
{
    eCanbusMobSettings s;
    makeMobSettings(s, identifier, bus, uint32_t(std::max(mob.width, 0)), mob.type.shift, typeCode,
                    storedMux(mob.type));
    return s;
}

struct eStreamRow {
    int frame;
    const char* label;
    const char* pattern;
    int first;
    int last;
};
constexpr eStreamRow streamSummary[] = {
    {0, "+0 summary", "totalCurrent", 0, 0},      {0, "+0 summary", "battery", 0, 0},
    {0, "+0 summary", "boardTemperatureL", 0, 0}, {0, "+0 summary", "boardTemperatureR", 0, 0},
    {0, "+0 summary", "boardTemperatureMax", 0, 0}, {0, "+0 summary", "status", 0, 0},
    {0, "+0 summary", "userError", 0, 0},         {1, "+1 statuses", "o%i.status", 1, 16},
    {2, "+2 a_voltages1_8", "a%i.voltage", 1, 8}, {3, "+3 a_voltages9_16", "a%i.voltage", 9, 16},
    {4, "+4 o_currents1_8", "o%i.current", 1, 8}, {5, "+5 o_currents9_16", "o%i.current", 9, 16},
    {6, "+6 o_voltages1_8", "o%i.voltage", 1, 8}, {7, "+7 o_voltages9_16", "o%i.voltage", 9, 16},
};

// Tally of the second pass, filled by importChosen and readChannels and read by report. The first
// indexes stay -1 until something is found or added; firstMob may be an object that was already in
// the project, firstAddedMob only a new one.
struct eSecondPass {
    int importedInputs = 0;
    int addedMobs = 0;
    int skippedInputs = 0;
    int noSpaceInputs = 0;
    int tooLongInputs = 0;
    int oldWayInputs = 0;
    int overrideInputs = 0;
    int totalInputs = 0;
    // Channels whose layout lies outside what a CAN input holds: "name: what" each.
    std::vector<wxString> outOfRange;
    bool mobNoSpace = false;
    int32_t firstMob = -1;
    int32_t firstAddedMob = -1;
    int32_t firstInput = -1;
};

// Names listed in a box: the first few, and how many more (the trace has them all).
wxString firstNames(const std::vector<wxString>& names, size_t shown = 5)
{
    wxString text;
    for (size_t i = 0; i < names.size() && i < shown; ++i)
        text += (i ? ", '" : "'") + names[i] + "'";
    if (names.size() > shown)
        text += wxString::Format(" and %zu more", names.size() - shown);
    return text;
}

void traceAll(const char* what, const std::vector<wxString>& names)
{
    for (const wxString& n : names)
        tracePrintfWide("%ls\n", static_cast<const wchar_t*>((wxString::FromUTF8(what) + ": " + n).wc_str()));
}

// What of the channel lies outside what a CAN input holds, empty when nothing: every count,
// position and offset as the file gives it, before it is kept in its 8 or 16 bits.
wxString rangeProblem(const wxXmlNode* node, const eCanxChannel& c, int row, uint32_t frames)
{
    // Reads the attribute afresh instead of using c.settings, where 256 in an 8-bit field has
    // already become 0 and would pass as valid.
    const auto number = [node](const char* name, int fallback) {
        return int64_t(parseIntOrDefault(node->GetAttribute(name, wxString()), fallback));
    };
    const uint32_t natural = canxNaturalBits(c.settings.dataFormat);
    const int64_t byteOffset = number("byteOffset", 0);
    const int64_t bitCount = number("bitCount", natural == 64 ? 8 : int(natural));
    const int64_t bitPosition = number("bitPosition", 0);
    const int64_t fieldBits = natural == 64 ? 64 : natural;
    if (row < 0 || uint32_t(row) >= frames)
        return wxString::Format("frame offset %i outside the %u frames of its message object", row, frames);
    // A u16 may start at byte 6 at the latest, as 7 + 2 exceeds 8. The 64-bit formats skip this
    // test because bitPosition places their field within all 64 bits.
    if (natural != 64 && (byteOffset < 0 || byteOffset + natural / 8 > 8))
        return wxString::Format("byte offset %lld outside the frame", static_cast<long long>(byteOffset));
    if (bitCount < 1 || bitCount > fieldBits)
        return wxString::Format("bit count %lld outside 1..%lld", static_cast<long long>(bitCount),
                                static_cast<long long>(fieldBits));
    if (bitPosition < 0 || bitPosition + bitCount > fieldBits)
        return wxString::Format("bit position %lld with %lld bits outside its %lld bits",
                                static_cast<long long>(bitPosition), static_cast<long long>(bitCount),
                                static_cast<long long>(fieldBits));
    // The limits are those of a signed 16-bit value although the settings are unsigned: -1 is kept
    // as 65535 and read back through int16_t, while 40000 would come back negative and is refused.
    for (const char* name : {"multiplier", "divider", "offset"}) {
        const int64_t v = number(name, 0);
        if (v < -32768 || v > 32767)
            return wxString::Format("%s %lld outside 16 bits", name, static_cast<long long>(v));
    }
    return {};
}

// Only warns: the channel is imported either way with the file's own settings. Codes below 0x400
// are treated as channels with a divider and a unit; from 0x400 up they are bit fields, for which
// any decimals or unit in the file lead to a warning.
void checkOverride(const eCanxChannel& c, uint16_t code, bool unitValid)
{
    const eLogMapEntry& channel = g_logMap.channel(code & 0x3FF);
    const std::string name = formatOperand(code, false).ToStdString();
    const std::string unit = c.unit.ToStdString();
    if (code < 0x400) {
        // The fallback 255 can never equal decimalPlaces, which is clamped to 0..3, so a divider
        // other than 1, 10, 100 or 1000 leads to the warning.
        const uint8_t own = canxDecimalsOfDivider(channel.getDivider(), 255);
        if (own != c.settings.decimalPlaces)
            reportWarning("decimalPlaces=%i defined in file DOES NOT match decimalPlaces=%i of overrideChannel '%s'",
                          int(c.settings.decimalPlaces), int(own), name.c_str());
        if (!c.unit.empty() && unitValid &&
            (channel.getQuantity() != c.settings.quantity || channel.getUnitIndex() != c.settings.unit))
            reportWarning("unit='%s' defined in file DOES NOT match unit='%s' of overrideChannel '%s'", unit.c_str(),
                          channel.getUnit().ToStdString().c_str(), name.c_str());
    } else {
        if (c.settings.decimalPlaces != 0)
            reportWarning("decimalPlaces=%i defined in file NOT ALLOWED for bitfield type overrideChannel '%s'",
                          int(c.settings.decimalPlaces), name.c_str());
        if (!c.unit.empty() && unitValid)
            reportWarning("unit='%s' defined in file NOT ALLOWED for bitfield type overrideChannel '%s'",
                          unit.c_str(), name.c_str());
    }
}

// Converts the checked channels below one mob element and adds them as inputs of object mobIndex.
// The tests run in a fixed order: layout, duplicate, free capacity, name length. The first that
// fails counts the channel and leaves it out, and the remaining channels still go on. mobIsNew
// tells whether this element has just created the object.
void readChannels(const wxXmlNode* mob, int32_t mobIndex, bool mobIsNew, uint32_t frames, eICanxChooser& chooser,
                  const eCanxImportContext& context, eCanbusInputAdapter& inputs, eSecondPass& r)
{
    forEachCanxChild(mob, "frame", [&](const wxXmlNode* frame) {
        const int row = parseIntOrDefault(frame->GetAttribute("offset", wxString()), 0);
        forEachCanxChild(frame, nullptr, [&](const wxXmlNode* node) {
            eCanxChannel c = readCanxChannel(node);
            // The chooser was given names cut to canxMaxNameLength. They still match c.name here,
            // since a longer name in the file stops importCanxFile before this pass.
            if (!chooser.isInputChecked(c.name))
                return;
            const wxString problem = rangeProblem(node, c, row, frames);
            if (!problem.empty()) {
                r.totalInputs++;
                r.outOfRange.push_back(c.name + ": " + problem);
                return;
            }
            eCanbusInputSettings& s = c.settings;
            tracePrintf("channel: id=%-30s type=%-10s byteOffset=%-2i min=%-3i max=%-3i  multiplier=%-3i divider=%-3i "
                        "offset=%-3i  decimalPlaces=%i\n",
                        c.name.ToStdString().c_str(), c.typeText.ToStdString().c_str(), int(s.byteOffset), c.min,
                        c.max, int(int16_t(s.multiplier)), int(int16_t(s.divider)), int(int16_t(s.offset)),
                        int(s.decimalPlaces));
            const eUnitPair unit = theUnitTable.findByXmlNameOrWarn(c.unit);
            s.quantity = unit.first;
            s.unit = unit.second;
            const bool unitValid = c.unit.empty() || unit.first != 0 || unit.second != 0;
            wxString name = c.name;
            if (context.overrideSupported && !c.overrideName.empty()) {
                r.overrideInputs++;
                wxString error;
                const eOperandCode code = parseOperand(c.overrideName, error);
                // An override that does not parse is no failure: the channel keeps its own name
                // and the preset overrideChannel, and is counted for the report.
                if (code == invalidOperand)
                    r.oldWayInputs++;
                else {
                    // The name "." marks an input that goes by its override channel. Such inputs
                    // share it, so it is kept out of makeUniqueChannelName below, and findInput is
                    // given the code as well.
                    name = ".";
                    s.overrideChannel = code;
                    checkOverride(c, code, unitValid);
                }
            }
            s.mobIndex = uint8_t(mobIndex);
            s.mobOffset = uint8_t(row);
            r.totalInputs++;
            // Needs the mobIndex set above. Only an object that existed before this mob element
            // can already hold the input, so under a new one the search is skipped.
            if (!mobIsNew && inputs.findInput(name, s.overrideChannel, s.mobIndex) >= 0) {
                r.skippedInputs++;
                return;
            }
            if (inputs.getCount() >= inputs.capacity) {
                r.noSpaceInputs++;
                return;
            }
            if (name != ".")
                name = g_adapterManager.makeUniqueChannelName(name);
            // Tested after makeUniqueChannelName, because making a name unique may lengthen it
            // past the limit the first pass checked.
            if (name.length() > size_t(canxMaxNameLength)) {
                r.tooLongInputs++;
                return;
            }
            const int32_t i = inputs.addInput(name, s);
            if (i < 0) {
                r.noSpaceInputs++;
                return;
            }
            if (r.firstInput < 0)
                r.firstInput = i;
            r.importedInputs++;
        });
    });
}

// Shows at most one box. Missing room for a message object comes before all else; then no space,
// too long, out of range, skipped and imported in the old way, in that order. The last two are
// mere information and appear only when there was no error.
void report(const eSecondPass& r)
{
    if (r.mobNoSpace) {
        message("CANbus Message Object could not be imported from .CANX file,\nbecause there is no free space for it.",
                wxICON_ERROR);
        return;
    }
    wxString outOfRange;
    if (!r.outOfRange.empty()) {
        traceAll("out of range", r.outOfRange);
        outOfRange = wxString::Format("%i of %i CANbus Input(s) could not be imported from .CANX file,\nbecause their "
                                      "layout lies outside its range: %s",
                                      int(r.outOfRange.size()), r.totalInputs, firstNames(r.outOfRange));
    }
    const wxString tooLong = wxString::Format(
        "%i of %i CANbus Input(s) could not be imported from .CANX file,\nbecause generated names are too long.",
        r.tooLongInputs, r.totalInputs);
    wxString text;
    long icon = wxICON_ERROR;
    // This chain picks the main text. The out-of-range branch has no body because its text is
    // appended after the chain; being there, it keeps the error icon and holds back the
    // informational texts.
    if (r.noSpaceInputs > 0) {
        text = wxString::Format(
            "%i of %i CANbus Input(s) could not be imported from .CANX file,\nbecause there is no free space for it.",
            r.noSpaceInputs, r.totalInputs);
        if (r.tooLongInputs > 0)
            text += "\n" + tooLong;
    } else if (r.tooLongInputs > 0)
        text = tooLong;
    else if (!outOfRange.empty()) {
    } else if (r.skippedInputs > 0) {
        text = wxString::Format("%i of %i CANbus Input(s) skipped,\nbecause already included in project.",
                                r.skippedInputs, r.totalInputs);
        icon = wxICON_INFORMATION;
    } else if (r.oldWayInputs > 0) {
        text = wxString::Format("%i of %i CANbus Input(s) imported in old way,\nbecause overrides not found in firmware.",
                                r.oldWayInputs, r.overrideInputs);
        icon = wxICON_INFORMATION;
    }
    if (!outOfRange.empty())
        text += (text.empty() ? "" : "\n") + outOfRange;
    if (!text.empty())
        message(text, icon);
}

// The second pass. Without both adapters it returns -1 before the project is touched. Otherwise
// the result is the index of the first checked object, added or found, or -1 when none was checked
// or the first had no room.
int32_t importChosen(const wxXmlNode* root, const eCanxFirstPass& first, uint32_t idOffset, eICanxChooser& chooser,
                     const eCanxImportContext& context)
{
    eCanbusMobAdapter* mobs = presentAdapter<eCanbusMobAdapter>(mobKind);
    eCanbusInputAdapter* inputs = presentAdapter<eCanbusInputAdapter>(canInputKind);
    if (!mobs || !inputs)
        return -1;
    g_memoryMap.undoManager.record("Load CANX File", new eFunctionUndoObj(0));
    eSecondPass r;
    int mobIndex = 0;
    for (const wxXmlNode* node = root->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        tracePrintf("maybe mob: %s\n", node->GetName().ToStdString().c_str());
        if (node->GetName() != "mob")
            continue;
        // Advanced for unchecked objects too, because it has to equal the mobIndex under which the
        // first pass listed the object in the chooser.
        const int index = mobIndex++;
        if (!chooser.isMobChecked(index))
            continue;
        const eCanxMob mob = readCanxMob(node, context.family);
        const uint8_t typeCode = first.kvqType ? first.kvqType : mob.type.type;
        // idOffset is unsigned and may have wrapped: moving the base from 0x600 to 0x5F0 gives
        // 0xFFFFFFF0, and an object at 0x608 still ends at 0x5F8.
        const uint32_t identifier = mob.identifier + idOffset;
        // No bus chosen: CAN1.
        const uint8_t bus = chooser.getCanbus() == 1 ? 1 : 0;
        const eCanbusMobSettings settings = settingsOf(mob, identifier, bus, typeCode);
        int32_t at = mobs->findMessageObject(settings);
        bool isNew = false;
        if (at < 0) {
            if (mobs->countOnBus(bus, -1) >= mobs->getMaxPerBus()) {
                // Leaves the loop rather than the function, so elements already added are still
                // uploaded and the shortage is reported.
                r.mobNoSpace = true;
                break;
            }
            at = mobs->addMessageObject(g_adapterManager.makeUniqueChannelName(mob.name), settings);
            if (at < 0) {
                r.mobNoSpace = true;
                break;
            }
            r.addedMobs++;
            if (r.firstAddedMob < 0)
                r.firstAddedMob = at;
            isNew = true;
        }
        if (r.firstMob < 0)
            r.firstMob = at;
        if (first.kvqType)
            continue;
        tracePrintf("frame: canbusID=%i, width=%i, step=%i\n", int(identifier), mob.width, int(mob.type.shift));
        // settings.width is an exponent: 3 means 1 << 3 = 8 frames, so frame offsets 0 to 7 are
        // accepted.
        readChannels(node, at, isNew, uint32_t(1) << settings.width, chooser, context, *inputs, r);
    }
    uploadImportedElements(r.firstAddedMob, r.addedMobs, r.firstInput, r.importedInputs);
    report(r);
    return r.firstMob;
}

} // namespace

// Uploads two runs of consecutive indexes, so the caller must have added the elements without
// gaps. A count of 0 skips its loop, which is why the matching first index may then be -1. Objects
// are queued before the inputs that refer to them through mobIndex.
void uploadImportedElements(int32_t firstMob, int32_t mobCount, int32_t firstInput, int32_t inputCount)
{
    if (inputCount == 0 && mobCount == 0)
        return;
    eCanbusMobAdapter* mobs = presentAdapter<eCanbusMobAdapter>(mobKind);
    eCanbusInputAdapter* inputs = presentAdapter<eCanbusInputAdapter>(canInputKind);
    if (!mobs || !inputs)
        return;
    eDrainedLock lock;
    ePacketBuffer packet;
    for (int32_t k = 0; k < mobCount; k++)
        queueItem(packet, [&](ePacketBuffer& p) { return mobs->prepareItemUpload(p, firstMob + k); });
    for (int32_t k = 0; k < inputCount; k++)
        queueItem(packet, [&](ePacketBuffer& p) { return inputs->prepareItemUpload(p, firstInput + k); });
    sendCommandPacket(packet);
}

eCanxImportContext currentCanxImportContext(bool zdxFamily)
{
    eCanxImportContext c;
    c.family.configurationVersion = uint16_t(g_memoryMap.definitionVersion);
    c.family.zdx = zdxFamily;
    const auto* inputs = presentAdapter<eCanbusInputAdapter>(canInputKind);
    c.overrideSupported = inputs && inputs->isOverrideChannelSupported();
    return c;
}

// Lists the channels of a KVQ object in the chooser without reading them from the file. With the
// prefix kvq1. the pattern o%i.status gives kvq1.o1.status to kvq1.o16.status; all rows together
// make 71 names.
void addKvqBuiltInInputs(eICanxChooser& chooser, int mobIndex, const wxString& prefix)
{
    for (const eStreamRow& row : streamSummary) {
        for (int n = row.first; n <= row.last; n++) {
            const wxString name = prefix + wxString::Format(row.pattern, n);
            chooser.addInput(mobIndex, row.frame, row.label, name, name, name, true);
        }
    }
}

// Walks the file once to fill the chooser and to gather what importCanxFile needs to accept or
// refuse it. Elements are listed even if the file is then refused; the caller looks at namesOk and
// maxRequiredVersion afterwards. findMob must return a negative value for an object that is not in
// the project.
eCanxFirstPass readCanxFirstPass(const wxXmlNode* root, eICanxChooser& chooser, const eCanxImportContext& context,
                                 const std::function<int32_t(const eCanbusMobSettings&)>& findMob)
{
    eCanxFirstPass p;
    forEachCanxChild(root, "mob", [&](const wxXmlNode* node) {
        const int mobIndex = p.mobCount++;
        const eCanxMob mob = readCanxMob(node, context.family);
        p.maxRequiredVersion = std::max(p.maxRequiredVersion, mob.type.requiredVersion);
        if (mobIndex == 0)
            p.minShift = p.maxShift = mob.type.shift;
        p.minShift = std::min(p.minShift, mob.type.shift);
        p.maxShift = std::max(p.maxShift, mob.type.shift);
        // Once set, kvqType stays set for the mob elements that follow, and importChosen uses it
        // for every object it adds.
        if (context.family.zdx && context.family.configurationVersion >= 50) {
            if (mob.optimizedType == "KVQ1")
                p.kvqType = 34;
            else if (mob.optimizedType == "KVQ2")
                p.kvqType = 35;
            else if (mob.optimizedType == "KVQ3")
                p.kvqType = 36;
        }
        const uint8_t typeCode = p.kvqType ? p.kvqType : mob.type.type;
        // Preselects the bus on which the object already exists, trying 0 before 1. With several
        // objects the last one found decides; when none is found the chooser keeps its own state.
        if (findMob(settingsOf(mob, mob.identifier, 0, typeCode)) >= 0)
            chooser.setCanbus(0);
        else if (findMob(settingsOf(mob, mob.identifier, 1, typeCode)) >= 0)
            chooser.setCanbus(1);
        if (p.rangeBits == 0) {
            chooser.setName(mob.name);
            p.baseId = mob.identifier;
        } else
            chooser.setName("<multiple>");
        if (typeCode < 32) {
            eCanbusMobSettings s;
            makeMobSettings(s, 0, 0, uint32_t(std::max(mob.width, 0)), 0, 0, {});
            p.rangeBits = std::max(p.rangeBits, s.width);
        }
        if (p.kvqType) {
            const int n = p.kvqType - 33;
            message(wxString::Format("ZDX has built in KVQ support.\nAll KVQ%i data is available in kvq%i.* channels.\n"
                                     "To enable KVQ%i support, just press OK on the next dialog.",
                                     n, n, n),
                    0);
            addKvqBuiltInInputs(chooser, mobIndex, wxString::Format("kvq%i.", n));
            return;
        }
        int frameIndex = 0;
        forEachCanxChild(node, "frame", [&](const wxXmlNode* frame) {
            const int thisFrame = frameIndex++;
            const wxString label = frame->GetAttribute("id", wxString());
            forEachCanxChild(frame, nullptr, [&](const wxXmlNode* channel) {
                const wxString id = channel->GetAttribute("id", wxString());
                const wxString overrideName = channel->GetAttribute("override", wxString());
                const wxString display = context.overrideSupported && !overrideName.empty() ? overrideName : id;
                if (id.length() > size_t(canxMaxNameLength)) {
                    p.namesOk = false;
                    p.tooLongNames.push_back(id);
                }
                chooser.addInput(mobIndex, thisFrame, label, id.Left(canxMaxNameLength), display,
                                 channel->GetAttribute("details", wxString()), false);
            });
        });
    });
    // One box for all of them, after the pass: a box each would keep the user clicking.
    if (!p.tooLongNames.empty()) {
        traceAll("name too long", p.tooLongNames);
        if (p.tooLongNames.size() == 1)
            message(wxString::Format("Name '%s' too long. Max %i characters.", p.tooLongNames[0], canxMaxNameLength),
                    wxICON_ERROR);
        else
            message(wxString::Format("%zu names too long. Max %i characters: %s.", p.tooLongNames.size(),
                                     canxMaxNameLength, firstNames(p.tooLongNames)),
                    wxICON_ERROR);
    }
    return p;
}

// The result stays -1 for a file that does not load, is refused or is cancelled. The checks run
// from cheap to costly for the user: syntax, root name, names and version, and only then the
// dialog.
int32_t importCanxFile(const wxString& path, const eCanxChooserFactory& makeChooser, const eCanxImportContext& context)
{
    tracePrintf("loadCANXFile begin\n");
    int32_t result = -1;
    wxXmlDocument document;
    if (!loadGuardedXmlFile(document, path))
        message(wxString::Format("CANX '%s' load failure.\nCheck XML syntax.", path), wxICON_ERROR);
    else if (document.GetRoot()->GetName() != canxRootName)
        message(wxString::Format("File '%s' is not valid CANX File.", path), wxICON_ERROR);
    else {
        std::unique_ptr<eICanxChooser> chooser =
            makeChooser("Import CANX file: " + wxFileName(path).GetFullName());
        const eCanbusMobAdapter* mobs = presentAdapter<eCanbusMobAdapter>(mobKind);
        const eCanxFirstPass first = readCanxFirstPass(
            document.GetRoot(), *chooser, context,
            [&](const eCanbusMobSettings& s) { return mobs ? mobs->findMessageObject(s) : -1; });
        // The offset passed to importChosen is measured from this return value, not from
        // first.baseId, so it is 0 as long as getBaseId still gives the same number.
        const uint32_t shown = chooser->setBaseId(first.baseId, first.rangeBits, first.minShift, first.maxShift);
        // The first pass has already shown the box about long names, so this branch is silent.
        if (!first.namesOk) {
        } else if (context.family.configurationVersion < first.maxRequiredVersion) {
            // canxNotSupported is 65535, the highest value a 16-bit version can have, so the
            // comparison above covers both cases and only the message differs.
            if (first.maxRequiredVersion == canxNotSupported)
                message("This CANX is not supported by this version of the KestrelDesk program.", wxICON_ERROR);
            else
                message(wxString::Format("This CANX requires firmware %i.0 or newer.", int(first.maxRequiredVersion)),
                        wxICON_ERROR);
        } else {
            if (first.kvqType)
                chooser->lockSelection();
            if (chooser->choose() && chooser->isAnyInputChecked())
                result = importChosen(document.GetRoot(), first, chooser->getBaseId() - shown, *chooser, context);
        }
    }
    tracePrintf("loadCANXFile end\n");
    return result;
}
