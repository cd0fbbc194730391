#pragma once
// The log map: the channel dictionary of a firmware configuration version, loaded from
// "log0_%03d.xml". Channels are numbered by width: 8-bit ones from 0, 128-bit ones (8 numbers
// each) from 512, 32-bit ones (2 numbers each) from limit128End, 16-bit ones from limit32End,
// placeholders up to 1024.
#include "model/logmap/channel_name_index.h"
#include "model/logmap/log_map_entry.h"
#include "model/memorymap/param_list.h"
#include "core/log/log_base_map.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class wxXmlNode;
class ePacketBuffer;
class eTransport;

constexpr uint16_t noChannel = 0xC000;
constexpr int logMapChannelCount = 1024;
constexpr int logMapMaxGroups = 64;
constexpr int logRequestMaxRanges = 128;
constexpr int logFrameMaxBytes = 1000;
constexpr int logGroupSlotCount = 32;
constexpr int logRequestBufferWords = 512;
constexpr uint8_t logRequestItemCode = 150;

struct eLogGroup {
    wxString name;
    int32_t groupLogFrequency = 7;
    int32_t groupFrequencyIndex = -1;
};

struct eLogCounter {
    void addBit(const wxString& bitName, int index);
    wxString getSetBitNames(uint16_t mask) const;

    wxString name;
    eArray<wxString> bitNames;
    eArray<uint8_t> bitIndexes;
};

struct eLogHeaderVariable {
    wxString name;
    uint8_t isUnsigned = 0;
    int16_t divider = 1;
};

struct eLogPreset {
    wxString name;
    eArray<wxString> channelNames;
};

struct eChannelChoice {
    wxString text;
    int code = 0;
};

// One record per channel number, read by the dashboard's display emulation.
struct eLogChannelScaling {
    uint16_t multiplier;
    uint16_t dividerMantissa;
    int8_t dividerExponent;
    uint8_t offset;
    uint8_t quantity;
    uint8_t unit;
};
static_assert(sizeof(eLogChannelScaling) == 8);
extern eLogChannelScaling g_logChannelScaling[logMapChannelCount];

// The display emulation's enumeration tables (filled in the display family's build only).
constexpr int displayEnumListCount = 128;
constexpr int displayEnumItemCount = 256;
extern uint8_t g_displayEnumLists[displayEnumListCount][24];
extern uint8_t g_displayEnumItems[displayEnumItemCount][22];

// The special channels that the log store reads directly.
enum eSpecialChannel {
    specialBwPktsPerFrame,
    specialBwBytesPerFrame,
    specialBwKbytesPerSec,
    specialCondition,
    specialSequence,
    specialSample,
    specialCompression,
    specialAvgCompression,
    specialLogLzufSize,
    specialTimeSlip,
    specialEcuSpeed,
    specialGpsSpeed,
    specialTrackLap,
    specialChannelCount
};
extern const char* const g_specialChannelNames[specialChannelCount];

// Family build settings that act on the map (all clear in the delivered configuration).
struct eLogMapFamily {
    bool zdx = false;
    bool jqt = false;
};
extern eLogMapFamily g_logMapFamily;

class eLogMap {
public:
    eLogMap();

    // Definition file.
    bool parseXMLFile(const wxString& path);
    void rebuildGroups();
    void addPlaceholder();
    void padWithPlaceholders(uint16_t count);
    void addInternalChannel();
    void resolveLink(eLogMapEntry& entry) const;

    // Enumerations, counters, header variables, presets.
    void parseParamList(const wxXmlNode* node);
    void parseCounter(const wxXmlNode* node);
    void parseHeaderVariable(const wxXmlNode* node);
    void parsePresets(const wxXmlNode* node);
    int findParamList(const wxString& name) const;
    const eParamList* findParamListRecord(const wxString& name) const;
    void buildDisplayEnumerationTables() const;

    // Firmware sources: logStructure.h, logStructure.cpp, logAccessors.h (JQT build) and the
    // log base buffer files, each file name behind the generators' folder prefix.
    void createSourceFiles(const wxString& prefix, uint16_t projectCrc);
    void create_logStructure_h(const wxString& prefix, std::vector<std::string>& getters,
                               std::vector<std::string>& setters) const;
    void create_logStructure_cpp(const wxString& prefix) const;
    void createLogAccessorsHeader(const wxString& prefix, const std::vector<std::string>& getters,
                                  const std::vector<std::string>& setters) const;
    // The enumeration tables of logStructure.cpp (ZDX build), appended to its text.
    void writeInternalEnumerations(std::string& text) const;

    // Channels by number: a number the map does not hold (1024 and more, or any number of an
    // empty map after a failed load) reads the placeholder record of "no channel".
    const eLogMapEntry& channel(uint32_t number) const;
    eLogMapEntry& channel(uint32_t number);
    int getChannelCount() const { return entries.getCount(); }

    // Lookups: exact, case-sensitive, the lowest channel number wins.
    uint16_t findChannel(const wxString& fullName) const;
    eLogMapEntry* findEntry(const wxString& fullName);
    uint16_t findDeviceChannel(const wxString& name) const;
    uint16_t findChannelBySource(const wxString& linkText, const wxString& suffix) const;
    const eLogGroup* findGroup(const wxString& name) const;
    int findGroupIndex(const wxString& name) const;
    const eLogMapEntry* firstChannelOfGroup(int groupIndex) const;
    bool isListedGroupName(const wxString& name) const;
    uint16_t nextChannel(uint16_t number) const;
    // The scan that the index replaces, kept as the yardstick of the benchmark.
    uint16_t findChannelByScan(const wxString& fullName) const;

    // Settings records.
    void getAllChannelSettings(eArray<eLogChannelSettings>& out) const;
    void setAllChannelSettings(const eArray<eLogChannelSettings>& in);
    void moveChannelSettings(uint16_t first, uint16_t count, uint16_t base, uint16_t end);
    void swapChannelSettings(uint16_t a, uint16_t b);

    // Log requests. With deferredMessage the overflow text is handed back instead of shown
    // (callers holding the adapter lock show it after unlocking).
    bool prepareLogRequestsToJQT(uint32_t& rangeCount, uint32_t& groupCount, uint16_t* requestBuffer,
                                 wxString* deferredMessage = nullptr);
    // False when preparing or sending failed. The transport is the program's unless given.
    bool sendLogRequests();
    bool sendLogRequests(eTransport& transport);
    bool appendLogRequests(ePacketBuffer& packet);
    // The log requests of the working image's rates into the packet; true when it added any.
    bool prepareLogRequests(ePacketBuffer& packet);
    int countLogRequestRanges() const;
    uint32_t calculateLogFrameUsage(uint32_t* perCondition) const;

    uint16_t limit32End = 512;
    uint16_t limit128End = 512;
    eArray<eLogMapEntry> entries;
    int32_t totalSize = 0;
    eArray<eLogGroup> groups;
    int32_t groupSlotCount = 0;
    eArray<eLogPreset> presets;
    eArray<eParamList> paramlists;
    int32_t definitionCounter = 0;
    uint16_t countsAtUser[4] = {0xFFFF, 0xFFFF, 0, 0};
    uint16_t countsAtClient[4] = {0xFFFF, 0xFFFF, 0, 0};
    uint8_t groupOrder[logMapMaxGroups] = {};
    eLogBaseMap logBaseMap;
    eArray<eLogCounter> counters;
    eArray<eLogHeaderVariable> headerVariables;
    uint16_t specialChannels[specialChannelCount] = {};
    // The project enumerations counted at the start of the last load (custom unit numbering).
    int32_t projectEnumerationCount = 0;
    // Counts the loads. Caches of texts derived from the channels (names, links, paramlists)
    // compare it; code that changes those in place afterwards increments it.
    uint32_t revision = 0;

private:
    struct eLoadLists;
    void clearForLoad();
    void parseVariables(const wxXmlNode* node);
    void parseGroupNode(const wxXmlNode* node, eLoadLists& lists);
    bool parseSymbol(const wxXmlNode* node, const wxString& groupName, const wxString& prefix, eLogMapEntry& out);
    void classifyChannel(eLogMapEntry& entry, eLoadLists& lists);
    bool layOut(eLoadLists& lists);
    void lookUpSpecialChannels();
    void fillScalingTable() const;
    void rebuildIndex();

    eChannelNameIndex nameIndex;
    eChannelNameIndex sourceIndex;
    eLoadLists* pendingLists = nullptr;  // while the channel variables are read
};

extern eLogMap g_logMap;

// Run at the end of every log map load (the display emulation's channel lookups); none by
// default.
using eLogMapLoadedHook = void (*)();
void setLogMapLoadedHook(eLogMapLoadedHook hook);

// The symbol number of a link "scope.variable" (0xFFFF for none).
uint16_t linkSymbol(const wxString& linkText);
// Appends the choices of channels first .. end - 1, then sorts the whole list naturally.
void buildChannelChoices(std::vector<eChannelChoice>& choices, uint16_t first, uint16_t end);
// Appends item 150 from a prepared request buffer.
bool buildLogRequestsPacket(ePacketBuffer& packet, uint32_t rangeCount, uint32_t groupCount,
                            const uint16_t* requestBuffer);
