// The memory-map section of a configuration version's definition file.
#include "application/memorymap/memory_map.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

namespace {
// Only direct children are searched, and text or comment nodes are passed over. A null node gives
// null, so the result of one lookup can be handed to the next without a check in between.
wxXmlNode* firstElement(wxXmlNode* node, const wxString& name)
{
    for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    return nullptr;
}

// The decimal number at the start (leading white space and a sign allowed), saturated to
// 32 bits; no digits gives 0.
int64_t leadingInteger(const wxString& text, size_t& i)
{
    // On return i stands behind the last digit read, and whatever follows is ignored: "12 34"
    // gives 12.
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        i++;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t n = 0;
    // Clamping after each digit keeps n * 10 within 64 bits however long the digit run is. A
    // negative number therefore stops at -INT32_MAX, one above INT32_MIN.
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; i++)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), INT32_MAX);
    return negative ? -n : n;
}

// For the printf-style warnings. The string must outlive its c_str(), so a caller either keeps it
// in a local or uses it within the same full expression.
std::string narrow(const wxString& text) { return bytesFromString(text); }

struct eTextureFormat {
    const char* text;
    uint8_t code;
};
// Format names of the definition file with the codes stored in eTextureEntry::format. The
// comparison is case-sensitive, so "l8" is unknown. Where texture_formats.h names a format, the
// code here is the same number and must stay so.
constexpr eTextureFormat textureFormats[] = {
    {"1555", 0}, {"L1", 1}, {"L4", 2}, {"L8", 3}, {"332", 4}, {"2222", 5},
    {"4444", 6}, {"565", 7}, {"PAL8", 16}, {"L2", 17},
};
} // namespace

// Reads the value attribute of a child element as a byte count, either plain or with a K for 1024.
// A missing element or empty value returns the default without any check. Both checks below only
// warn: the value goes back as written, neither clamped nor rounded.
int32_t parseQuotaValue(wxXmlNode* memorymap, const wxString& elementName, int32_t defaultValue, int32_t maximum,
                        bool multipleOf256)
{
    wxXmlNode* node = firstElement(memorymap, elementName);
    const wxString text = node ? node->GetAttribute("value", "").Upper() : wxString();
    if (text.empty())
        return defaultValue;
    int64_t value = 0;
    // The text is already upper case, so "k" counts too. Digits after the K are added as bytes:
    // "24K" gives 24 * 1024 = 24576 and "1K512" gives 1024 + 512 = 1536. Text without digits gives
    // 0, not the default.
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
    // The K form can exceed 32 bits, since its first part alone may reach INT32_MAX before the
    // multiplication; hence the 64-bit sum and the clamp before narrowing.
    const int32_t quota = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    const std::string name = narrow(elementName);
    if (quota > maximum)
        reportWarning("project: %s=%i too large (max: %i)", name.c_str(), quota, maximum);
    if (multipleOf256 && (quota & 0xFF) != 0)
        reportWarning("project: %s=%i must be multiple of 256", name.c_str(), quota);
    return quota;
}

// Empties everything a definition file fills, plus the matching parts of the working image. The
// quotas are not touched; they keep their values until a memorymap element is read.
void eMemoryMap::resetDefinitions(uint16_t configurationVersion)
{
    variables.clear();
    tables.clear();
    structures.clear();
    scopes.clear();
    clearParamLists(paramLists);
    // Holds pointers to structures, as imageOrder does to variables, so each must be emptied
    // whenever the array it points to is, or it would keep dangling pointers.
    structureOrder.clear();
    textures.clear();
    icons.clear();
    constants.clear();
    constants.reserve(1000);
    imageOrder.clear();
    definitionVersion = configurationVersion;
    layoutCrc = 0xFFFF;
    projectNameVariable = -1;
    uint8_t* image = workingImage.bytes;
    std::memset(image + imageLayout::variablesOffset, 0, imageLayout::channelRatesOffset);
    std::memset(image + imageLayout::channelRatesOffset, 0, 4 * imageLayout::channelRateCount);
    std::memset(image + imageLayout::groupRatesOffset, 0, 4 * imageLayout::groupRateCount);
    std::memset(image + imageLayout::namesOffset, 0, imageLayout::namesSize);
    // The offsets, the symbol count and the used length describe the names block, so they go back
    // to zero together with its bytes.
    std::memset(nameOffsets, 0, sizeof nameOffsets);
    symbolCount = 0;
    namesUsed = 0;
}

// The old definitions are dropped before the file is opened, so a failed load leaves the map empty
// but already marked with the new version. True means that the document loaded; warnings about its
// content do not change the result.
bool eMemoryMap::parseXMLFile(const wxString& fileName, uint16_t configurationVersion)
{
    wxLogStatus("Start parsing memory map");
    resetDefinitions(configurationVersion);
    wxXmlDocument doc;
    bool loaded = false;
    {
        // wxLogNull silences wxWidgets logging for as long as it lives. The block ends before the
        // status message below, which would otherwise be swallowed too.
        wxLogNull quiet;  // the toolkit's own parse errors would open a box
        loaded = wxFileExists(fileName) && doc.Load(fileName, "UTF-8") && doc.GetRoot();
    }
    if (!loaded) {
        wxLogStatus("XML file %s not found! eMemoryMap::parseXMLFile aborted", fileName);
        return false;
    }
    // With several memorymap elements the lists add up, while each later element overwrites the
    // quotas.
    for (wxXmlNode* memorymap = doc.GetRoot()->GetChildren(); memorymap; memorymap = memorymap->GetNext()) {
        if (memorymap->GetType() != wxXML_ELEMENT_NODE || memorymap->GetName() != "memorymap")
            continue;
        if (wxXmlNode* lists = firstElement(memorymap, "paramlists"))
            for (wxXmlNode* list = lists->GetChildren(); list; list = list->GetNext())
                if (list->GetType() == wxXML_ELEMENT_NODE && list->GetName() == "paramlist")
                    parseParamList(list);
        // Structures (their reader with the entry attributes and control rules): not built yet.
        tablesQuota = uint32_t(parseQuotaValue(memorymap, "tablesQuota", 24576, 32768, true));
        // The limit is one byte below tablesQuota, so that quota must be read first: 24576 allows
        // up to 24575. The 64-bit subtraction turns a quota of 0 into -1 instead of wrapping
        // round.
        userTablesSize =
            uint32_t(parseQuotaValue(memorymap, "userTablesSize", 8192, int32_t(int64_t(tablesQuota) - 1), false));
        variableQuota = uint32_t(parseQuotaValue(memorymap, "variableQuota", 4096, 30720, true));
        namesQuota = uint32_t(parseQuotaValue(memorymap, "namesQuota", 4096, 8192, true));
        parseOrderList(memorymap);
        if (wxXmlNode* texturesNode = firstElement(memorymap, "textures")) {
            parseTextureList(textures, texturesNode, "textures");
            parseTextureList(icons, texturesNode, "icons");
        }
    }
    return true;
}

// Builds the list in a local, with the items of the base list first and its own after them, then
// appends a copy to paramLists. The base is looked up among the lists already stored, so it must
// come earlier in the file; if it is not found, the list is still built from its own items.
void eMemoryMap::parseParamList(wxXmlNode* node)
{
    eParamList list;
    list.name = node->GetAttribute("name", "undefined paramlist name");
    list.exportFlag = uint8_t(parseIntOrDefault(node->GetAttribute("export", ""), 1));
    list.wide = node->GetAttribute("type", "u8") == "u16" ? varTypeU16 : 0;
    const wxString baseName = node->GetAttribute("base", "");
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
        if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != "item")
            continue;
        const wxString name = item->GetAttribute("name", "undefined param");
        const wxString shortName = item->GetAttribute("short", name);
        const int32_t value = parseIntOrDefault(item->GetAttribute("value", ""), 0);
        // The check covers inherited items as well. Duplicates are only reported and the item is
        // added regardless. An earlier item with both the same name and the same value gives just
        // the name warning.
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

// Needs the structures in place, since it keeps the pointers findStructure returns. Unknown ids
// are reported and leave no gap in the order. A separator is stored as null, so code walking
// structureOrder must test each element.
void eMemoryMap::parseOrderList(wxXmlNode* memorymap)
{
    wxXmlNode* order = firstElement(memorymap, "order");
    for (wxXmlNode* child = order ? order->GetChildren() : nullptr; child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "item") {
            const wxString id = child->GetAttribute("id", "undefined structure");
            if (eEntryStructure* s = findStructure(id))
                structureOrder.add(s);
            else
                reportWarning("order definition: %s not found.", narrow(id).c_str());
        } else if (child->GetName() == "separator") {
            structureOrder.add(nullptr);
        }
    }
}

// Appends one entry for each file element below the named child; a missing child adds nothing.
void eMemoryMap::parseTextureList(eArray<eTextureEntry>& list, wxXmlNode* texturesNode, const wxString& childName)
{
    wxXmlNode* files = firstElement(texturesNode, childName);
    for (wxXmlNode* file = files ? files->GetChildren() : nullptr; file; file = file->GetNext()) {
        if (file->GetType() != wxXML_ELEMENT_NODE || file->GetName() != "file")
            continue;
        eTextureEntry entry;
        entry.name = file->GetAttribute("name", "undefined name");
        const wxString format = file->GetAttribute("format", "undefined format");
        const wxString channel = file->GetAttribute("channel", "undefined channel");
        bool known = false;
        for (const eTextureFormat& f : textureFormats)
            if (format == f.text) {
                entry.format = f.code;
                known = true;
            }
        if (!known) {
            reportWarning("Unknown texture format '%s'", narrow(format).c_str());
            // An unknown format is kept as code 2, the code of L4, so the entry is not lost and
            // later entries keep their positions.
            entry.format = 2;
        }
        entry.sourceChannel = 1;
        // Only the L formats and the unknown-format fallback look at the channel attribute: "L"
        // selects 0, "A" selects 1, and anything else is reported and stays 1. So "L8" with "L"
        // gives format 3 and channel 0, while "565" with "L" gives format 7 and channel 1.
        if (!known || format == "L1" || format == "L2" || format == "L4" || format == "L8") {
            if (channel == "L")
                entry.sourceChannel = 0;
            else if (channel != "A")
                reportWarning("Unknown source channel '%s'", narrow(channel).c_str());
        }
        list.add(entry);
    }
}

// A default may be given as a channel name, so this is a pass of its own, to be run once those
// names can be looked up. The loops go by reference because the entries are changed in place.
void eMemoryMap::resolveChannelDefaults()
{
    for (eMemoryMapVarEntry& v : variables)
        v.resolveChannelDefault();
    for (eEntryStructure& s : structures)
        s.resolveChannelDefaults();
}
