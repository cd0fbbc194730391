#pragma once
// The adapter of one element kind of a project. The program keeps no element objects: every
// element is one element of an array variable of the "functions" scope of g_memoryMap, and
// the adapter reads and changes the elements of its kind through the memory map's entries.
#include "model/memorymap/table_content.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxXmlNode;
class eXmlSink;
class eMigrationReport;
class ePacketBuffer;
class eEntryStructure;
class eMemoryMapEntry;
class eMemoryMapVarEntry;
class eMemoryMapTblEntry;
class eCustomUndo;
class eTransport;
class eLogMapEntry;

// A channel's value range.
struct eChannelRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
};

// Channel numbers a log map can hold; element channels are numbered below it.
constexpr uint32_t elementChannelLimit = 1024;
// 0 (never bound), the log map's not-found code and numbers past the map are no channel.
bool isElementChannel(uint32_t channel);

// A name byte as names are shown: control bytes and double quotes read as spaces.
char shownNameByte(uint8_t c);

// The bytes and name of one element, kept while its dialog is open.
struct eElementCopy {
    std::vector<uint8_t> bytes;
    std::string name;
    bool held = false;
    // The element's own table, for kinds that have one per element.
    eTableContent table;
    bool tableHeld = false;
};

class eCustomAdapter;
// The generic element dialog (one row per member of the element), installed by the dialogs
// above this library. Every kind without a dialog of its own opens it. Without one installed
// every dialog answers Cancel.
using eElementDialog = std::function<int(eCustomAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
// Returns the dialog it replaces.
eElementDialog installElementDialog(eElementDialog dialog);

// Results of the element dialogs.
constexpr int itemDialogOk = 5100;
constexpr int itemDialogCancel = 5101;
constexpr int itemDialogRevert = 5005;

// The element family bits the adapters take: this program's family (elementFamilyBits); a
// test may set another family's before the adapters are made.
extern unsigned char adapterFamilyBits;

class eCustomAdapter {
public:
    // The kind is present when the loaded configuration version is at least minimumVersion
    // and familyMask holds one of the family bits this program takes (elementFamilyBits).
    eCustomAdapter(const wxString& menuLabel, const wxString& variableName, const wxString& channelPath,
                   const wxString& channelSuffix, const wxString& namePrefix, const wxString& iconName,
                   uint16_t minimumVersion, uint8_t familyMask, uint16_t quantityUnitVersion);
    eCustomAdapter(const eCustomAdapter&) = delete;
    eCustomAdapter& operator=(const eCustomAdapter&) = delete;

    // Element operations, in the order of the kinds' table.
    virtual ~eCustomAdapter();
    virtual wxString getName(int32_t i) const;
    virtual wxString getFormulaText(int32_t i) const;
    virtual wxString getDetailsText(int32_t i) const;
    // True while a free element is left; otherwise a warning box and false.
    virtual bool canAdd() const;
    // The commands with undo. The dialog works on the element itself; afterwards the state
    // before the command is put back, the step recorded from it, and only then the result
    // applied. The undo objects pass to the step.
    virtual int32_t newItem(int32_t pin);
    virtual bool editItem(int32_t i);
    virtual int32_t duplicateItem(int32_t i);
    virtual bool deleteItems(int32_t at, int32_t count, eCustomUndo* undo);
    virtual bool moveUp(int32_t i, eCustomUndo* undo);
    virtual bool moveDown(int32_t i, eCustomUndo* undo);
    // Name and group into the first free element; its index. The caller made sure one is free.
    virtual int32_t appendItem(const wxString& name, uint8_t group);
    virtual void setGroup(int32_t i, uint8_t group);
    virtual uint8_t getGroup(int32_t i) const;
    virtual wxString getIconName() const;
    virtual wxString makeDefaultName() const;
    virtual wxString makeDuplicateName(int32_t i) const;
    // The value range of element i's channel; false when the kind knows none.
    virtual bool getItemRange(eChannelRange& range, int32_t i) const;
    // The range of a channel of this kind; false when the channel is not one of its elements'.
    virtual bool getChannelRange(eChannelRange& range, uint32_t channel) const;
    // Sets flags[c] for each channel c of element i (flags holds elementChannelLimit bytes).
    virtual void markOwnedChannels(int32_t i, uint8_t* flags) const;
    // The kind's own content of a written project item and reading it back.
    virtual void writeItemsXml(wxXmlNode* item, int32_t i) const;
    // Kinds with much content write it into a sink instead, behind the item's own children
    // (the project writer then puts it straight into the document's text).
    virtual bool writesItemsToSink() const { return false; }
    virtual void writeItemsToSink(eXmlSink& sink, int32_t i) const;
    virtual void readItemsXml(wxXmlNode* array, eMigrationReport* report);
    // Uploads and reference bookkeeping of the commands (element_commands.cpp).
    virtual bool prepareItemUpload(ePacketBuffer& list, int32_t i);
    virtual void updateChannelInfo(int32_t i);
    virtual int showItemDialog(bool isNew, int32_t i, const wxString& title);
    virtual void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count);
    virtual void afterItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count);
    virtual void onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b);
    virtual void afterItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b);
    // Element i's channels log at their log group's rate.
    virtual void updateChannelLogging(uint32_t channel, int32_t i);
    virtual bool prepareTableUpload(ePacketBuffer& list, int32_t i);
    virtual void saveBackup(int32_t i);
    virtual void restoreBackup(int32_t i);
    virtual void saveEdited(int32_t i);
    virtual void restoreEdited(int32_t i);
    virtual bool hasChannels(int32_t i) const;

    // Elements a and b = a + 1 change places on the device too.
    void swapItems(int32_t a, int32_t b);
    void uploadItem(int32_t i);
    // 5100 becomes 5101, with an error box, while the names block passes its quota.
    int checkNameBuffer(int result) const;

    // Element i's name as ISO-8859-1 bytes, as it is shown.
    std::string getNameBytes(int32_t i) const;
    // Used elements: those before the first whose group byte is 255.
    uint32_t getCount() const;
    // Offset of element i's bytes in the working image (the member entries add their own).
    int32_t getElementData(int32_t i) const;
    int32_t getQuantity(int32_t i) const;
    int32_t getUnit(int32_t i) const;
    void setQuantity(int32_t i, int32_t value);
    void setUnit(int32_t i, int32_t value);
    uint32_t getFreeBytes() const;
    wxString getVariableName() const;
    // The variable name without its trailing "0" ("groups0": "groups").
    wxString getBaseVariableName() const;
    void initItem(int32_t i, uint8_t group);
    void updateAllChannelInfo();
    // A further channel per element, of this kind's path or of another.
    void addChannelGroup(const wxString& suffix);
    void addChannelGroupOf(const wxString& path, const wxString& suffix);

    bool present = false;
    // This program's family alone offers the kind, and the definition has no array of it.
    bool lackingInDefinition = false;
    wxString menuLabel;
    wxString displayName;
    wxString shortPrefix;
    wxString variableName;
    wxString channelPath;
    wxString channelSuffix;
    wxString namePrefix;
    wxString iconName;
    eMemoryMapVarEntry* firstVariable = nullptr;
    int32_t firstVariableIndex = -1;
    uint16_t capacity = 0;
    eEntryStructure* structure = nullptr;
    eMemoryMapEntry* nameMember = nullptr;
    eMemoryMapEntry* groupMember = nullptr;
    eMemoryMapEntry* quantityMember = nullptr;
    eMemoryMapEntry* unitMember = nullptr;
    int32_t firstChannel = 0;
    std::vector<uint16_t> extraChannels;
    eElementCopy backupCopy;
    eElementCopy editedCopy;
    int32_t firstTableIndex = -1;

protected:
    void loadCopy(eElementCopy& copy, int32_t i) const;
    void storeCopy(const eElementCopy& copy, int32_t i);
    // The element's variable once more to the device, as it stands.
    void writeElementAgain(int32_t i);
    // The member of the element structure, null when absent or the kind is.
    eMemoryMapEntry* member(const wxString& id) const;
    // Element i's own table; null when the kind has none.
    eMemoryMapTblEntry* elementTable(int32_t i) const;
    // Element i's channel of the group starting at first logs at its log group's rate.
    void applyChannelLogging(uint32_t first, int32_t i) const;
    // Writes the channel range of element i into the log map.
    void setChannelRangeOf(int32_t i, const eChannelRange& range) const;
    // The same for any element channel of the log map.
    static void setChannelRange(uint32_t channel, const eChannelRange& range);
    // The member of element i, fallback without the member.
    int32_t readMember(const eMemoryMapEntry* entry, int32_t i, int32_t fallback = 0) const;
    // Constants stand for members older definitions lack: they take nothing.
    void writeMember(eMemoryMapEntry* entry, int32_t i, int32_t value);
    // Every channel of the kind's block names its element as owner through set.
    void bindOwnedChannels(void (eLogMapEntry::*set)(uint8_t));
    // Name and group 0 into the first free element, not marked for upload; -1 when none is free.
    int32_t takeFreeElement(const wxString& name);
};
