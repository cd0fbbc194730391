// Loading the log map from its definition file: channels, their numbering by width, groups,
// special channels and the channel scaling table.
#include "model/logmap/log_map.h"

#include "model/logmap/log_map_host.h"
#include "model/memorymap/channel_lookup.h"
#include "foundation/guarded_xml.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/unit_table.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

eLogMap g_logMap;
// Indexed by channel number and refilled as a whole by fillScalingTable at the end of each load.
eLogChannelScaling g_logChannelScaling[logMapChannelCount];

namespace {
// A plain null pointer is set before any constructor runs, so another file's static initialiser
// may install a hook without having it overwritten.
eLogMapLoadedHook loadedHook = nullptr;
}

// Holds a single hook: a second call replaces the first, and null switches it off.
void setLogMapLoadedHook(eLogMapLoadedHook hook) { loadedHook = hook; }
eLogMapFamily g_logMapFamily;

// The position of a name here is its index in specialChannels, so the order must match the code
// that reads that array.
const char* const g_specialChannelNames[specialChannelCount] = {
    "cl_bwPktsPerFrame", "cl_bwBytesPerFrame", "cl_bwKbytesPerSec", "cl_condition",       "cl_sequence",
    "cl_sample",         "cl_compression",     "cl_avgCompression", "kvq.diag.logLzufSize", "cl.timeSlip",
    "ecu.speed",         "gps.speed",          "zdx.track.lap"};

// Channels of one load that wait for their place behind the 8-bit ones, and what they take so
// far: the load stops at the first channel past the numbers or the text budget.
struct eLogMap::eLoadLists {
    // 8-bit channels go straight into entries. These wait because their numbers start at 512, and
    // x128 takes each type that is not 8, 16 or 32 bits wide.
    std::vector<eLogMapEntry> x16, x32, x128;
    bool client = false;
    // Kept apart from entries.getCount() so that it can also count the channel that was refused.
    size_t eightBit = 0;
    size_t numbers = 512;  // the 8-bit range, then 8, 2 or 1 per wider channel
    uint64_t textChars = 0;
    bool full = false;     // a channel went past the channel numbers
    bool tooMuchText = false;
};

namespace {
// Names, user names and links of all channels together, in characters: array elements copy
// their pattern's texts, so a small file could otherwise ask for gigabytes.
constexpr uint64_t logMapTextBudget = uint64_t(1) << 22;

uint64_t textCharacters(const eLogMapEntry& e)
{
    return uint64_t(e.name.length()) + e.userName.length() + e.link.length() + e.unit.length() +
           e.suffix.length() + e.groupName.length();
}
} // namespace

// In log_map_image_link.cpp.
void registerLogMapImageLink();
// In log_store_link.cpp.
void linkLogStoreLayout(const eLogMap& logMap);

namespace {

// The literal is split because a hex escape takes as many hex digits as follow, and "C" is one:
// unsplit, it would become part of the escape.
const wxString degreesCelsius = wxString::FromUTF8("\xC2\xB0" "C");

int32_t lookupForMemoryMap(const wxString& name) { return g_logMap.findChannel(name); }

// Reports success for any number: one outside the map yields the placeholder's record, so callers
// cannot learn from the result whether the channel exists.
bool recordForMemoryMap(uint32_t number, eChannelRecord& record)
{
    const eLogMapEntry& e = g_logMap.channel(number);
    record.type = e.type;
    record.multiplier = e.multiplier;
    record.offset = e.offsetValue;
    record.divider = e.getDivider();
    record.unit = e.getUnit();
    record.lowerLimit = e.lowerLimit;
    record.upperLimit = e.upperLimit;
    return true;
}

// Integers: decimal or "0x" hexadecimal; the default when unreadable.
int intAttribute(const wxXmlNode* node, const char* name, int defaultValue)
{
    return parseIntOrDefault(node->GetAttribute(name, ""), defaultValue);
}

// Flags: exactly "0" or "1".
int flagAttribute(const wxXmlNode* node, const char* name, int defaultValue)
{
    const wxString text = node->GetAttribute(name, "");
    if (text == "0")
        return 0;
    if (text == "1")
        return 1;
    return defaultValue;
}

// ToCDouble expects a point whatever the user's locale, hence the replacement. "1,5" reads as 1.5,
// but "1,234.5" turns into "1.234.5" and fails. On failure out keeps its value.
bool readDecimal(wxString text, double& out)
{
    text.Replace(",", ".");
    text.Trim(true).Trim(false);
    if (text.empty())
        return false;
    double value = 0;
    if (!text.ToCDouble(&value))
        return false;
    out = value;
    return true;
}

// Decimal numbers: "," allowed for the point; the default when unreadable.
double decimalAttribute(const wxXmlNode* node, const char* name, double defaultValue)
{
    double value = defaultValue;
    return readDecimal(node->GetAttribute(name, ""), value) ? value : defaultValue;
}

// A missing or unreadable text becomes -1 and so code 7, the same as a rate that is not listed.
int frequencyCode(const wxString& text)
{
    switch (parseIntOrDefault(text, -1)) {
    case 500: return 0;
    case 250: return 1;
    case 125: return 2;
    case 50: return 3;
    case 25: return 4;
    case 5: return 5;
    case 1: return 6;
    default: return 7;
    }
}

bool isEightBitType(int32_t type) { return type == varTypeU8 || type == varTypeS8; }
bool isSixteenBitType(int32_t type) { return type == varTypeU16 || type == varTypeS16; }
bool isThirtyTwoBitType(int32_t type) { return type == varTypeU32 || type == varTypeS32; }

// The group name "placeholder" matters: the group check in parseXMLFile and rebuildGroups both
// skip entries by it.
eLogMapEntry makePlaceholder(int number)
{
    eLogMapEntry p;
    p.name = wxString::Format("placeholder#%i", number);
    p.userName = wxString::Format("xplaceholder#%i", number);
    p.groupName = "placeholder";
    p.setTypeName("zero");
    p.graphMin = 0;
    p.graphMax = 100;
    p.gauge = 0;
    p.alarmEnabled = 0;
    p.alarmCondition = 0;
    p.alarmValue = 0;
    p.gaugeRedline = 50;
    p.color = 0;
    return p;
}

struct eRegisterLookup {
    eRegisterLookup()
    {
        setChannelLookup(lookupForMemoryMap);
        setChannelRecordLookup(recordForMemoryMap);
        registerLogMapImageLink();
    }
};

} // namespace

// The static local is built once, however many maps are constructed. The lookups it registers read
// g_logMap, not the map under construction.
eLogMap::eLogMap()
{
    static eRegisterLookup registered;
    (void)registered;
}

const eLogMapEntry& eLogMap::channel(uint32_t number) const
{
    // 1024 and more (constants, member selectors, 0xC000) name no channel of the map.
    static const eLogMapEntry outside = makePlaceholder(0xC000);
    if (number >= uint32_t(logMapChannelCount) || number >= uint32_t(entries.getCount()))
        return outside;
    return entries[int32_t(number)];
}

// Numbers outside the map share one scratch entry that is reset on each such call. Earlier writes
// do not show up later, but a reference kept from one call changes with the next.
eLogMapEntry& eLogMap::channel(uint32_t number)
{
    static eLogMapEntry scratch;
    if (number >= uint32_t(logMapChannelCount) || number >= uint32_t(entries.getCount())) {
        // Writes to a number the map does not hold go nowhere.
        scratch = makePlaceholder(0xC000);
        return scratch;
    }
    return entries[int32_t(number)];
}

// Empties what a file fills, the global unit table included, so that a load that fails halfway
// leaves no channels of the previous file behind.
void eLogMap::clearForLoad()
{
    entries.clear();
    presets.clear();
    paramlists.clear();
    counters.clear();
    headerVariables.clear();
    theUnitTable.clear();
    // A file without "user" or "client" must not keep the previous file's counts.
    const uint16_t initialCounts[4] = {0xFFFF, 0xFFFF, 0, 0};
    std::copy(initialCounts, initialCounts + 4, countsAtUser);
    std::copy(initialCounts, initialCounts + 4, countsAtClient);
}

// Loads in the order the parts depend on: units, parameter lists, variables, then groups and the
// tables built over the channels. False means unreadable or refused; the entries are then empty,
// yet the steps after parsing still run so that the tables match the empty map.
bool eLogMap::parseXMLFile(const wxString& path)
{
    // Every bad channel of the file in one box.
    eWarningBatch oneBox;
    eLogMapHost& host = theLogMapHost();
    // Must be read before any symbol: parseSymbol numbers the parameter lists from this count
    // upwards.
    projectEnumerationCount = host.projectEnumerationCount();
    wxLogStatus("Start parsing log map");
    clearForLoad();

    bool read = false;
    wxXmlDocument doc;
    read = loadGuardedXmlFile(doc, path);
    if (!read) {
        wxLogStatus("XML file %s not found! eLogMap::parseXMLFile aborted", path);
    } else {
        const wxXmlNode* root = doc.GetRoot();
        // A pass of its own, because channels look their unit up while they are parsed and the
        // "units" element may stand after them. Only the first one counts.
        for (const wxXmlNode* c = root->GetChildren(); c; c = c->GetNext())
            if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == "units") {
                theUnitTable.parseUnits(c);
                break;
            }
        bool fits = true;
        for (const wxXmlNode* c = root->GetChildren(); c && fits; c = c->GetNext()) {
            if (c->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (c->GetName() == "frameData") {
                // Lists before variables, even if the file has them the other way round:
                // parseSymbol turns a list name into its index at once.
                for (const wxXmlNode* d = c->GetChildren(); d; d = d->GetNext())
                    if (d->GetType() == wxXML_ELEMENT_NODE && d->GetName() == "paramlists")
                        for (const wxXmlNode* p = d->GetChildren(); p; p = p->GetNext())
                            if (p->GetType() == wxXML_ELEMENT_NODE && p->GetName() == "paramlist")
                                parseParamList(p);
                for (const wxXmlNode* d = c->GetChildren(); d && fits; d = d->GetNext())
                    if (d->GetType() == wxXML_ELEMENT_NODE && d->GetName() == "variables") {
                        parseVariables(d);
                        // parseVariables has no result of its own. It empties entries when the
                        // layout is refused, while a successful layout pads them to 1024, so the
                        // count tells the two apart.
                        fits = entries.getCount() > 0;
                        if (!logBaseMap.refusal.empty()) {
                            reportWarning("Log map '%s': %s: file not loaded.", bytesFromString(path).c_str(),
                                          bytesFromString(logBaseMap.refusal).c_str());
                            fits = false;
                        }
                    }
            } else if (c->GetName() == "header") {
                for (const wxXmlNode* d = c->GetChildren(); d; d = d->GetNext()) {
                    if (d->GetType() != wxXML_ELEMENT_NODE)
                        continue;
                    if (d->GetName() == "counters") {
                        for (const wxXmlNode* p = d->GetChildren(); p; p = p->GetNext())
                            if (p->GetType() == wxXML_ELEMENT_NODE && p->GetName() == "counter")
                                parseCounter(p);
                    } else if (d->GetName() == "variables") {
                        for (const wxXmlNode* p = d->GetChildren(); p; p = p->GetNext())
                            if (p->GetType() == wxXML_ELEMENT_NODE && p->GetName() == "variable")
                                parseHeaderVariable(p);
                    }
                }
            } else if (c->GetName() == "presets") {
                parsePresets(c);
            }
        }
        if (fits) {
            // Groups beyond the group order cannot be sorted: refuse the file as unreadable.
            std::vector<wxString> names;
            // The filter is the same as in rebuildGroups and must stay so, or this check would
            // count other groups than those that are built.
            for (const eLogMapEntry& e : entries)
                if (!e.hidden && e.groupName != "Debug" && !e.groupName.empty() && e.groupName != "placeholder" &&
                    std::find(names.begin(), names.end(), e.groupName) == names.end())
                    names.push_back(e.groupName);
            if (names.size() > size_t(logMapMaxGroups)) {
                reportWarning("Log map '%s' defines %i channel groups, more than %i: file not loaded.",
                              bytesFromString(path).c_str(), int(names.size()), logMapMaxGroups);
                fits = false;
            }
        }
        if (fits) {
            rebuildGroups();
        } else {
            // Drops the channels so that the index, the special channels and the scaling table
            // below are built from an empty map, not from a refused one.
            entries.clear();
            read = false;
        }
    }
    // Also moves the revision on, which makes the unlinked name index in channel_names.cpp rebuild
    // at its next lookup.
    rebuildIndex();
    lookUpSpecialChannels();
    linkLogStoreLayout(*this);
    fillScalingTable();
    if (g_logMapFamily.zdx)
        buildDisplayEnumerationTables();
    theUnitTable.buildFlatTables();
    // Comes last, when the tables are complete, and is called after a failed load as well.
    if (loadedHook)
        loadedHook();
    return read;
}

// Reads the channels into entries and the waiting lists, adds the internal channel, then lets
// layOut give out the numbers. If the base map refuses the node, it returns with entries still
// empty from clearForLoad.
void eLogMap::parseVariables(const wxXmlNode* node)
{
    logBaseMap.load(node, linkSymbol);
    definitionCounter = 0;
    // The log base map numbers the same channels: what it cannot describe is not loaded.
    if (!logBaseMap.refusal.empty())
        return;
    eLoadLists lists;
    for (const wxXmlNode* c = node->GetChildren(); c && !lists.full && !lists.tooMuchText; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (c->GetName() == "group") {
            parseGroupNode(c, lists);
        } else if (c->GetName() == "user" || c->GetName() == "client") {
            // The marker stores how many channels of each width came before it: 8, 16, 32 and 128
            // bits, in that order. Channels after "client" also carry the client flag.
            uint16_t* counts = c->GetName() == "user" ? countsAtUser : countsAtClient;
            counts[0] = uint16_t(entries.getCount());
            counts[1] = uint16_t(lists.x16.size());
            counts[2] = uint16_t(lists.x32.size());
            counts[3] = uint16_t(lists.x128.size());
            if (c->GetName() == "client")
                lists.client = true;
        }
    }
    // Directs addInternalChannel to the 16-bit list. The pointer must be cleared again, since
    // lists is a local and ends with this call.
    pendingLists = &lists;
    addInternalChannel();
    pendingLists = nullptr;
    // Also catches the internal channel, which bypasses classifyChannel: a file that uses exactly
    // 1024 numbers needs 1025 with it and is refused.
    if (!layOut(lists))
        entries.clear();
}

void eLogMap::parseGroupNode(const wxXmlNode* node, eLoadLists& lists)
{
    const wxString groupName = node->GetAttribute("name", "");
    const wxString prefix = node->GetAttribute("prefix", "");
    for (const wxXmlNode* c = node->GetChildren(); c && !lists.full && !lists.tooMuchText; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (c->GetName() == "symbol") {
            eLogMapEntry entry;
            parseSymbol(c, groupName, prefix, entry);
            resolveLink(entry);
            classifyChannel(entry, lists);
        } else if (c->GetName() == "array") {
            eLogMapEntry pattern;
            // Parsed once; the elements are copies in which only the "$" texts, the index and the
            // link differ.
            parseSymbol(c, groupName, prefix, pattern);
            const wxString countText = c->GetAttribute("count", "");
            if (countText.empty()) {
                reportWarning("%s: Attribute 'count' should be defined\n", bytesFromString(pattern.name).c_str());
                continue;
            }
            const int count = parseIntOrDefault(countText, 1);
            if (count < 1)
                continue;
            // Without "$" in the name the elements would share one name. A linked array may do so,
            // because its elements are told apart by their links.
            if (pattern.link.empty() && !pattern.name.Contains("$")) {
                reportWarning("%s: Attribute 'name' should contain '$' character.\n",
                              bytesFromString(pattern.name).c_str());
                continue;
            }
            // A missing user name was filled from the name by parseSymbol, so a "$" there is
            // enough.
            if (!pattern.userName.Contains("$")) {
                reportWarning("%s: Attribute 'userName' should contain '$' character.\n",
                              bytesFromString(pattern.name).c_str());
                continue;
            }
            // More elements than channel numbers cannot be laid out; the layout check refuses them.
            const int elements = std::min(count, logMapChannelCount + 1);
            for (int i = 0; i < elements && !lists.full && !lists.tooMuchText; ++i) {
                eLogMapEntry entry = pattern;
                // Names count from 1 but links and elementIndex from 0: for the first element,
                // "temp$" becomes "temp1" while its link gets 0. This fits the "unnamed%i" texts,
                // which add 1 to elementIndex.
                entry.name.Replace("$", wxString::Format("%i", i + 1));
                entry.userName.Replace("$", wxString::Format("%i", i + 1));
                entry.link.Replace("$", wxString::Format("%i", i));
                entry.elementIndex = int16_t(i);
                // Done per element, as each link can name a different variable after the
                // replacement.
                resolveLink(entry);
                classifyChannel(entry, lists);
            }
        }
    }
}

bool eLogMap::parseSymbol(const wxXmlNode* node, const wxString& groupName, const wxString& prefix,
                          eLogMapEntry& e)
{
    e.groupName = groupName;
    e.name = prefix + node->GetAttribute("name", "undefined variable");
    const wxString typeText = node->GetAttribute("type", "unknown type");
    // The index serves only the default graph range below; the entry itself gets its type from the
    // text.
    uint8_t typeIndex = findLogVariableType(typeText);
    if (typeIndex == 0xFF)
        typeIndex = 15;
    e.setTypeName(typeText == "bool" ? wxString("u8") : typeText);
    wxString unitText = node->GetAttribute("unit", "");
    // Replaced before the unit lookup further down, which therefore searches for the text with the
    // degree sign.
    if (unitText == "C")
        unitText = degreesCelsius;
    e.unit = unitText;
    e.suffix = node->GetAttribute("suffix", "");
    e.gauge = uint8_t(flagAttribute(node, "gauge", 0));

    double divider = decimalAttribute(node, "divider", 1.0);
    // Rounded to float precision first, so that a value too small for a float, such as 1e-50,
    // becomes 0 here and is caught by the zero check below.
    divider = double(float(divider));
    int multiplier = intAttribute(node, "multiplier", 1);
    if (multiplier < 0 || multiplier > 65535) {
        // The field is 16 bits wide: 65536 would be stored as 0, -1 as 65535.
        reportWarning("Channel '%s': multiplier %i is outside 1..65535, taken as 1.", bytesFromString(e.name).c_str(),
                      multiplier);
        multiplier = 1;
    }
    if (divider == 0 || std::isnan(divider) || multiplier == 0) {
        // Conversions divide by both: 0 would fault them.
        reportWarning("Channel '%s': a multiplier or divider of 0 is taken as 1.", bytesFromString(e.name).c_str());
        if (divider == 0 || std::isnan(divider))
            divider = 1;
        if (multiplier == 0)
            multiplier = 1;
    }
    e.divider = divider;
    e.multiplier = uint16_t(multiplier);
    e.offsetValue = int16_t(intAttribute(node, "offset", 0));

    // 64-bit products: a 32-bit one wraps for the 32-bit types' extremes.
    const double defaultMin = double(int64_t(g_logVariableTypeMin[typeIndex]) * e.multiplier) / divider;
    // A type maximum of 255 with multiplier 2 and divider 10 gives 51. The divider is no longer 0
    // at this point.
    const double defaultMax = double(int64_t(g_logVariableTypeMax[typeIndex]) * e.multiplier) / divider;
    e.graphMin = e.definedGraphMin = decimalAttribute(node, "gaugeMin", defaultMin);
    e.graphMax = e.definedGraphMax = decimalAttribute(node, "gaugeMax", defaultMax);
    e.tick = float(decimalAttribute(node, "tick", 1.0));
    e.gaugeDivisions = intAttribute(node, "gaugeDiv", 1);
    e.precision = intAttribute(node, "precision", 0);
    e.userName = node->GetAttribute("userName", "");
    if (e.userName.empty())
        e.userName = e.name;
    // Without a colour the channel takes one of eight by the number of entries so far; array
    // elements copy their pattern's colour.
    e.color = uint32_t(intAttribute(node, "color", entries.getCount() % 8));
    e.interpolate = uint8_t(flagAttribute(node, "interpolate", 1));
    // The limits fall back to the graph range, so that range must be set before them.
    e.lowerLimit = e.definedLowerLimit = float(decimalAttribute(node, "minLimit", e.graphMin));
    e.upperLimit = e.definedUpperLimit = float(decimalAttribute(node, "maxLimit", e.graphMax));
    e.elementIndex = int16_t(intAttribute(node, "index", 0));
    e.radix = uint8_t(intAttribute(node, "radix", 10));
    e.hidden = uint8_t(flagAttribute(node, "hidden", 0));
    e.link = node->GetAttribute("link", "");
    e.autoscale = uint8_t(flagAttribute(node, "autoscale", 0));
    const wxString hotspotMin = node->GetAttribute("hotspotMin", "");
    const wxString hotspotMax = node->GetAttribute("hotspotMax", "");
    // With neither bound given, the minimum lies above the maximum and no value is inside the
    // hotspot. If only one is given, the other takes 0 or 1.
    if (hotspotMin.empty() && hotspotMax.empty()) {
        e.hotspotMin = std::numeric_limits<float>::max();
        e.hotspotMax = -std::numeric_limits<float>::max();
    } else {
        e.hotspotMin = float(decimalAttribute(node, "hotspotMin", 0.0));
        e.hotspotMax = float(decimalAttribute(node, "hotspotMax", 1.0));
    }
    e.filterSamples = uint16_t(intAttribute(node, "filterSamples", 0));
    const wxString listName = node->GetAttribute("paramList", "");
    int listIndex = -1;
    if (!listName.empty()) {
        listIndex = findParamList(listName);
        e.setParamList(listIndex, listName);
    }
    // A parameter list overrides the unit and is numbered after the project's enumerations: with
    // 40 of them, list 3 becomes unit index 43. A list that was not found falls back to the unit.
    if (listIndex >= 0) {
        e.quantity = eUnitTable::enumerationQuantity;
        e.unitIndex = uint8_t(projectEnumerationCount + listIndex);
    } else {
        const eUnitPair pair = theUnitTable.findByXmlNameOrWarn(unitText);
        e.quantity = pair.first;
        e.unitIndex = pair.second;
    }
    e.logFrequency = frequencyCode(node->GetAttribute("freq", ""));
    e.groupLogFrequency = frequencyCode(node->GetAttribute("groupFreq", ""));
    e.groupFrequencyIndex = intAttribute(node, "groupFreqIndex", -1);
    if (e.groupFrequencyIndex < -1 || e.groupFrequencyIndex >= logGroupSlotCount) {
        // The image has 32 group slots; another index would write past them.
        reportWarning("Channel '%s': groupFreqIndex %i is outside 0..%i.", bytesFromString(e.name).c_str(),
                      int(e.groupFrequencyIndex), logGroupSlotCount - 1);
        e.groupFrequencyIndex = -1;
    }
    return true;
}

void eLogMap::resolveLink(eLogMapEntry& entry) const
{
    // An empty link gives 0xFFFF, the mark of an unlinked channel that the name functions test
    // for.
    entry.linkedSymbol = linkSymbol(entry.link);
    // Unless the host knows variables, an unresolved link says nothing about the file, so there is
    // no warning.
    if (!entry.link.empty() && entry.linkedSymbol == 0xFFFF && theLogMapHost().knowsVariables())
        reportWarning("Channel '%s': link '%s' names no variable.", bytesFromString(entry.name).c_str(),
                      bytesFromString(entry.link).c_str());
}

// Checks both limits before it stores the channel, then sorts it by width. A refused channel is
// left out of the lists but stays in the totals, which decide the outcome in layOut.
void eLogMap::classifyChannel(eLogMapEntry& entry, eLoadLists& lists)
{
    if (lists.full || lists.tooMuchText)
        return;
    const bool eightBit = isEightBitType(entry.type);
    // 8-bit channels cost nothing here, since lists.numbers already starts with their 512 places.
    // With 1020 numbers used, a 32-bit channel still fits and a wider one does not.
    const size_t numbers = lists.numbers + (eightBit                          ? 0
                                            : isSixteenBitType(entry.type)    ? 1
                                            : isThirtyTwoBitType(entry.type)  ? 2
                                                                              : 8);
    const size_t eightBitCount = lists.eightBit + (eightBit ? 1 : 0);
    lists.textChars += textCharacters(entry);
    if (lists.textChars > logMapTextBudget) {
        lists.tooMuchText = true;
        return;
    }
    if (eightBitCount > 512 || numbers > size_t(logMapChannelCount)) {
        // Counted as the channel arrives, so a hostile file stops here, not after millions.
        lists.eightBit = eightBitCount;
        lists.numbers = numbers;
        lists.full = true;
        return;
    }
    lists.eightBit = eightBitCount;
    lists.numbers = numbers;
    // Keeps the order of the file, which the sorting by width would otherwise lose.
    entry.definitionNumber = definitionCounter++;
    entry.clientFlag = lists.client ? 1 : 0;
    if (isEightBitType(entry.type))
        entries.add(entry);
    else if (isSixteenBitType(entry.type))
        lists.x16.push_back(entry);
    else if (isThirtyTwoBitType(entry.type))
        lists.x32.push_back(entry);
    else
        lists.x128.push_back(entry);
}

void eLogMap::addInternalChannel()
{
    eLogMapEntry e;
    e.name = "cl.timeSlip";
    e.userName = "cl.timeSlip";
    e.groupName = "Log internal";
    e.setTypeName("s16");
    e.unit = "s";
    const eUnitPair pair = theUnitTable.findByXmlNameOrWarn("s");
    e.quantity = pair.first;
    e.unitIndex = pair.second;
    e.multiplier = 1;
    e.divider = 500;
    e.precision = 3;
    // Integer division drops the fraction: the range is -65 to 65, slightly inside the -65.536 to
    // 65.534 that 16 bits with a divider of 500 can hold.
    const int low = -32768 / 500;
    const int high = 32767 / 500;
    e.graphMin = e.definedGraphMin = low;
    e.graphMax = e.definedGraphMax = high;
    e.lowerLimit = e.definedLowerLimit = float(low);
    e.upperLimit = e.definedUpperLimit = float(high);
    e.alarmEnabled = 0;
    e.autoscale = 1;
    e.hotspotMin = 0;
    e.hotspotMax = 1;
    e.hidden = g_logMapFamily.zdx ? 0 : 1;
    // During parseVariables the channel must wait with the 16-bit ones; added to entries directly,
    // it would take an 8-bit number.
    if (pendingLists)
        pendingLists->x16.push_back(e);
    else
        entries.add(e);
}

// The count before adding is the number the placeholder gets, so its name states its own position.
void eLogMap::addPlaceholder() { entries.add(makePlaceholder(entries.getCount())); }

void eLogMap::padWithPlaceholders(uint16_t count)
{
    while (entries.getCount() < count)
        addPlaceholder();
}

// Gives each channel its final number, which is its position in entries: 8-bit from 0, then from
// 512 the 128-bit, 32-bit and 16-bit ones. A false result leaves the clearing of entries to the
// caller.
bool eLogMap::layOut(eLoadLists& lists)
{
    if (lists.tooMuchText) {
        reportWarning("Log map channel texts take more than %u characters: file not loaded.",
                      unsigned(logMapTextBudget));
        return false;
    }
    // A load stopped at the first channel past the limits counts up to that channel.
    const size_t n8 = lists.full ? lists.eightBit : size_t(entries.getCount());
    const size_t numbers = lists.full ? lists.numbers
                                      : 512 + 8 * lists.x128.size() + 2 * lists.x32.size() + lists.x16.size();
    // The first limit is needed on its own, because 513 8-bit channels leave numbers at 512. The
    // message then counts them in full: 512 - 512 + 513 = 513.
    if (lists.full || n8 > 512 || numbers > size_t(logMapChannelCount)) {
        // The scaling table and every channel reference stop at 1024 numbers.
        reportWarning("Log map defines %u 8-bit channels (at most 512) and %u channel numbers (at most %d): "
                      "file not loaded.",
                      unsigned(n8), unsigned(n8 > 512 ? numbers - 512 + n8 : numbers), logMapChannelCount);
        return false;
    }
    // With two 128-bit and three 32-bit channels these ends are 528 and 534, and the first 16-bit
    // channel gets 534.
    limit128End = uint16_t(512 + 8 * lists.x128.size());
    limit32End = uint16_t(limit128End + 2 * lists.x32.size());
    // Must come before the wider channels are added, or they would follow the last 8-bit channel
    // instead of starting at 512.
    padWithPlaceholders(512);
    for (eLogMapEntry& e : lists.x128) {
        entries.add(e);
        // The channel and seven placeholders fill its eight numbers, so that the next channel's
        // position is again its number.
        for (int k = 0; k < 7; ++k)
            addPlaceholder();
    }
    for (eLogMapEntry& e : lists.x32) {
        entries.add(e);
        addPlaceholder();
    }
    for (eLogMapEntry& e : lists.x16)
        entries.add(e);
    // After a successful load entries holds exactly 1024 channels; the check above ensures there
    // are no more.
    padWithPlaceholders(logMapChannelCount);

    // The stored counts are running totals, so differences give the sections: 100 8-bit channels
    // at "user" and 130 at "client" mean 30 user ones. n8 was taken before the padding, as entries
    // now counts the placeholders too.
    const int final8 = int(n8), final16 = int(lists.x16.size()), final32 = int(lists.x32.size()),
              final128 = int(lists.x128.size());
    const int u[4] = {countsAtUser[0], countsAtUser[1], countsAtUser[2], countsAtUser[3]};
    const int c[4] = {countsAtClient[0], countsAtClient[1], countsAtClient[2], countsAtClient[3]};
    tracePrintf("%d log variables found: %i+%i+%i+%i basics, %i+%i+%i+%i user, %i+%i+%i+%i client\n",
                entries.getCount(), u[0], u[1], u[2], u[3], c[0] - u[0], c[1] - u[1], c[2] - u[2], c[3] - u[3],
                final8 - c[0], final16 - c[1], final32 - c[2], final128 - c[3]);
    tracePrintf("%i x8, %i x16/x32/x128, %i client x16\n", c[0], c[1] + 8 * c[3] + 2 * c[2], final16 - c[1]);
    return true;
}

// Works out three things in one walk over the channels: their offsets, the distinct groups and the
// number of group slots. The groups keep the order in which they first appear; only groupOrder is
// sorted.
void eLogMap::rebuildGroups()
{
    groups.clear();
    groupSlotCount = 0;
    int32_t sum = 0;
    for (eLogMapEntry& e : entries) {
        // Hidden channels and placeholders add their size too, so the offset is set before the
        // filter skips them.
        e.offset = sum;
        sum += e.getSize();
        if (e.hidden || e.groupName == "Debug" || e.groupName.empty() || e.groupName == "placeholder")
            continue;
        bool known = false;
        for (const eLogGroup& g : groups)
            if (g.name == e.groupName) {
                known = true;
                break;
            }
        if (known || groups.getCount() >= logMapMaxGroups)
            continue;
        eLogGroup g;
        g.name = e.groupName;
        // The first channel of a group decides its rate and slot; different values on later
        // channels are ignored.
        g.groupLogFrequency = e.groupLogFrequency;
        g.groupFrequencyIndex = e.groupFrequencyIndex;
        groups.add(g);
        // The slot count is the highest index plus one: slots 0 and 5 alone give 6.
        if (g.groupFrequencyIndex >= 0 && g.groupFrequencyIndex >= groupSlotCount)
            groupSlotCount = g.groupFrequencyIndex + 1;
    }
    totalSize = sum;
    std::vector<std::string> names;
    for (const eLogGroup& g : groups)
        names.push_back(bytesFromString(g.name));
    std::vector<uint8_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint8_t(i);
    // Sorts positions, not the groups, so indices into groups stay valid. Names that compare equal
    // keep their first-seen order.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint8_t a, uint8_t b) { return compareNaturalA(names[a].c_str(), names[b].c_str()) < 0; });
    // Clears what a longer order from an earlier load may have left behind the new one.
    memset(groupOrder, 0, sizeof groupOrder);
    std::copy(order.begin(), order.end(), groupOrder);
}

void eLogMap::lookUpSpecialChannels()
{
    for (int i = 0; i < specialChannelCount; ++i)
        specialChannels[i] = findChannel(g_specialChannelNames[i]);
}

void eLogMap::fillScalingTable() const
{
    // Channels past the count, or the whole table after a failed load, read as zeros.
    memset(g_logChannelScaling, 0, sizeof g_logChannelScaling);
    const int count = std::min(entries.getCount(), logMapChannelCount);
    for (int i = 0; i < count; ++i) {
        const eLogMapEntry& e = entries[i];
        eLogChannelScaling& s = g_logChannelScaling[i];
        s.multiplier = e.multiplier;
        const float d = float(e.divider);
        uint64_t mantissa = 0;
        // The upper bound lies just below 2 to the power of 64, so the conversion is defined. A
        // fraction is cut off, and a divider below 1 leaves the mantissa 0.
        if (d >= 1.0f && d < 1.8e19f)
            mantissa = uint64_t(d);
        int8_t exponent = 0;
        // Moves trailing zeros into the exponent so that round dividers fit 16 bits: 500 becomes 5
        // with -2, and 100000 becomes 1 with -5. The test for 0 is what ends the loop for an empty
        // mantissa.
        while (mantissa != 0 && mantissa % 10 == 0) {
            mantissa /= 10;
            --exponent;
        }
        s.dividerMantissa = uint16_t(mantissa);
        s.dividerExponent = exponent;
        s.offset = uint8_t(uint16_t(e.offsetValue));
        s.quantity = e.quantity;
        s.unit = e.unitIndex;
    }
}

void eLogMap::rebuildIndex()
{
    ++revision;
    nameIndex.clear();
    sourceIndex.clear();
    nameIndex.reserve(size_t(entries.getCount()));
    // Ascending order matters, because the index keeps the first number added for a name.
    for (int i = 0; i < entries.getCount(); ++i) {
        nameIndex.add(entries[i].name, uint16_t(i));
        // The separator keeps link "ab" with suffix "c" apart from link "a" with suffix "bc".
        if (!entries[i].link.empty())
            sourceIndex.add(entries[i].link + wxUniChar(0x1F) + entries[i].suffix, uint16_t(i));
    }
}

// Splits at the first dot only: "a.b.c" gives scope "a" and variable "b.c". A text without a dot
// is a scope with an empty variable name.
uint16_t linkSymbol(const wxString& linkText)
{
    if (linkText.empty())
        return 0xFFFF;
    const int dot = linkText.Find('.');
    const wxString scope = dot == wxNOT_FOUND ? linkText : linkText.Left(size_t(dot));
    const wxString variable = dot == wxNOT_FOUND ? wxString() : linkText.Mid(size_t(dot) + 1);
    return theLogMapHost().findVariableSymbol(scope, variable);
}
