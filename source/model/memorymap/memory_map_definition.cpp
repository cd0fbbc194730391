// The memory-map section of a configuration version's definition file.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/measures_generation.h"
#include "foundation/guarded_xml.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {
// Attributes looked up by wide name without making strings: definition files hold hundreds
// of thousands of entries of twenty attributes each.
const wxString* findAttribute(const wxXmlNode* node, const wchar_t* name)
{
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        if (std::wcscmp(a->GetName().wc_str(), name) == 0)
            return &a->GetValue();
    return nullptr;
}

const wxString& attributeText(const wxXmlNode* node, const wchar_t* name)
{
    static const wxString none;
    const wxString* value = findAttribute(node, name);
    return value ? *value : none;
}

wxString attributeOr(const wxXmlNode* node, const wchar_t* name, const wxString& fallback)
{
    const wxString* value = findAttribute(node, name);
    return value ? *value : fallback;
}

wxXmlNode* firstElement(wxXmlNode* node, const wxString& name)
{
    for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    return nullptr;
}

// The decimal number at the start (leading white space and a sign allowed); no digits gives
// 0. The magnitude saturates past 32 bits before the sign applies, so that both ends of the
// 32-bit range read exactly and anything beyond stays beyond.
int64_t leadingInteger(const wxString& text, size_t& i)
{
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        i++;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t n = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; i++)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), int64_t(1) << 32);
    return negative ? -n : n;
}

std::string narrow(const wxString& text) { return bytesFromString(text); }

struct eTextureFormat {
    const char* text;
    uint8_t code;
};
constexpr eTextureFormat textureFormats[] = {
    {"1555", 0}, {"L1", 1}, {"L4", 2}, {"L8", 3}, {"332", 4}, {"2222", 5},
    {"4444", 6}, {"565", 7}, {"PAL8", 16}, {"L2", 17},
};
} // namespace

int32_t parseQuotaValue(wxXmlNode* memorymap, const wxString& elementName, int32_t defaultValue, int32_t maximum,
                        bool multipleOf256)
{
    wxXmlNode* node = firstElement(memorymap, elementName);
    const wxString text = node ? attributeText(node, L"value").Upper() : wxString();
    if (text.empty())
        return defaultValue;
    int64_t value = 0;
    const int k = text.Find('K');
    size_t i = 0;
    if (k == wxNOT_FOUND) {
        value = leadingInteger(text, i);
    } else {
        const wxString before = text.Left(size_t(k));
        const wxString after = text.Mid(size_t(k) + 1);
        size_t j = 0;
        value = leadingInteger(before, i) * 1024 + leadingInteger(after, j);
    }
    const int32_t quota = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    const std::string name = narrow(elementName);
    if (quota > maximum)
        reportWarning("project: %s=%i too large (max: %i)", name.c_str(), quota, maximum);
    if (multipleOf256 && (quota & 0xFF) != 0)
        reportWarning("project: %s=%i must be multiple of 256", name.c_str(), quota);
    // A quota past its area would let the layouts overrun it; below 0 it means nothing.
    return std::max(0, std::min(quota, maximum));
}

void eMemoryMap::resetDefinitions(uint16_t configurationVersion)
{
    variables.clear();
    tables.clear();
    structures.clear();
    scopes.clear();
    clearParamLists(paramLists);
    structureOrder.clear();
    textures.clear();
    icons.clear();
    noteControlMeasuresChanged();
    constants.clear();
    constants.reserve(1000);
    imageOrder.clear();
    definitionVersion = configurationVersion;
    definitionGeneration++;
    layoutCrc = 0xFFFF;
    projectNameVariable = -1;
    uint8_t* image = workingImage.bytes;
    std::memset(image + imageLayout::variablesOffset, 0, imageLayout::channelRatesOffset);
    std::memset(image + imageLayout::channelRatesOffset, 0, 4 * imageLayout::channelRateCount);
    std::memset(image + imageLayout::groupRatesOffset, 0, 4 * imageLayout::groupRateCount);
    std::memset(image + imageLayout::namesOffset, 0, imageLayout::namesSize);
    std::memset(nameOffsets, 0, sizeof nameOffsets);
    symbolCount = 0;
    namesUsed = 0;
}

namespace {
// The whole file's bytes; false when it cannot be opened or read.
bool readFileBytes(const wxString& fileName, std::string& bytes)
{
    bytes.clear();
    wxFile file;
    if (!wxFileExists(fileName) || !file.Open(fileName, wxFile::read))
        return false;
    // Sized once from the length (growing by steps would free and copy large buffers); a
    // file that grows meanwhile is read to its end all the same.
    const wxFileOffset length = file.Length();
    if (length > 0 && uint64_t(length) < uint64_t(bytes.max_size()))
        bytes.reserve(size_t(length));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = file.Read(chunk, sizeof chunk);
        if (n == wxInvalidOffset)
            return false;
        if (n <= 0)
            break;
        bytes.append(chunk, size_t(n));
    }
    return true;
}

// The loader reads the memory-map and the configuration sections of one file in a row: the
// document of the last load is kept for one more read of exactly the same bytes, so the
// second reader does not parse the file again. Any other content loads anew.
struct eSharedDefinition {
    std::mutex lock;
    std::string bytes;
    std::unique_ptr<wxXmlDocument> doc;
};
eSharedDefinition& sharedDefinition()
{
    static eSharedDefinition shared;
    return shared;
}
} // namespace

bool readDefinitionFile(const wxString& fileName, const char* reader, const std::function<bool(wxXmlNode*)>& parse)
{
    std::string bytes;
    std::unique_ptr<wxXmlDocument> doc;
    bool loaded = readFileBytes(fileName, bytes);
    bool shared = false;
    if (loaded) {
        eSharedDefinition& last = sharedDefinition();
        std::lock_guard<std::mutex> hold(last.lock);
        if (last.doc && last.bytes == bytes) {
            doc = std::move(last.doc);
            shared = true;
        }
        last.doc.reset();
        std::string().swap(last.bytes);
    }
    if (loaded && !doc) {
        doc = std::make_unique<wxXmlDocument>();
        eXmlShape shape = eXmlShape::ok;
        loaded = loadGuardedXml(*doc, bytes.data(), bytes.size(), &shape);
        if (shape != eXmlShape::ok) {
            wxLogStatus("XML file %s is corrupted! %s::parseXMLFile aborted", fileName, reader);
            return false;
        }
    }
    if (!loaded) {
        wxLogStatus("XML file %s not found! %s::parseXMLFile aborted", fileName, reader);
        return false;
    }
    const bool parsed = parse(doc->GetRoot());
    if (!shared) {
        eSharedDefinition& last = sharedDefinition();
        std::lock_guard<std::mutex> hold(last.lock);
        last.bytes = std::move(bytes);
        last.doc = std::move(doc);
    }
    if (!parsed) {
        wxLogStatus("XML file %s is corrupted! %s::parseXMLFile aborted", fileName, reader);
        return false;
    }
    return true;
}

bool eMemoryMap::parseXMLFile(const wxString& fileName, uint16_t configurationVersion)
{
    wxLogStatus("Start parsing memory map");
    resetDefinitions(configurationVersion);
    return readDefinitionFile(fileName, "eMemoryMap", [this](wxXmlNode* root) { return parseMemoryMapSections(root); });
}

bool eMemoryMap::parseMemoryMapSections(wxXmlNode* root)
{
    for (wxXmlNode* memorymap = root ? root->GetChildren() : nullptr; memorymap; memorymap = memorymap->GetNext()) {
        if (memorymap->GetType() != wxXML_ELEMENT_NODE || memorymap->GetName() != L"memorymap")
            continue;
        if (wxXmlNode* lists = firstElement(memorymap, "paramlists"))
            for (wxXmlNode* list = lists->GetChildren(); list; list = list->GetNext())
                if (list->GetType() == wxXML_ELEMENT_NODE && list->GetName() == L"paramlist")
                    parseParamList(list);
        if (!parseStructures(memorymap))
            return false;
        tablesQuota = uint32_t(parseQuotaValue(memorymap, "tablesQuota", 24576, 32768, true));
        userTablesSize =
            uint32_t(parseQuotaValue(memorymap, "userTablesSize", 8192, int32_t(int64_t(tablesQuota) - 1), false));
        variableQuota = uint32_t(parseQuotaValue(memorymap, "variableQuota", 4096, 30720, true));
        namesQuota = uint32_t(parseQuotaValue(memorymap, "namesQuota", 4096, 8192, true));
        parseOrderList(memorymap);
        if (wxXmlNode* texturesNode = firstElement(memorymap, "textures")) {
            parseTextureList(textures, texturesNode, "textures");
            parseTextureList(icons, texturesNode, "icons");
            // The display's texture lookups read these lists' lengths.
            noteControlMeasuresChanged();
        }
    }
    return true;
}

void eMemoryMap::parseParamList(wxXmlNode* node)
{
    eParamList list;
    list.name = attributeOr(node, L"name", L"undefined paramlist name");
    list.exportFlag = uint8_t(parseIntOrDefault(attributeText(node, L"export"), 1));
    list.wide = attributeOr(node, L"type", L"u8") == "u16" ? varTypeU16 : 0;
    const wxString baseName = attributeText(node, L"base");
    const std::string listName = narrow(list.name);
    if (!baseName.empty()) {
        if (const eParamList* base = findParamList(baseName)) {
            for (int32_t i = 0; i < base->itemCount(); i++)
                list.addItem(base->values[i], base->texts[i], base->shortNames[i], -1);
        } else {
            reportWarning("Base paramlist '%s' for '%s' not found.", narrow(baseName).c_str(), listName.c_str());
        }
    }
    for (wxXmlNode* item = node->GetChildren(); item; item = item->GetNext()) {
        if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != L"item")
            continue;
        const wxString name = attributeOr(item, L"name", L"undefined param");
        const wxString shortName = attributeOr(item, L"short", name);
        const int32_t value = parseIntOrDefault(attributeText(item, L"value"), 0);
        // Values are stored in the list's width: one that does not fit would be cut silently.
        const int32_t widest = list.wide ? 0xFFFF : 0xFF;
        if (value > widest || value < -(widest + 1) / 2)
            reportWarning("Paramlist '%s': value '%i' of '%s' does not fit its %i-bit type.", listName.c_str(),
                          int(value), narrow(name).c_str(), list.wide ? 16 : 8);
        for (int32_t i = 0; i < list.itemCount(); i++) {
            if (list.texts[i] == name) {
                reportWarning("Paramlist '%s' has duplicated entry '%s'.", listName.c_str(), narrow(name).c_str());
            } else if (list.values[i] == value) {
                reportWarning("Paramlist '%s' has duplicated value '%i'.", listName.c_str(), int(value));
            }
        }
        list.addItem(value, name, shortName, -1);
    }
    appendParamListCopy(paramLists, list);
}

namespace {
// The whole text a decimal integer (optional sign) within 32 bits.
bool wholeDecimal(const wxString& text, int32_t& value)
{
    size_t i = 0;
    if (text.empty())
        return false;
    const int64_t n = leadingInteger(text, i);
    if (i != text.length() || !(text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9')) ||
        n > INT32_MAX || n < INT32_MIN)
        return false;
    const wxUniChar last = text[text.length() - 1];
    if (last < '0' || last > '9')
        return false;
    value = int32_t(n);
    return true;
}

bool startsWithLetter(const wxString& text) { return !text.empty() && wxIsalpha(text[0]); }

// Without making a string of the prefix for every entry.
bool startsWithText(const wxString& text, const wchar_t* prefix)
{
    const size_t n = std::wcslen(prefix);
    return text.length() >= n && std::wcsncmp(text.wc_str(), prefix, n) == 0;
}
} // namespace

void eMemoryMap::parseEntryAttributes(eMemoryMapEntry& entry, wxXmlNode* node, const eParamList* initMaskList)
{
    // References into the document where the text is kept as it stands: an entry is read
    // hundreds of thousands of times per file.
    static const wxString undefinedId = L"undefined id";
    static const wxString unknownType = L"unknown type";
    static const wxString one = L"1";
    static const wxString six = L"6";
    const wxString* idText = findAttribute(node, L"id");
    const wxString& id = idText ? *idText : undefinedId;
    const wxString* nameText = findAttribute(node, L"name");
    const wxString* divider = &attributeText(node, L"divider");
    const wxString& minText = attributeText(node, L"min");
    const wxString* maxText = &attributeText(node, L"max");
    if (startsWithText(*divider, L"10**")) {
        entry.decimalPlacesVariableName = divider->Mid(4);
        divider = &one;
    }
    if (startsWithLetter(minText))
        entry.minVariableName = minText;
    if (startsWithText(*maxText, L"maxdp ")) {
        entry.maxdpChannelField = maxText->Mid(6).Strip(wxString::leading);
        maxText = &six;
    } else if (startsWithLetter(*maxText)) {
        entry.maxVariableName = *maxText;
    }
    entry.domainVariableName = attributeText(node, L"domain");
    entry.id = id;
    entry.name = nameText ? *nameText : id;
    const wxString* typeText = findAttribute(node, L"type");
    entry.setTypeName(typeText ? *typeText : unknownType);
    const wxString& mask = attributeText(node, L"initMask");
    if (initMaskList && !mask.empty())
        applyInitMask(entry, mask, initMaskList);
    const eVarTypeInfo& limits = varTypeInfo(entry.type == varTypeParamList16 ? varTypeU16 : entry.type);
    int32_t limit = 0;
    entry.min = wholeDecimal(minText, limit) ? limit : limits.minimum;
    entry.max = wholeDecimal(*maxText, limit) ? limit : limits.maximum;
    const wxString& unit = attributeText(node, L"unit");
    entry.unit = unit == L"C" ? wxString::FromUTF8("\xC2\xB0" "C") : unit;
    int multiplier = parseIntOrDefault(attributeText(node, L"multiplier"), 1);
    double dividerValue = parseDoubleOrDefault(*divider, 1.0);
    // Either 0 would make every value infinite.
    if (multiplier == 0) {
        reportWarning("%s: multiplier 0 taken as 1", narrow(id).c_str());
        multiplier = 1;
    }
    if (dividerValue == 0.0 || !std::isfinite(dividerValue)) {
        reportWarning("%s: divider %s taken as 1", narrow(id).c_str(), narrow(*divider).c_str());
        dividerValue = 1.0;
    }
    entry.divider = dividerValue / multiplier;
    entry.alignBits = uint8_t(parseIntOrDefault(attributeText(node, L"alignBits"), 0));
    const wxString& defaultText = attributeText(node, L"default");
    switch (entry.type) {
    case varTypeColor3:
    case varTypeColor4:
        entry.defaultValue = int32_t(parseHexColour(defaultText, 0xFFFFFFFFu, entry.type == varTypeColor3));
        break;
    case varTypeChannel:
        entry.defaultValue = 0;
        entry.defaultText = defaultText;
        break;
    case varTypeStringv:
    case varTypeGradientv:
    case varTypeString8:
    case varTypeString16:
    case varTypeString32:
    case varTypeString64:
    case varTypeName:
        entry.defaultValue = 0;
        break;
    default:
        entry.defaultValue = parseIntOrDefault(defaultText, 0);
        break;
    }
    entry.radix = uint8_t(parseIntOrDefault(attributeText(node, L"radix"), 10));
    entry.color = uint32_t(parseIntOrDefault(attributeText(node, L"color"), 0));
    entry.hidden = parseBoolOrDefault(attributeText(node, L"hidden"), false) ? 1 : 0;
    entry.transient = parseBoolOrDefault(attributeText(node, L"transient"), false) ? 1 : 0;
    entry.readonly = parseBoolOrDefault(attributeText(node, L"readonly"), false) ? 1 : 0;
    entry.base = workingImage.bytes;
}

void eMemoryMap::parseCategory(eMemoryMapEntry& entry, wxXmlNode* node)
{
    entry.id = entry.name = attributeText(node, L"name");
    entry.hidden = parseBoolOrDefault(attributeText(node, L"hidden"), false) ? 1 : 0;
    entry.setTypeName("category");
    entry.transient = 1;
    entry.base = workingImage.bytes;
}

eArray<int32_t> readTableDefaultList(wxXmlNode* node, const wxString& childName, const wxString& tableId)
{
    eArray<int32_t> list;
    wxXmlNode* child = firstElement(node, childName);
    const wxString data = child ? attributeText(child, L"data") : wxString();
    bool faulty = false;
    size_t i = 0;
    while (i < data.length()) {
        while (i < data.length() && wxIsspace(data[i]))
            i++;
        const size_t start = i;
        while (i < data.length() && !wxIsspace(data[i]))
            i++;
        if (i == start)
            break;
        int32_t value = 0;
        if (!wholeDecimal(data.Mid(start, i - start), value)) {
            value = 0;
            faulty = true;
        }
        list.add(value);
    }
    if (faulty)
        reportWarning("Default value of '%s' of table '%s' is incorrect.", narrow(childName).c_str(),
                      narrow(tableId).c_str());
    return list;
}

namespace {
constexpr int32_t maxTableBins = 32;

// The header holds a byte per dimension and the editors 32 bins.
int32_t cutDimension(int32_t n, const char* what, const wxString& tableId)
{
    if (n <= maxTableBins)
        return std::max(n, 0);
    reportWarning("Table '%s': %s %i cut to %i.", narrow(tableId).c_str(), what, int(n), int(maxTableBins));
    return maxTableBins;
}

void cutList(eArray<int32_t>& list, const char* what, const wxString& tableId)
{
    if (list.getCount() <= maxTableBins)
        return;
    cutDimension(list.getCount(), what, tableId);
    eArray<int32_t> kept;
    for (int32_t i = 0; i < maxTableBins; i++)
        kept.add(list[i]);
    list = kept;
}
} // namespace

void eMemoryMap::parseTableAttributes(eMemoryMapTblEntry& table, wxXmlNode* node)
{
    parseEntryAttributes(table, node, nullptr);
    const int32_t width = parseIntOrDefault(attributeText(node, L"width"), 1);
    const int32_t height = parseIntOrDefault(attributeText(node, L"height"), 0);
    table.defaultXBins = readTableDefaultList(node, "x", table.id);
    table.defaultYBins = readTableDefaultList(node, "y", table.id);
    table.defaultCells = readTableDefaultList(node, "v", table.id);
    cutList(table.defaultXBins, "x bins", table.id);
    cutList(table.defaultYBins, "y bins", table.id);
    table.defaultWidth =
        table.defaultXBins.empty() ? cutDimension(width, "width", table.id) : table.defaultXBins.getCount();
    table.defaultHeight =
        table.defaultYBins.empty() ? cutDimension(height, "height", table.id) : table.defaultYBins.getCount();
    table.precision = parseIntOrDefault(attributeText(node, L"precision"), 1);
    table.stepFine = uint8_t(parseIntOrDefault(attributeText(node, L"stepFine"), 1));
    table.step = uint8_t(parseIntOrDefault(attributeText(node, L"step"), 5));
    table.stepCoarse = uint8_t(parseIntOrDefault(attributeText(node, L"stepCoarse"), 10));
    table.xBins = attributeText(node, L"xBins");
    table.yBins = attributeText(node, L"yBins");
    table.desc = attributeText(node, L"desc");
    table.xAxis.desc = attributeText(node, L"xBinsDesc");
    table.yAxis.desc = attributeText(node, L"yBinsDesc");
    table.base = workingImage.tables();
}

namespace {
// The fields a structure element declares, so that its array is allocated once; 0 when its
// arrays could not all be laid out (the parse refuses it then).
int32_t structureFieldCount(wxXmlNode* node)
{
    int64_t single = 0;
    int64_t elements = 0;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& kind = child->GetName();
        if (kind == L"variable" || kind == L"category")
            single++;
        else if (kind == L"array")
            elements += std::max(0, parseIntOrDefault(attributeText(child, L"count"), 10));
    }
    if (elements > int64_t(imageLayout::variablesSize) || single + elements > INT32_MAX)
        return 0;
    return int32_t(single + elements);
}

// The fields of all structures together: a record is large, and a short file can ask for
// arrays of many thousand elements in every structure. Twice the variables area is far more
// than any definition can lay out.
constexpr int64_t maxStructureFieldsTotal = int64_t(imageLayout::variablesSize) * 2;
} // namespace

bool eMemoryMap::parseStructures(wxXmlNode* memorymap)
{
    wxXmlNode* list = firstElement(memorymap, "structures");
    int64_t fieldsTotal = 0;
    for (wxXmlNode* node = list ? list->GetChildren() : nullptr; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != L"struct")
            continue;
        const int32_t declared = structureFieldCount(node);
        fieldsTotal += declared;
        if (fieldsTotal > maxStructureFieldsTotal) {
            reportWarning("Structures declare more than %lld fields together, more than the variables area holds.",
                          (long long)maxStructureFieldsTotal);
            return false;
        }
        eEntryStructure s;
        const wxString name = attributeOr(node, L"name", L"undefined structure");
        s.displayName = name;
        s.displayName.Replace("%", "");
        s.menuLabel = name;
        s.menuLabel.Replace("%", "&");
        s.name = attributeOr(node, L"id", name);
        s.abstract = parseBoolOrDefault(attributeText(node, L"abstract"), false) ? 1 : 0;
        s.exportFlag = uint8_t(parseIntOrDefault(attributeText(node, L"export"), 1));
        const wxString baseId = attributeText(node, L"base");
        if (!baseId.empty()) {
            s.base = findStructureIndex(baseId);
            if (s.base < 0)
                reportWarning("Base struct '%s' not found, while parsing struct '%s'.", narrow(baseId).c_str(),
                              narrow(s.displayName).c_str());
        }
        s.fields.reserve(declared);
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const wxString& kind = child->GetName();
            if (kind == L"variable") {
                parseEntryAttributes(s.fields.append(), child, nullptr);
            } else if (kind == L"array") {
                eMemoryMapEntry f;
                parseEntryAttributes(f, child, nullptr);
                const int count = parseIntOrDefault(attributeText(child, L"count"), 10);
                // A byte per element at the least: more than the variables area can never be laid
                // out, by one array or by the structure's arrays together.
                if (int64_t(s.fields.getCount()) + count > int64_t(imageLayout::variablesSize)) {
                    reportWarning("Array '%s' of struct '%s' has %i elements, more than the variables area holds.",
                                  narrow(attributeText(child, L"id")).c_str(), narrow(s.name).c_str(), count);
                    return false;
                }
                const wxString arrayId = attributeOr(child, L"id", L"undefined name");
                const wxString arrayName = attributeOr(child, L"name", arrayId);
                for (int i = 0; i < count; i++) {
                    eMemoryMapEntry& element = s.fields.append();
                    element = f;
                    // The same decimal texts as "%d", without the formatter's cost per element.
                    element.id = arrayId;
                    element.id += std::to_wstring(i);
                    element.alias = element.id;
                    element.name = arrayName;
                    const wxString number(std::to_wstring(i + 1));
                    if (element.name.Replace("$", number) == 0)
                        element.name += number;
                    element.arrayCount = uint16_t(i == 0 ? count : 0);
                }
            } else if (kind == L"category") {
                parseCategory(s.fields.append(), child);
            } else if (kind == L"control") {
                eControlRule rule;
                parseControlRule(rule, child);
                s.rules.add(std::move(rule));
            }
        }
        // The growth policy leaves up to three times the fields' room; a record is large.
        if (s.fields.getCapacity() > s.fields.getCount())
            s.fields = eArray<eMemoryMapEntry>(s.fields);
        structures.add(std::move(s));
    }
    wxLogStatus("%d structures(s) found", int(structures.getCount()));
    return true;
}

void eMemoryMap::parseOrderList(wxXmlNode* memorymap)
{
    wxXmlNode* order = firstElement(memorymap, "order");
    for (wxXmlNode* child = order ? order->GetChildren() : nullptr; child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == L"item") {
            const wxString id = attributeOr(child, L"id", L"undefined structure");
            if (eEntryStructure* s = findStructure(id))
                structureOrder.add(s);
            else
                reportWarning("order definition: %s not found.", narrow(id).c_str());
        } else if (child->GetName() == L"separator") {
            structureOrder.add(nullptr);
        }
    }
}

void eMemoryMap::parseTextureList(eArray<eTextureEntry>& list, wxXmlNode* texturesNode, const wxString& childName)
{
    wxXmlNode* files = firstElement(texturesNode, childName);
    for (wxXmlNode* file = files ? files->GetChildren() : nullptr; file; file = file->GetNext()) {
        if (file->GetType() != wxXML_ELEMENT_NODE || file->GetName() != L"file")
            continue;
        eTextureEntry entry;
        entry.name = attributeOr(file, L"name", L"undefined name");
        const wxString format = attributeOr(file, L"format", L"undefined format");
        const wxString channel = attributeOr(file, L"channel", L"undefined channel");
        bool known = false;
        for (const eTextureFormat& f : textureFormats)
            if (format == f.text) {
                entry.format = f.code;
                known = true;
            }
        if (!known) {
            reportWarning("Unknown texture format '%s'", narrow(format).c_str());
            entry.format = 2;
        }
        entry.sourceChannel = 1;
        if (!known || format == "L1" || format == "L2" || format == "L4" || format == "L8") {
            if (channel == "L")
                entry.sourceChannel = 0;
            else if (channel != "A")
                reportWarning("Unknown source channel '%s'", narrow(channel).c_str());
        }
        list.add(entry);
    }
}

void eMemoryMap::resolveChannelDefaults()
{
    for (eMemoryMapVarEntry& v : variables)
        v.resolveChannelDefault();
    for (eEntryStructure& s : structures)
        s.resolveChannelDefaults();
}
