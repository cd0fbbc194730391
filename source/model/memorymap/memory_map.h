#pragma once
// The full front end's model of one device's configuration memory: the definitions of the
// loaded configuration version, its quotas and three configuration images (working, device,
// reference). One global instance, g_memoryMap.
#include "model/memorymap/config_image.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/param_list.h"
#include "model/memorymap/table_entry.h"
#include "model/memorymap/undo_manager.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxXmlNode;
class wxInputStream;
class wxOutputStream;
class eMigrationReport;
class eProjectXmlDocument;
class ePacketBuffer;
class eTransport;
class eCommunication;

// Sends a full packet and clears it; false when the send failed.
using ePacketSender = std::function<bool(ePacketBuffer& packet)>;
constexpr int32_t noTableToResize = 1023;
// Largest variables run of one write item in a whole upload.
constexpr int32_t wholeUploadPieceSize = 9984;
class eOutputSettingsAccess;

// The main frame's status panes: the frame installs this while it exists.
struct eStatusPaneText {
    wxString text;
    uint32_t textColour = 0;        // RGB integer, red in the low byte
    uint32_t background = 0xD0D0D0;
};
using eStatusPaneSink = std::function<void(int pane, const eStatusPaneText& text)>;
void installStatusPaneSink(eStatusPaneSink sink);
// The main frame's title refresh after a project path change.
void installTitleRefresh(std::function<void()> refresh);

constexpr int freeTableBytesPane = 17;
constexpr int freeNameBytesPane = 18;
constexpr int minimumClientVersion = 50;
constexpr int clientVersion = 84;
constexpr int clientVersionMinor = 5;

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
    ~eMemoryMap();
    eMemoryMap(const eMemoryMap&) = delete;
    eMemoryMap& operator=(const eMemoryMap&) = delete;

    // Project files and documents; defined in the project files library beside the project
    // document, the cipher streams and the migration steps they use.
    // Loads a project file and applies it to the working image; true on success.
    bool openProject(const wxString& path, bool quiet);
    // Fills the document from the file ("EE", "PK" or bare XML); the image is not touched.
    bool loadProjectFile(eProjectXmlDocument& document, const wxString& path);
    // kind: the first two bytes, little-endian (0x4B50 for "PK"); anything else is bare XML.
    bool readProjectArchive(eProjectXmlDocument& document, wxInputStream& stream, uint16_t kind);
    // Through a temporary file renamed over the target; the name is taken only after success.
    bool saveProjectFile(const wxString& path, bool keepName);
    bool writeProjectArchive(wxOutputStream& stream);
    bool writeEncipheredProject(wxOutputStream& stream);
    bool writeProjectXML(wxOutputStream& stream);
    // The document's parts into the working image.
    void loadProjectVariables(wxXmlNode* variablesNode, eMigrationReport* report, bool elementKinds);
    void loadProjectTables(wxXmlNode* tablesNode, eMigrationReport* report);
    // The number of surplus items the array had no room for.
    int32_t loadArrayItems(int32_t firstIndex, wxXmlNode* arrayNode, uint8_t* imageBase, eMigrationReport* report);
    void loadLoggedChannels(wxXmlNode* node, eMigrationReport* report);
    void loadLoggedGroups(wxXmlNode* node, eMigrationReport* report);
    bool applyProjectDocument(eProjectXmlDocument& document, bool quiet);
    void upgradeProjectDocument(wxXmlNode* variablesNode, wxXmlNode* tablesNode, wxXmlNode* loggedChannelsNode,
                                uint16_t projectVersion, uint16_t tablesVersion);
    void downgradeProjectDocument(wxXmlNode* variablesNode, uint16_t projectVersion);
    void applyProjectPassword();
    wxString takeConversionReport();
    // Everything of a firmware configuration version; every failure ends the program.
    void loadFirmwareDefinitions(const eArray<wxString>& searchFolders, uint16_t version);
    void loadDefaultProject(const wxString& path);
    void saveImageParts(const eConfigImage& image, const wxString& pathPrefix);
    void loadImageParts(eConfigImage& image, const wxString& pathPrefix);
    // An AS-variant project's outputs adapted to the standard device; the text lists each
    // change, "" when nothing changed.
    wxString createConversionReport();
    static wxString createConversionReport(eOutputSettingsAccess& outputs);

    // Appends a copy of the record; its index stays valid, its address does not.
    int32_t addVariable(const eMemoryMapVarEntry& entry);
    int32_t addTable(const eMemoryMapTblEntry& entry);

    const eMemoryMapScope* findScope(const wxString& scopeName) const;
    int32_t findVarIndexInScope(const eMemoryMapScope* scope, const wxString& varId) const;
    int32_t findVarIndex(const wxString& scopeName, const wxString& varId) const;
    eMemoryMapVarEntry* getVarInScope(const eMemoryMapScope* scope, const wxString& varId);
    eMemoryMapVarEntry* getVar(const wxString& scopeName, const wxString& varId);
    eMemoryMapVarEntry* findVarByOffset(int32_t offset);
    // Symbol of the first sized variable at the offset: -1 when none, 0xFFFF when it has none.
    int32_t symbolOfOffset(int32_t offset) const;
    int32_t findTableIndex(const wxString& tableId) const;
    eMemoryMapTblEntry* findTable(const wxString& tableId);
    int32_t findStructureIndex(const wxString& structureId) const;
    eEntryStructure* findStructure(const wxString& structureId);
    int32_t findParamListIndex(const wxString& listName) const;
    eParamList* findParamList(const wxString& listName);

    // Number of elements up to the last one that differs from its default (0: all default).
    int32_t countUsedElements(int32_t firstIndex) const;
    int32_t getUsedArrayLength(int32_t firstIndex) const { return countUsedElements(firstIndex); }
    // Raw range of a type code: the type table's default limits.
    static void getTypeRange(int32_t type, int32_t& minimum, int32_t& maximum);
    // A missing scope or variable ends the program (a definition the program cannot run with).
    eMemoryMapVarEntry& getVarChecked(const wxString& scopeName, const wxString& varId);
    eMemoryMapVarEntry& getVarChecked(const eMemoryMapScope* scope, const wxString& varId);
    static wxXmlNode* findProgramNode(wxXmlNode* node, const wxString& programId);

    // Log rates of the working image: four codes per entry packed as nibbles, byte 0 lowest.
    uint16_t getChannelFrequency(uint16_t channel) const;
    uint16_t getGroupFrequency(uint16_t group) const;
    void setChannelFrequency(uint16_t channel, uint16_t value);
    void fillChannelFrequency(uint16_t channel, uint8_t code);
    void fillGroupFrequency(uint16_t group, uint8_t code);
    bool isChannelLogged(uint16_t channel) const;
    void clearLogFrequencies() { workingImage.clearLogFrequencies(); }

    // Free bytes of the tables area (may be negative) and of the names block, shown in the
    // main frame's status panes.
    int32_t freeTableBytes() const;
    void showFreeTableBytes() const;
    void showFreeNameBytes() const;

    wxString getProjectName() const;
    void setProjectName(const wxString& text);
    void resolveProjectNameVariable();
    void setProjectPath(const wxString& path);
    void clearProjectPath() { setProjectPath(wxString()); }
    // "version", "minimumClientVersion", "clientVersion", in this order.
    void writeVersionNode(wxXmlNode* node) const;
    // A constant entry (type 18) holding the value; its address stays valid.
    eMemoryMapEntry* addConstantEntry(const wxString& entryName, int32_t value);
    // OR of the list's values named in the "|"-separated text, as the entry's initMask.
    void applyInitMask(eMemoryMapEntry& entry, const wxString& maskText, const eParamList* list);
    // Shows the text with "Launch browser" and "Quit", then ends the program (status -1).
    [[noreturn]] void fatalConfigurationError(const wxString& text);

    // The memory-map section of a definition file, from an empty model; false when the
    // file cannot be loaded (the model stays reset).
    bool parseXMLFile(const wxString& fileName, uint16_t configurationVersion);
    // Every "memorymap" child of the root, in document order; false when the definition is refused.
    bool parseMemoryMapSections(wxXmlNode* root);
    void parseParamList(wxXmlNode* paramlist);
    // The "struct" children of the first "structures"; false when one declares an array the
    // variables area could never hold (the definition is refused).
    bool parseStructures(wxXmlNode* memorymap);
    // A "variable" (or "array") element's attributes into a fresh record; initMask names are
    // looked up in the list when one is given.
    void parseEntryAttributes(eMemoryMapEntry& entry, wxXmlNode* node, const eParamList* initMaskList);
    void parseCategory(eMemoryMapEntry& entry, wxXmlNode* node);
    void parseTableAttributes(eMemoryMapTblEntry& table, wxXmlNode* node);
    void parseOrderList(wxXmlNode* memorymap);
    void parseTextureList(eArray<eTextureEntry>& list, wxXmlNode* textures, const wxString& childName);
    // Channel defaults of every variable and structure field, once the log map is loaded.
    void resolveChannelDefaults();
    // Empties the definitions and the working image's variables, tables, rates and names;
    // the textures area and the quotas stay.
    void resetDefinitions(uint16_t configurationVersion);

    // Project values. The value of the node into the working image for the entry at the
    // displacement; every repair goes to the report.
    void parseEntryValue(eMemoryMapEntry& entry, wxXmlNode* node, int32_t displacement, eMigrationReport* report,
                         int depth = 0);
    // Axes and cells of a table node; with resize the node's sizes set the dimensions.
    // True when all of them were read without fault.
    bool parseTable(eMemoryMapTblEntry& table, wxXmlNode* node, eMigrationReport* report, bool readUserName,
                    bool resize);
    // Operation entries of one element kind (its array variable, -1 when the configuration
    // has none); elementNodes holds per variable index the project node or null. The counter
    // runs on over successive calls.
    void loadOperationItems(const eArray<wxXmlNode*>& elementNodes, int32_t kindVariable, const wxString& programId,
                            int32_t& counter, eMigrationReport* report);
    // New dimensions for a table's block, keeping the axis channels; cells are left to the
    // caller. False, with nothing changed, when the tables area cannot hold the block.
    bool resizeTable(eMemoryMapTblEntry& table, int32_t width, int32_t height, const wxString& userName);

    // Images (memory_map_images.cpp).
    // Places structures and variables; false, with the text, when they do not fit the
    // variables area (a configuration error for the loader).
    bool layoutVariables(wxString* error = nullptr);
    // False when the tables do not fit their area (a configuration error for the loader).
    bool buildDefaultImage(bool resetPassword);
    void computeLayoutCrc();
    uint16_t combinedCrc() const;
    void takeReferenceImage(bool keepDefaultPassword);
    void restoreDeviceImage();
    bool imagesEqual(const eConfigImage& a, const eConfigImage& b) const;
    bool compareWithReference() const { return imagesEqual(workingImage, referenceImage); }
    bool deviceImageDiffers() const { return !imagesEqual(deviceImage, workingImage); }
    bool checkProjectCapacity(wxXmlNode* projectNode, wxString& message, uint16_t projectVersion) const;

    // Write items (memory_map_upload.cpp). The prepare operations append to the caller's
    // packet and return false, appending nothing of the item, when it does not fit.
    void markVariableDirty(int32_t index);
    void clearDirtyFlags();
    // Runs that do not fit are sent through send (a new packet follows); without send the
    // result is false and the flags of what was not taken stay set.
    bool prepareDirtyVariables(ePacketBuffer& packet, bool withNotify, const ePacketSender& send = {});
    bool prepareVariable(ePacketBuffer& packet, const eMemoryMapVarEntry& entry);
    bool prepareSingleVariable(ePacketBuffer& packet, int32_t index);
    bool prepareMultipleVariables(ePacketBuffer& packet, int32_t var, int32_t at, int32_t count);
    bool prepareMultipleVariablesRaw(ePacketBuffer& packet, int32_t offset, int32_t size);
    bool prepareVariables(ePacketBuffer& packet, int32_t offset, int32_t size, uint32_t mask);
    bool prepareSymbolName(ePacketBuffer& packet, int32_t symbol);
    bool prepareTableData(ePacketBuffer& packet, int32_t offset, int32_t size);
    bool prepareWholeTable(ePacketBuffer& packet, int32_t table);
    void clearArrayRange(int32_t var, int32_t at, int32_t count);
    // The whole working image to the device under the communication lock; false when any
    // packet failed.
    bool sendWholeConfiguration();
    bool sendWholeConfiguration(eTransport& transport, eCommunication& communication);
    // The packets of a whole upload (items 6 .. 7) through the sender, without the lock and
    // the stream key; false when any send failed.
    bool uploadWholeConfiguration(const ePacketSender& send);
    bool sendProjectName();
    bool sendProjectName(eTransport& transport, eCommunication& communication);

    // Reordering and table blocks (memory_map_reorder.cpp). False, with nothing changed,
    // for runs outside their area or items that do not fit.
    bool swapAdjacentBinary(ePacketBuffer& packet, int32_t offset, int32_t n1, int32_t n2, bool record);
    bool swapAdjacentNames(ePacketBuffer& packet, int32_t symbol, int32_t count1, int32_t count2, bool record);
    bool swapAdjacentVariables(ePacketBuffer& packet, int32_t var, int32_t at, int32_t count1, int32_t count2,
                               bool record);
    bool swapAdjacentTables(ePacketBuffer& packet, int32_t table, int32_t count1, int32_t count2, bool record);
    bool removeArrayElements(ePacketBuffer& packet, int32_t var, int32_t at, int32_t count, int32_t following);
    bool resizeElementRun(ePacketBuffer& packet, int32_t var, int32_t at, int32_t oldCount, int32_t newCount,
                          int32_t used);
    // Header and axes at the table's block offset; the block size.
    int32_t initTableBlock(int32_t table, int32_t width, int32_t height, const wxString& name);
    // False (nothing moved, traced) when the tables would pass their area.
    bool resizeTableBlock(int32_t table, int32_t newSize);
    bool clearTable(int32_t table);
    bool initSubTable(int32_t table, const wxString& name);
    bool resizeTable(int32_t table, int32_t width, int32_t height, const wxString& name);
    bool deleteTableColumn(int32_t table, int32_t i);
    bool deleteTableRow(int32_t table, int32_t i);
    bool insertTableColumn(int32_t table, int32_t i);
    bool insertTableRow(int32_t table, int32_t i);
    int32_t tableIndexOf(const eMemoryMapTblEntry& table) const;

    // Unpacking (memory_map_unpack.cpp).
    bool unpackImage();
    void unpackTables(wxString& errors);
    int32_t unpackAxis(eTableAxis& axis, int32_t start, int32_t bins, char letter, const wxString& tableName,
                       wxString& errors);

    // Names block.
    // Empties every name: header, symbolCount empty names.
    void resetNames();
    // Offsets from the length bytes of the block; a length running past the block ends the
    // walk there (the rest read empty).
    void rebuildNameOffsets();
    bool checkNameBufferSpace(int32_t oldLength, int32_t newLength) const;
    bool takeNamesChanged();
    wxString getSymbolName(int32_t symbolNumber) const;
    std::string getSymbolBytes(int32_t symbolNumber) const;
    void setSymbolName(int32_t symbolNumber, const wxString& text);
    void setSymbolName(int32_t symbolNumber, const char* bytes, size_t length);
    const uint8_t* namesBlock() const { return workingImage.bytes + imageLayout::namesOffset; }
    int32_t namesBlockLength() const { return int32_t(namesUsed); }

    // Firmware sources of the loaded definition into <per-user>/Generated/ (made when
    // missing); false when the folder cannot be made.
    bool generateSymbols();
    // Each writer builds its file's text and writes it whole under folder + its name; a file
    // that cannot be written is reported and the next writer runs.
    void writeVariablesStructs(const wxString& folder);
    void writeTablesAccessors(const wxString& folder);
    void writeDashboardExportsH(const wxString& folder);
    void writeDashboardExportsCpp(const wxString& folder);
    void writeDashboardGlobalsH(const wxString& folder);
    void writeDashboardGlobalsCpp(const wxString& folder);
    // The texts, "\n" line ends. The variables header shows the overflow boxes.
    std::string variablesStructsText() const;
    std::string tablesAccessorsText() const;
    std::string dashboardExportsHText() const;
    std::string dashboardExportsCppText() const;
    std::string dashboardGlobalsHText() const;
    std::string dashboardGlobalsCppText() const;
    // Pieces the files share, appended to out.
    void writeDefines(std::string& out, uint8_t mask) const;
    void writeVersionDefines(std::string& out) const;
    void writeUIStructs(std::string& out, bool dashboardExport) const;
    void writeUITypeEnum(std::string& out) const;
    void writeStructFieldDeclarations(std::string& out, const eEntryStructure& s, const char* prefix) const;
    void writeLinkDashboardFields(std::string& out, const eEntryStructure& s) const;
    // True when a variable of the scope needs 32-bit alignment.
    bool isScopeAligned(const eMemoryMapScope& scope) const;
    // The loaded log map's check value, 0 without one.
    uint16_t logCrc() const;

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
    eArray<eMemoryMapTblEntry> tables;
    eArray<eEntryStructure> structures;
    eArray<eParamList> paramLists;
    // Separators are null.
    eArray<eEntryStructure*> structureOrder;
    // Owned one by one: callers keep the entry addConstantEntry returns.
    std::vector<std::unique_ptr<eMemoryMapEntry>> constants;
    eArray<eMemoryMapVarEntry*> imageOrder;
    eArray<eTextureEntry> textures;
    eArray<eTextureEntry> icons;

    // Device family behaviour (dashboards, engine control, power distribution); none is set
    // as configured.
    uint8_t dashboardFamily = 0;
    uint8_t engineControlFamily = 0;
    uint8_t powerDistributionFamily = 0;

    wxString projectPath;
    // The welcome step's choice of a new autosport (AS) project over a standard one.
    bool autosportProject = false;
    void setAutosportProject(bool on) { autosportProject = on; }
    // The default project's variables, which replace a project's own in the customer-solution
    // build outside SUPERVISOR mode (null until a default project was loaded).
    std::shared_ptr<eProjectXmlDocument> keptVariables;
    // Set by a converted project of the power-distribution family.
    uint8_t convertedFlag = 0;
    uint16_t definitionVersion = 0;
    // Counts the resets of the definitions: what was bound to older ones is stale.
    uint32_t definitionGeneration = 0;
    uint16_t layoutCrc = 0xFFFF;
    int32_t projectNameVariable = -1;  // index into variables, -1 when none
    eUndoManager undoManager;

private:
    // The version block; active makes the file version and project CRC real defines.
    void writeVersionLines(std::string& out, bool active) const;
    eConfigImage workingImage;
    eConfigImage deviceImage;
    eConfigImage referenceImage;
};

extern eMemoryMap g_memoryMap;

// The k-th variable-length field's place in the structure's string pool: "0", or the
// earlier fields' lengths summed ("nameLength+textLength").
std::string offsetExpression(const eEntryStructure& s, int32_t k);
// A quota element's "value" ("24K", "1K512", "4096"); warns above the maximum and, when
// asked, off a multiple of 256, and keeps the value.
int32_t parseQuotaValue(wxXmlNode* memorymap, const wxString& elementName, int32_t defaultValue, int32_t maximum,
                        bool multipleOf256);
// The integers of the "data" of the node's first child of that name; a run that is no
// number counts 0 and the list warns once.
eArray<int32_t> readTableDefaultList(wxXmlNode* node, const wxString& childName, const wxString& tableId);
// Loads a definition file (UTF-8, no box on a fault) and hands its root to parse; the status
// "XML file %s not found! <reader>::parseXMLFile aborted" when it does not load, "... is
// corrupted! ..." when parse refuses it.
bool readDefinitionFile(const wxString& fileName, const char* reader, const std::function<bool(wxXmlNode*)>& parse);
// A two-part version attribute ("0.084") as major x 1000 + minor; 0xFFFF when it is none.
uint16_t parseVersionAttribute(const wxXmlNode* node, const wxString& attributeName, const wxString& defaultText);
