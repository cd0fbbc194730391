#pragma once
// The full front end's model of one device's configuration memory: the definitions of the
// loaded configuration version, its quotas and three configuration images (working, device,
// reference). One global instance, g_memoryMap.
#include "application/memorymap/config_image.h"
#include "application/memorymap/entry_structure.h"
#include "application/memorymap/memory_map_entry.h"
#include "application/memorymap/param_list.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A scope's variables are the run [first, end) of the memory map's variables.
struct eMemoryMapScope {
    wxString name;
    int32_t first = 0;
    int32_t end = 0;
};

struct eTextureEntry {
    wxString name;
    uint8_t format = 0;
    int32_t sourceChannel = 0;
};

constexpr int32_t maxSymbolCount = 512;
constexpr int32_t namesHeaderSize = 12;
constexpr int32_t maxSymbolNameLength = 31;

class eMemoryMap {
public:
    eMemoryMap();
    eMemoryMap(const eMemoryMap&) = delete;
    eMemoryMap& operator=(const eMemoryMap&) = delete;

    // Loads a project file and applies it to the working image; true on success.
    bool openProject(const wxString& path, int flag);

    // Appends a copy of the record; its index stays valid, its address does not.
    int32_t addVariable(const eMemoryMapVarEntry& entry);

    const eMemoryMapScope* findScope(const wxString& scopeName) const;
    int32_t findVarIndexInScope(const eMemoryMapScope* scope, const wxString& varId) const;
    int32_t findVarIndex(const wxString& scopeName, const wxString& varId) const;
    eMemoryMapVarEntry* getVarInScope(const eMemoryMapScope* scope, const wxString& varId);
    eMemoryMapVarEntry* getVar(const wxString& scopeName, const wxString& varId);
    eMemoryMapVarEntry* findVarByOffset(int32_t offset);
    // Symbol of the first sized variable at the offset: -1 when none, 0xFFFF when it has none.
    int32_t symbolOfOffset(int32_t offset) const;
    int32_t findStructureIndex(const wxString& structureId) const;
    eEntryStructure* findStructure(const wxString& structureId);
    int32_t findParamListIndex(const wxString& listName) const;
    eParamList* findParamList(const wxString& listName);

    // Names block.
    wxString getSymbolName(int32_t symbolNumber) const;
    std::string getSymbolBytes(int32_t symbolNumber) const;
    void setSymbolName(int32_t symbolNumber, const wxString& text);
    void setSymbolName(int32_t symbolNumber, const char* bytes, size_t length);
    const uint8_t* namesBlock() const { return workingImage.bytes + imageLayout::namesOffset; }
    int32_t namesBlockLength() const { return int32_t(namesUsed); }

    eConfigImage& working() { return workingImage; }
    eConfigImage& device() { return deviceImage; }
    eConfigImage& reference() { return referenceImage; }

    uint32_t tablesQuota = 0x8000;
    uint32_t defaultTablesSize = 0x20000;
    uint32_t userTablesSize = 0;
    uint32_t variableQuota = 0x7800;
    uint32_t variablesUsed = 0;
    uint32_t storedVariableCount = 0;
    uint32_t namesQuota = 0;
    uint32_t namesUsed = 0;
    uint16_t nameOffsets[maxSymbolCount + 1] = {};
    uint16_t symbolCount = 0;
    uint8_t namesChanged = 0;

    eArray<eMemoryMapVarEntry> variables;
    eArray<eMemoryMapScope> scopes;
    eArray<eEntryStructure> structures;
    eArray<eParamList> paramLists;
    // Separators are null.
    eArray<eEntryStructure*> structureOrder;
    // Owned one by one: callers keep the entry addConstantEntry returns.
    std::vector<std::unique_ptr<eMemoryMapEntry>> constants;
    eArray<eMemoryMapVarEntry*> imageOrder;
    eArray<eTextureEntry> textures;
    eArray<eTextureEntry> icons;

    wxString projectPath;
    uint16_t definitionVersion = 0;
    uint16_t layoutCrc = 0xFFFF;

private:
    eConfigImage workingImage;
    eConfigImage deviceImage;
    eConfigImage referenceImage;
};

extern eMemoryMap g_memoryMap;
