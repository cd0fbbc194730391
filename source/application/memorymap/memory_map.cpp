/*
 * Looks up scopes, variables, structures and parameter lists of the loaded definition by name or
 * offset, and reads and edits symbol names. Lookups scan from the start and give the first match,
 * or -1 or null when there is none. Symbol names lie packed in one block, each as a length byte
 * followed by its text, and nameOffsets tells where each begins. setSymbolName has to keep the
 * block, the offsets and namesUsed in step.
 */
#include "application/memorymap/memory_map.h"

#include "foundation/string_functions.h"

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
}

// Projects: not built yet.
bool eMemoryMap::openProject(const wxString&, int) { return false; }

int32_t eMemoryMap::addVariable(const eMemoryMapVarEntry& entry)
{
    variables.add(entry);
    return variables.getCount() - 1;
}

const eMemoryMapScope* eMemoryMap::findScope(const wxString& scopeName) const
{
    for (const eMemoryMapScope& s : scopes)
        if (s.name == scopeName)
            return &s;
    return nullptr;
}

// The scope runs from first up to but not including end, clipped to the list. A null scope gives
// -1, which lets findScope's result be passed in unchecked.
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
    // Zero-size entries are skipped for the same reason as in findVarByOffset.
    for (const eMemoryMapVarEntry& v : variables)
        if (v.offset == offset && v.getSize() > 0)
            return v.symbol;
    return -1;
}

int32_t eMemoryMap::findStructureIndex(const wxString& structureId) const
{
    for (int32_t i = 0; i < structures.getCount(); i++)
        if (structures[i].name == structureId)
            return i;
    return -1;
}

eEntryStructure* eMemoryMap::findStructure(const wxString& structureId)
{
    const int32_t i = findStructureIndex(structureId);
    return i < 0 ? nullptr : &structures[i];
}

int32_t eMemoryMap::findParamListIndex(const wxString& listName) const
{
    for (int32_t i = 0; i < paramLists.getCount(); i++)
        if (paramLists[i].name == listName)
            return i;
    return -1;
}

eParamList* eMemoryMap::findParamList(const wxString& listName)
{
    const int32_t i = findParamListIndex(listName);
    return i < 0 ? nullptr : &paramLists[i];
}

std::string eMemoryMap::getSymbolBytes(int32_t symbolNumber) const
{
    if (symbolNumber < 0 || symbolNumber >= symbolCount)
        return std::string();
    const uint32_t pos = nameOffsets[symbolNumber];
    // There is one offset more than there are symbols; the extra one marks the end of the last
    // name.
    const uint32_t next = nameOffsets[symbolNumber + 1];
    if (next <= pos || next > namesSize)
        return std::string();
    const uint8_t* block = namesBlock();
    // The length byte is capped by the room up to the next name: with pos 10 and next 14, at most
    // 3 bytes are returned.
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

// Replaces one name in place and shifts those behind it. An invalid number, inconsistent offsets
// or a lack of room leave everything unchanged. A null pointer stores an empty name, and a name
// longer than maxSymbolNameLength is cut.
void eMemoryMap::setSymbolName(int32_t symbolNumber, const char* bytes, size_t length)
{
    if (symbolNumber < 0 || symbolNumber >= symbolCount)
        return;
    const uint32_t len = uint32_t(std::min<size_t>(bytes ? length : 0, maxSymbolNameLength));
    const uint32_t pos = nameOffsets[symbolNumber];
    const uint32_t next = nameOffsets[symbolNumber + 1];
    if (next < pos || namesUsed > namesSize || next > namesUsed)
        return;
    // Changing "abc" at 10 to "speed" needs 6 bytes instead of 4, so delta is 2 and the tail moves
    // from 14 to 16.
    const int64_t delta = int64_t(len + 1) - int64_t(next - pos);
    // A caller that skipped the quota check must not push the block past its area.
    if (int64_t(namesUsed) + delta > int64_t(namesSize))
        return;
    uint8_t* block = workingImage.bytes + namesOffset;
    if (delta != 0) {
        // The tail must move before the new text is written, as a longer name would overwrite the
        // next one, and before namesUsed changes, since its old value gives the tail's length.
        std::memmove(block + pos + 1 + len, block + next, namesUsed - next);
        // The loop includes index symbolCount, the end mark of the last name.
        for (int32_t i = symbolNumber + 1; i <= symbolCount; i++)
            nameOffsets[i] = uint16_t(int64_t(nameOffsets[i]) + delta);
        namesUsed = uint32_t(int64_t(namesUsed) + delta);
    }
    block[pos] = uint8_t(len);
    if (len)
        std::memcpy(block + pos + 1, bytes, len);
    // The used size is stored high byte first: 0x1234 becomes 0x12, 0x34.
    block[2] = uint8_t(namesUsed >> 8);
    block[3] = uint8_t(namesUsed);
    namesChanged = 1;
}
