#pragma once
// The self-description of a small device: the binary layout of its descriptor (a 76-byte
// header and seven packed tables, or an 8-byte short form from a device without firmware)
// and eKDDescriptor, the parsed view with table pointers and derived index tables.
//
// The entry records below overlay the descriptor bytes in host order (little-endian); the
// device model converts a big-endian descriptor before it is parsed and keeps the raw copy.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "descriptor records overlay little-endian bytes");

// Header flag bits (byte 4).
constexpr uint8_t KD_DESC_LITTLE_ENDIAN = 0x01;
constexpr uint8_t KD_DESC_UPGRADABLE = 0x02;
constexpr uint8_t KD_DESC_NO_FIRMWARE = 0x04;
constexpr uint8_t KD_DESC_FIXED_BITRATE = 0x08;
constexpr uint8_t KD_DESC_CUSTOM_URL = 0x10;
constexpr uint8_t eKD_ARCH_PACKAGED_BIT = 0x80;

constexpr uint8_t kdDescriptorMagic = 76;
constexpr size_t kdDescriptorHeaderSize = 76;
constexpr size_t kdShortDescriptorSize = 8;
constexpr size_t kdDescriptorRoom = 65776;
constexpr size_t kdVariableImageSize = 65536;

// Variable types (type AND 0xDF), and the bit that makes a number an enumeration.
enum eKDVarType : uint8_t {
    kdTypeU8 = 0,
    kdTypeS8 = 1,
    kdTypeU16 = 2,
    kdTypeS16 = 3,
    kdTypeU32 = 4,
    kdTypeS32 = 5,
    kdTypeBool = 6,
    kdTypeStruct = 8,
    kdTypeText = 23,
    kdTypeStructArray = 24,
    kdTypeHeading = 255,
};
constexpr uint8_t kdTypeEnumBit = 0x20;

// Bytes of a plain numeric or boolean base type in the variable image; 0 for the others.
int kdPlainTypeWidth(uint8_t baseType);

#pragma pack(push, 1)
struct eKDDescriptorHeader {
    uint8_t magic;
    uint8_t architecture;
    uint8_t requiredVersionMajor;
    uint8_t requiredVersionMinor;
    uint8_t flags;
    uint8_t unused5;
    uint16_t variablesSize;  // short form: page size for firmware programming
    uint8_t unused8[54];
    uint16_t variableCount;
    uint16_t ruleCount;
    uint16_t valueTextCount;
    uint16_t channelCount;
    uint16_t toolCount;
    uint8_t variableStructCount;
    uint8_t channelStructCount;
    uint16_t verificationBlockSize;
};

struct eKDVariableStructEntry {
    uint16_t size;         // one instance in the image (stride of arrays)
    uint16_t memberCount;
    uint8_t ruleListCount;
    uint8_t unused[7];
};

struct eKDVariableEntry {
    char name[20];
    uint16_t offset;
    uint8_t type;
    uint8_t role;
    uint8_t count;
    uint8_t format;
    uint8_t extra;       // carried into the main window's rows
    uint8_t condition;
    uint16_t multiplier;
    uint16_t divider;    // compact number code
    int32_t minimum;
    int32_t maximum;
    int32_t defaultValue;

    uint8_t baseType() const { return type & 0xDF; }
    bool isHeading() const { return type == kdTypeHeading; }
    bool isEnum() const { return type != kdTypeHeading && (type & kdTypeEnumBit); }
    bool isStruct() const { return type != kdTypeHeading && baseType() == kdTypeStruct; }
    bool isStructArray() const { return type != kdTypeHeading && baseType() == kdTypeStructArray; }
    bool hasName() const { return name[0] != 0; }
    // A name of spaces and tabs only (or none).
    bool isBlankName() const;
    wxString nameText() const;
};

struct eKDRuleItem {
    uint16_t operation;  // 0 = end of list; bits 0-5 comparison, 0x40 constant, 0x80 new alternative
    uint16_t left;
    int32_t right;
};

struct eKDValueTextEntry {
    int32_t value;
    char text[28];
};

struct eKDChannelStructEntry {
    uint16_t size;  // position units (page x 8 + byte)
    uint16_t channelCount;
    uint8_t unused[8];
};

struct eKDChannelEntry {
    char nameAndUnit[18];
    uint16_t position;
    uint8_t type;
    uint8_t flags;
    uint8_t bitCount;
    uint8_t bitPosition;
    uint8_t decimals;
    uint8_t condition;
    uint16_t multiplier;
    uint16_t divider;
    int16_t offset;

    bool isEmpty() const { return nameAndUnit[0] == 0; }
};

struct eKDToolEntry {
    char text[41];
    uint8_t unused;
    uint8_t steps;
    uint8_t condition;

    bool isEmpty() const { return text[0] == 0; }
};
#pragma pack(pop)

static_assert(sizeof(eKDDescriptorHeader) == 76);
static_assert(sizeof(eKDVariableStructEntry) == 12);
static_assert(sizeof(eKDVariableEntry) == 44);
static_assert(sizeof(eKDRuleItem) == 8);
static_assert(sizeof(eKDValueTextEntry) == 32);
static_assert(sizeof(eKDChannelStructEntry) == 12);
static_assert(sizeof(eKDChannelEntry) == 32);
static_assert(sizeof(eKDToolEntry) == 44);

// Full size of a descriptor for the header's counts (8 for the short form).
size_t kdExpectedDescriptorSize(const eKDDescriptorHeader& header);

class eKDDescriptor {
public:
    static constexpr int frameSlots = 16;

    // Sums of counts from the device: wider than the counts, so that they cannot wrap.
    struct eMemberRange {
        uint32_t firstMember = 0, endMember = 0, firstRule = 0, endRule = 0;
    };
    struct eChannelRange {
        uint32_t first = 0, end = 0;
    };
    struct eConditionSet {
        uint8_t bookkeeping[16] = {};
        uint8_t results[256] = {};
    };

    eKDDescriptor();
    // Copies keep conditionResults pointing at their own first condition set.
    eKDDescriptor(const eKDDescriptor& other);
    eKDDescriptor& operator=(const eKDDescriptor& other);

    // Sets the table pointers from a full header in host order (the tables follow it) and
    // builds the derived tables. The caller keeps the bytes alive.
    void parse(const eKDDescriptorHeader* header);
    void clearTables();
    void reset();
    void freeTables();

    // Checks a parsed descriptor against what it may touch: struct and channel-struct indices,
    // member ranges, every variable within the variable image (struct nesting bounded), at
    // most maxRows expanded variables, channel frames below 256. False with a reason.
    bool validate(std::string* reason = nullptr) const;

    bool isParsed() const { return header != nullptr; }
    // Value-text list n (the run after n separators); empty when there is none.
    std::vector<const eKDValueTextEntry*> valueTextList(unsigned n) const;

    const eKDDescriptorHeader* header = nullptr;
    const eKDVariableStructEntry* variableStructs = nullptr;
    const eKDVariableEntry* variables = nullptr;
    const eKDRuleItem* rules = nullptr;
    const eKDValueTextEntry* valueTexts = nullptr;
    const eKDChannelStructEntry* channelStructs = nullptr;
    const eKDChannelEntry* channels = nullptr;
    const eKDToolEntry* tools = nullptr;

    std::vector<eMemberRange> structMemberRanges;
    uint32_t firstTopLevelVariable = 0;
    uint32_t firstTopLevelRule = 0;
    std::vector<eChannelRange> channelStructRanges;
    uint32_t firstCanChannel = 0;
    // The CAN channel sets (channel indices): set n follows the n-th empty entry, empty sets
    // included, as the device, the Channels view and the exporters number them.
    std::vector<std::vector<uint16_t>> canChannelGroups;
    // The entries of set n; none when there is no such set.
    const std::vector<uint16_t>& canChannelSet(unsigned n) const;
    std::vector<eConditionSet> conditionSets;
    uint8_t* conditionResults = nullptr;

    int32_t frameBaseId[frameSlots];
    uint8_t frameIdOffset[frameSlots];
    uint8_t frameSlotValue[frameSlots];  // role 0x4, read by nothing here
    wxString frameName[frameSlots];
    uint8_t canGroup = 0;
    // Filled by the Channels view: frames each slot's channels need (up to 256, so wider than
    // 8 bits) and whether the slot has a multiplexer channel.
    uint16_t slotFrameCount[frameSlots];
    uint8_t slotHasMux[frameSlots];

    static constexpr int maxStructNesting = 8;
    static constexpr size_t maxRows = 65536;
};
