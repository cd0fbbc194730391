#include "model/memorymap/memory_map.h"
#include "core/device_record.h"

#include "core/launch_browser.h"
#include "foundation/process_exit.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

eMemoryMap g_memoryMap;

using namespace imageLayout;

eMemoryMap::eMemoryMap()
{
    for (eConfigImage* image : {&workingImage, &deviceImage, &referenceImage}) {
        image->guard = 0xE3E3E3E3u;
        image->conversionPending = 0;
    }
    // The program's own map gives device records without an image its reference.
    if (this == &g_memoryMap)
        setDefaultConfigImage(reinterpret_cast<const uint8_t*>(&referenceImage), sizeof referenceImage);
}

eMemoryMap::~eMemoryMap()
{
    if (this == &g_memoryMap)
        setDefaultConfigImage(nullptr, 0);
}

int32_t eMemoryMap::addVariable(const eMemoryMapVarEntry& entry)
{
    variables.add(entry);
    return variables.getCount() - 1;
}

int32_t eMemoryMap::addTable(const eMemoryMapTblEntry& entry)
{
    tables.add(entry);
    return tables.getCount() - 1;
}

const eMemoryMapScope* eMemoryMap::findScope(const wxString& scopeName) const
{
    for (const eMemoryMapScope& s : scopes)
        if (s.name == scopeName)
            return &s;
    return nullptr;
}

int32_t eMemoryMap::findVarIndexInScope(const eMemoryMapScope* scope, const wxString& varId) const
{
    if (!scope)
        return -1;
    const int32_t end = std::min(scope->end, variables.getCount());
    for (int32_t i = std::max(scope->first, 0); i < end; i++)
        if (variables[i].id == varId)
            return i;
    return -1;
}

int32_t eMemoryMap::findVarIndex(const wxString& scopeName, const wxString& varId) const
{
    return findVarIndexInScope(findScope(scopeName), varId);
}

eMemoryMapVarEntry* eMemoryMap::getVarInScope(const eMemoryMapScope* scope, const wxString& varId)
{
    const int32_t i = findVarIndexInScope(scope, varId);
    return i < 0 ? nullptr : &variables[i];
}

eMemoryMapVarEntry* eMemoryMap::getVar(const wxString& scopeName, const wxString& varId)
{
    return getVarInScope(findScope(scopeName), varId);
}

// A heading shares its offset with what follows it, and so may the next scope's first
// element: only entries that occupy bytes count.
eMemoryMapVarEntry* eMemoryMap::findVarByOffset(int32_t offset)
{
    for (eMemoryMapVarEntry& v : variables)
        if (v.offset == offset && v.getSize() > 0)
            return &v;
    return nullptr;
}

int32_t eMemoryMap::symbolOfOffset(int32_t offset) const
{
    for (const eMemoryMapVarEntry& v : variables)
        if (v.offset == offset && v.getSize() > 0)
            return v.symbol;
    return -1;
}

namespace {
// Index of the first record whose key field equals the text, -1 when none.
template <typename T>
int32_t indexByKey(const eArray<T>& records, wxString T::*key, const wxString& text)
{
    for (int32_t i = 0; i < records.getCount(); i++)
        if (records[i].*key == text)
            return i;
    return -1;
}

template <typename T>
T* recordAt(eArray<T>& records, int32_t index)
{
    return index < 0 ? nullptr : &records[index];
}
} // namespace

int32_t eMemoryMap::findTableIndex(const wxString& tableId) const
{
    return indexByKey<eMemoryMapTblEntry>(tables, &eMemoryMapTblEntry::id, tableId);
}

eMemoryMapTblEntry* eMemoryMap::findTable(const wxString& tableId)
{
    return recordAt(tables, findTableIndex(tableId));
}

int32_t eMemoryMap::findStructureIndex(const wxString& structureId) const
{
    return indexByKey(structures, &eEntryStructure::name, structureId);
}

eEntryStructure* eMemoryMap::findStructure(const wxString& structureId)
{
    return recordAt(structures, findStructureIndex(structureId));
}

int32_t eMemoryMap::findParamListIndex(const wxString& listName) const
{
    return indexByKey(paramLists, &eParamList::name, listName);
}

eParamList* eMemoryMap::findParamList(const wxString& listName)
{
    return recordAt(paramLists, findParamListIndex(listName));
}

std::string eMemoryMap::getSymbolBytes(int32_t symbolNumber) const
{
    if (symbolNumber < 0 || symbolNumber >= std::min<int32_t>(symbolCount, maxSymbolCount))
        return std::string();
    const uint32_t pos = nameOffsets[symbolNumber];
    const uint32_t next = nameOffsets[symbolNumber + 1];
    if (next <= pos || next > namesSize)
        return std::string();
    const uint8_t* block = namesBlock();
    const uint32_t length = std::min<uint32_t>(block[pos], next - pos - 1);
    return std::string(reinterpret_cast<const char*>(block + pos + 1), length);
}

wxString eMemoryMap::getSymbolName(int32_t symbolNumber) const
{
    const std::string bytes = getSymbolBytes(symbolNumber);
    return stringFromBytes(bytes.data(), bytes.size());
}

void eMemoryMap::setSymbolName(int32_t symbolNumber, const wxString& text)
{
    const std::string bytes = bytesFromString(text);
    setSymbolName(symbolNumber, bytes.data(), bytes.size());
}

void eMemoryMap::setSymbolName(int32_t symbolNumber, const char* bytes, size_t length)
{
    const int32_t count = std::min<int32_t>(symbolCount, maxSymbolCount);
    if (symbolNumber < 0 || symbolNumber >= count)
        return;
    const uint32_t len = uint32_t(std::min<size_t>(bytes ? length : 0, maxSymbolNameLength));
    const uint32_t pos = nameOffsets[symbolNumber];
    const uint32_t next = nameOffsets[symbolNumber + 1];
    if (next < pos || namesUsed > namesSize || next > namesUsed)
        return;
    const int64_t delta = int64_t(len + 1) - int64_t(next - pos);
    // A caller that skipped the quota check must not push the block past its area.
    if (int64_t(namesUsed) + delta > int64_t(namesSize))
        return;
    uint8_t* block = workingImage.bytes + namesOffset;
    if (delta != 0) {
        std::memmove(block + pos + 1 + len, block + next, namesUsed - next);
        for (int32_t i = symbolNumber + 1; i <= count; i++)
            nameOffsets[i] = uint16_t(int64_t(nameOffsets[i]) + delta);
        namesUsed = uint32_t(int64_t(namesUsed) + delta);
    }
    block[pos] = uint8_t(len);
    if (len)
        std::memcpy(block + pos + 1, bytes, len);
    block[2] = uint8_t(namesUsed >> 8);
    block[3] = uint8_t(namesUsed);
    namesChanged = 1;
}

int32_t eMemoryMap::countUsedElements(int32_t firstIndex) const
{
    if (firstIndex < 0 || firstIndex >= variables.getCount())
        return 0;
    const int32_t count = std::min<int32_t>(variables[firstIndex].arrayCount, variables.getCount() - firstIndex);
    for (int32_t i = count - 1; i >= 0; i--)
        if (!variables[firstIndex + i].isDefault())
            return i + 1;
    return 0;
}

void eMemoryMap::getTypeRange(int32_t type, int32_t& minimum, int32_t& maximum)
{
    const eVarTypeInfo& info = varTypeInfo(type);
    minimum = info.minimum;
    maximum = info.maximum;
}

eMemoryMapVarEntry& eMemoryMap::getVarChecked(const wxString& scopeName, const wxString& varId)
{
    const eMemoryMapScope* scope = findScope(scopeName);
    if (!scope)
        showFatalError(wxString::Format("getVarChecked(): scope '%s' not found for variable '%s'.", scopeName, varId));
    return getVarChecked(scope, varId);
}

eMemoryMapVarEntry& eMemoryMap::getVarChecked(const eMemoryMapScope* scope, const wxString& varId)
{
    if (!scope)
        showFatalError(wxString::Format("getVarChecked(): scope '%s' not found for variable '%s'.", "", varId));
    eMemoryMapVarEntry* entry = getVarInScope(scope, varId);
    if (!entry)
        showFatalError(
            wxString::Format("getVarChecked(): variable '%s' not found in scope '%s'.", varId, scope->name));
    return *entry;
}

wxXmlNode* eMemoryMap::findProgramNode(wxXmlNode* node, const wxString& programId)
{
    for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "program" &&
            child->GetAttribute("id", "") == programId)
            return child;
    return nullptr;
}

namespace {
uint16_t packRates(const uint8_t* entry)
{
    return uint16_t((entry[0] & 0xF) | ((entry[1] & 0xF) << 4) | ((entry[2] & 0xF) << 8) | ((entry[3] & 0xF) << 12));
}

eStatusPaneSink& statusPaneSink()
{
    static eStatusPaneSink sink;
    return sink;
}

std::function<void()>& titleRefresh()
{
    static std::function<void()> refresh;
    return refresh;
}
} // namespace

void installStatusPaneSink(eStatusPaneSink sink) { statusPaneSink() = std::move(sink); }
void installTitleRefresh(std::function<void()> refresh) { titleRefresh() = std::move(refresh); }

uint16_t eMemoryMap::getChannelFrequency(uint16_t channel) const
{
    if (channel >= channelRateCount)
        return 0x7777;
    return packRates(workingImage.channelRate(channel));
}

uint16_t eMemoryMap::getGroupFrequency(uint16_t group) const
{
    if (group >= groupRateCount)
        return 0x7777;
    return packRates(workingImage.groupRate(group));
}

void eMemoryMap::setChannelFrequency(uint16_t channel, uint16_t value)
{
    if (channel >= channelRateCount)
        return;
    uint8_t* entry = workingImage.channelRate(channel);
    for (int k = 0; k < 4; k++)
        entry[k] = uint8_t((value >> (4 * k)) & 7);
}

void eMemoryMap::fillChannelFrequency(uint16_t channel, uint8_t code)
{
    if (channel < channelRateCount)
        std::memset(workingImage.channelRate(channel), code, 4);
}

void eMemoryMap::fillGroupFrequency(uint16_t group, uint8_t code)
{
    if (group < groupRateCount)
        std::memset(workingImage.groupRate(group), code, 4);
}

bool eMemoryMap::isChannelLogged(uint16_t channel) const
{
    if (channel >= channelRateCount)
        return false;
    const uint8_t* entry = workingImage.channelRate(channel);
    return !(entry[0] == notLogged && entry[1] == notLogged && entry[2] == notLogged && entry[3] == notLogged);
}

int32_t eMemoryMap::freeTableBytes() const
{
    return int32_t(int64_t(defaultTablesSize) + userTablesSize - workingImage.tablesSize());
}

namespace {
constexpr uint32_t paneRed = 0x0000FF;
constexpr uint32_t paneOrange = 0x0080FF;
constexpr uint32_t paneBlack = 0x000000;

void showFreeBytes(int pane, int64_t freeBytes, uint32_t colour)
{
    if (!statusPaneSink())
        return;
    eStatusPaneText text;
    text.text = wxString::Format("%i B", int(freeBytes));
    text.textColour = colour;
    statusPaneSink()(pane, text);
}
} // namespace

void eMemoryMap::showFreeTableBytes() const
{
    const int32_t free = freeTableBytes();
    const uint32_t colour = free < 0 ? paneRed : (free < 512 && userTablesSize != 0) ? paneOrange : paneBlack;
    showFreeBytes(freeTableBytesPane, free, colour);
}

void eMemoryMap::showFreeNameBytes() const
{
    const int64_t free = int64_t(namesQuota) - int64_t(namesUsed);
    const uint32_t colour = free < 0 ? paneRed : free < 65 ? paneOrange : paneBlack;
    showFreeBytes(freeNameBytesPane, free, colour);
}

wxString eMemoryMap::getProjectName() const
{
    if (projectNameVariable < 0 || projectNameVariable >= variables.getCount())
        return wxString();
    return variables[projectNameVariable].getValueString();
}

void eMemoryMap::setProjectName(const wxString& text)
{
    if (projectNameVariable < 0 || projectNameVariable >= variables.getCount())
        return;
    variables[projectNameVariable].setString(text);
}

void eMemoryMap::resolveProjectNameVariable() { projectNameVariable = findVarIndex("general", "projectName"); }

void eMemoryMap::setProjectPath(const wxString& path)
{
    projectPath = path;
    if (titleRefresh())
        titleRefresh()();
}

void eMemoryMap::writeVersionNode(wxXmlNode* node) const
{
    node->AddAttribute("version", wxString::Format("0.%03d", int(definitionVersion)));
    node->AddAttribute("minimumClientVersion", wxString::Format("0.%03d", minimumClientVersion));
    node->AddAttribute("clientVersion", wxString::Format("0.%03d.%d", clientVersion, clientVersionMinor));
}

eMemoryMapEntry* eMemoryMap::addConstantEntry(const wxString& entryName, int32_t value)
{
    auto entry = std::make_unique<eMemoryMapEntry>();
    entry->id = entryName;
    entry->alias = entryName;
    entry->name = entryName;
    entry->type = varTypeConstant;
    entry->typeName = entryName;
    entry->defaultValue = value;
    constants.push_back(std::move(entry));
    return constants.back().get();
}

void eMemoryMap::applyInitMask(eMemoryMapEntry& entry, const wxString& maskText, const eParamList* list)
{
    if (!list || maskText.empty())
        return;
    uint32_t mask = 0;
    for (wxString token : wxSplit(maskText, '|', 0)) {
        // "a | b" names a and b.
        token.Trim(true).Trim(false);
        const int32_t i = list->indexOfText(token);
        if (i < 0) {
            reportWarning("initMask '%s' not found for variable '%s'.", bytesFromString(token).c_str(),
                          bytesFromString(entry.id).c_str());
            continue;
        }
        // A negative value would set every bit of the mask.
        if (list->values[i] < 0) {
            reportWarning("initMask '%s' of variable '%s' has the value %i, which is no mask.",
                          bytesFromString(token).c_str(), bytesFromString(entry.id).c_str(), int(list->values[i]));
            continue;
        }
        mask |= uint32_t(list->values[i]);
    }
    entry.initMask = mask;
}

void eMemoryMap::fatalConfigurationError(const wxString& text)
{
    setPromptsEnabledFlag(false);
    messageBoxLaunchBrowser(text, wxICON_ERROR, "Quit");
    exitProcess(-1);
}

void eMemoryMap::resetNames()
{
    uint8_t* block = workingImage.names();
    std::memset(block, 0, namesSize);
    const uint32_t count = std::min<uint32_t>(symbolCount, maxSymbolCount);
    namesUsed = namesHeaderSize + count;
    const uint8_t header[namesHeaderSize] = {0xE9, 0x02, uint8_t(namesUsed >> 8), uint8_t(namesUsed), 0x00, 0x19,
                                             0x01, 0xD6, 0x00, 0x00, uint8_t(count >> 8), uint8_t(count)};
    std::memcpy(block, header, sizeof header);
    for (uint32_t i = 0; i <= count; i++)
        nameOffsets[i] = uint16_t(namesHeaderSize + i);
    namesChanged = 0;
}

void eMemoryMap::rebuildNameOffsets()
{
    const uint8_t* block = workingImage.names();
    const uint32_t count = std::min<uint32_t>(symbolCount, maxSymbolCount);
    uint32_t pos = namesHeaderSize;
    for (uint32_t i = 0; i < count; i++) {
        nameOffsets[i] = uint16_t(pos);
        // A length that runs past the block (a corrupt image) ends the walk: the rest are empty.
        if (pos >= namesSize || uint64_t(pos) + 1 + block[pos] > namesSize) {
            for (uint32_t k = i; k <= count; k++)
                nameOffsets[k] = uint16_t(pos);
            namesUsed = pos;
            namesChanged = 0;
            showFreeNameBytes();
            return;
        }
        pos += 1u + block[pos];
    }
    nameOffsets[count] = uint16_t(pos);
    namesUsed = pos;
    namesChanged = 0;
    showFreeNameBytes();
}

bool eMemoryMap::checkNameBufferSpace(int32_t oldLength, int32_t newLength) const
{
    const uint16_t needed = uint16_t(int64_t(namesUsed) + newLength - oldLength);
    if (namesQuota >= needed)
        return true;
    showMessageBox(wxString::Format("Name buffer overflow by %i characters.", int(needed - namesQuota)),
                   wxOK | wxICON_ERROR);
    return false;
}

bool eMemoryMap::takeNamesChanged()
{
    const bool changed = namesChanged != 0;
    namesChanged = 0;
    return changed;
}
