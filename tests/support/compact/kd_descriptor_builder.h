#pragma once
// Builds device descriptors for tests, in either byte order, from a description in code.
//
//     eKDDescriptorBuilder b;
//     b.littleEndian(false).requiredVersion(2, 5).variablesSize(64);
//     b.heading("Outputs");
//     b.add(eKDVar::u16("Mode", 0).limits(0, 3).defaultValue(1));
//     int point = b.addStruct(4);                                   // a struct of 4 bytes
//     b.addMember(point, eKDVar::u8("x", 0));
//     b.addMember(point, eKDVar::u8("y", 1).defaultValue(7));
//     b.add(eKDVar::u8("Points used", 2).limits(0, 3));             // count variable
//     b.add(eKDVar::structArray("Points", 4, point, 3));            // 3 elements of 4 bytes
//     b.add(eKDVar::u16("Base id", 16).role(0x20).limits(0, 0x7FF)); // CAN id of frame slot 0
//     int onOff = b.addValueTextList({{0, "Off"}, {1, "On"}});      // list number for enum format
//     b.add(eKDVar::u8("Switch", 18).enumeration(onOff));
//     b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 1)});   // top-level rule list
//     b.addChannel(eKDChan::u16("speed\nkm/h", 0, 0));              // name, position, slot
//     b.channelGroupEnd();
//     b.addTool("Calibrate", 3, 0, {"Step one", "Step two"});
//     std::vector<uint8_t> bytes = b.build();
//
// Struct members and struct rule lists are kept per struct and written before the top-level
// entries, struct after struct, as devices lay them out; the header counts follow from what was
// added. shortForm() gives the 8 bytes a bootloader sends. Everything multi-byte is written in
// the chosen byte order; tool texts and single bytes are the same in both.
//
// Extending: new entry kinds get a maker on eKDVar / eKDChan; raw bytes of an entry can be set
// through its public fields; build() can be post-processed (bytes appended or changed) for
// broken descriptors.
#include "model/compact/kd_descriptor.h"

class eKDDevice;

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One variable entry (44 bytes).
struct eKDVar {
    std::string name;
    uint16_t offset = 0;
    uint8_t type = kdTypeU8;
    uint8_t role = 0;
    uint8_t count = 0;
    uint8_t format = 0;
    uint8_t extra = 0;
    uint8_t condition = 0;
    uint16_t multiplier = 1;
    uint16_t divider = 1;
    int32_t minimum = 0;
    int32_t maximum = 255;
    int32_t defaultValue = 0;

    static eKDVar number(const std::string& name, uint16_t offset, uint8_t type, int32_t lo, int32_t hi);
    static eKDVar u8(const std::string& name, uint16_t offset) { return number(name, offset, kdTypeU8, 0, 255); }
    static eKDVar s8(const std::string& name, uint16_t offset) { return number(name, offset, kdTypeS8, -128, 127); }
    static eKDVar u16(const std::string& name, uint16_t offset) { return number(name, offset, kdTypeU16, 0, 65535); }
    static eKDVar s16(const std::string& name, uint16_t offset)
    {
        return number(name, offset, kdTypeS16, -32768, 32767);
    }
    static eKDVar u32(const std::string& name, uint16_t offset)
    {
        return number(name, offset, kdTypeU32, 0, int32_t(0xFFFFFFFF));
    }
    static eKDVar s32(const std::string& name, uint16_t offset)
    {
        return number(name, offset, kdTypeS32, INT32_MIN, INT32_MAX);
    }
    static eKDVar boolean(const std::string& name, uint16_t offset) { return number(name, offset, kdTypeBool, 0, 1); }
    static eKDVar text(const std::string& name, uint16_t offset, uint8_t length);
    static eKDVar heading(const std::string& name);
    static eKDVar structure(const std::string& name, uint16_t offset, int structIndex);
    static eKDVar structArray(const std::string& name, uint16_t offset, int structIndex, uint8_t elements);

    eKDVar& limits(int32_t lo, int32_t hi)
    {
        minimum = lo;
        maximum = hi;
        return *this;
    }
    eKDVar& withDefault(int32_t value)
    {
        defaultValue = value;
        return *this;
    }
    eKDVar& withRole(uint8_t value)
    {
        role = value;
        return *this;
    }
    // The type's enumeration bit and the value-text list number.
    eKDVar& enumeration(int list)
    {
        type |= kdTypeEnumBit;
        format = uint8_t(list);
        return *this;
    }
    eKDVar& scaled(uint16_t m, uint16_t d, uint8_t decimals)
    {
        multiplier = m;
        divider = d;
        format = decimals;
        return *this;
    }
    eKDVar& when(uint8_t ruleList)
    {
        condition = ruleList;
        return *this;
    }
};

// One rule item (8 bytes).
struct eKDRule {
    enum eCompare : uint16_t { less = 1, equal = 2, lessOrEqual = 3, greater = 4, notEqual = 5, greaterOrEqual = 6, always = 7 };
    uint16_t operation = 0;
    uint16_t left = 0;
    int32_t right = 0;

    static eKDRule constant(eCompare op, uint16_t leftVariable, int32_t value, bool newAlternative = false)
    {
        return {uint16_t(op | 0x40 | (newAlternative ? 0x80 : 0)), leftVariable, value};
    }
    static eKDRule variable(eCompare op, uint16_t leftVariable, uint16_t rightVariable, bool newAlternative = false)
    {
        return {uint16_t(op | (newAlternative ? 0x80 : 0)), leftVariable, rightVariable};
    }
};

// One channel entry (32 bytes). An empty name makes a separator.
struct eKDChan {
    std::string nameAndUnit;
    uint16_t position = 0;
    uint8_t type = 0;
    uint8_t flags = 0;
    uint8_t bitCount = 0;
    uint8_t bitPosition = 0;
    uint8_t decimals = 0;
    uint8_t condition = 0;
    uint16_t multiplier = 1;
    uint16_t divider = 1;
    int16_t offset = 0;

    // page = byte position / 8 within the slot's frames.
    static eKDChan make(const std::string& nameAndUnit, uint8_t type, uint16_t bytePosition, uint8_t slot);
    static eKDChan u8(const std::string& n, uint16_t pos, uint8_t slot) { return make(n, 0, pos, slot); }
    static eKDChan s8(const std::string& n, uint16_t pos, uint8_t slot) { return make(n, 1, pos, slot); }
    static eKDChan u16(const std::string& n, uint16_t pos, uint8_t slot) { return make(n, 2, pos, slot); }
    static eKDChan s16(const std::string& n, uint16_t pos, uint8_t slot) { return make(n, 3, pos, slot); }
    static eKDChan u32(const std::string& n, uint16_t pos, uint8_t slot) { return make(n, 4, pos, slot); }
    static eKDChan s32(const std::string& n, uint16_t pos, uint8_t slot) { return make(n, 5, pos, slot); }
    static eKDChan boolean(const std::string& n, uint16_t pos, uint8_t slot) { return make(n, 6, pos, slot); }
    static eKDChan structure(const std::string& n, uint16_t pos, int channelStruct);
    static eKDChan structArray(const std::string& n, uint16_t pos, int channelStruct, uint8_t elements,
                               uint8_t firstNumber);

    eKDChan& bits(uint8_t count, uint8_t lowest)
    {
        bitCount = count;
        bitPosition = lowest;
        return *this;
    }
    eKDChan& scaled(uint16_t m, uint16_t d, int16_t o, uint8_t decimalPlaces)
    {
        multiplier = m;
        divider = d;
        offset = o;
        decimals = decimalPlaces;
        return *this;
    }
    eKDChan& enumeration(int list)
    {
        type |= 0x20;
        decimals = uint8_t(list);
        return *this;
    }
    eKDChan& littleEndian(bool nibbleOrder = false)
    {
        flags |= nibbleOrder ? 0xC0 : 0x80;
        return *this;
    }
    eKDChan& compound()
    {
        flags |= 0x10;
        return *this;
    }
    eKDChan& when(uint8_t result)
    {
        condition = result;
        return *this;
    }
};

class eKDDescriptorBuilder {
public:
    eKDDescriptorBuilder& littleEndian(bool on) { return flag(KD_DESC_LITTLE_ENDIAN, on); }
    eKDDescriptorBuilder& upgradable(bool on = true) { return flag(KD_DESC_UPGRADABLE, on); }
    eKDDescriptorBuilder& fixedBitRate(bool on = true) { return flag(KD_DESC_FIXED_BITRATE, on); }
    eKDDescriptorBuilder& customUrl(bool on = true) { return flag(KD_DESC_CUSTOM_URL, on); }
    eKDDescriptorBuilder& requiredVersion(uint8_t major, uint8_t minor)
    {
        versionMajor = major;
        versionMinor = minor;
        return *this;
    }
    eKDDescriptorBuilder& architecture(uint8_t code)
    {
        arch = code;
        return *this;
    }
    eKDDescriptorBuilder& variablesSize(uint16_t size)
    {
        imageSize = size;
        return *this;
    }
    eKDDescriptorBuilder& verificationBlockSize(uint16_t size)
    {
        verification = size;
        return *this;
    }

    // Top-level entries, in table order.
    eKDDescriptorBuilder& add(const eKDVar& variable);
    eKDDescriptorBuilder& heading(const std::string& name) { return add(eKDVar::heading(name)); }
    // Index of the top-level variable last added (rule operands count from the first of them).
    int lastTopLevelIndex() const { return int(topLevel.size()) - 1; }

    // Variable structs: the index for eKDVar::structure / structArray.
    int addStruct(uint16_t size);
    eKDDescriptorBuilder& addMember(int structIndex, const eKDVar& member);
    eKDDescriptorBuilder& addStructRuleList(int structIndex, const std::vector<eKDRule>& items);

    // Top-level rule lists; the closing zero item is added unless unterminated is set. The
    // result counts the top-level lists added before it.
    int addRuleList(const std::vector<eKDRule>& items, bool unterminated = false);

    // Value-text lists: returns the list number.
    int addValueTextList(const std::vector<std::pair<int32_t, std::string>>& texts);

    // Channel structs and CAN channels.
    int addChannelStruct(uint16_t size);
    eKDDescriptorBuilder& addChannelMember(int channelStruct, const eKDChan& channel);
    eKDDescriptorBuilder& addChannel(const eKDChan& channel);
    eKDDescriptorBuilder& channelGroupEnd() { return addChannel(eKDChan{}); }

    // A tool with its status texts (tool numbers count from 0 in the order added).
    eKDDescriptorBuilder& addTool(const std::string& text, uint8_t steps, uint8_t condition,
                                  const std::vector<std::string>& statusTexts = {});

    // A bare empty tool entry (a leading or an extra separator); addTool adds no separator
    // after one.
    eKDDescriptorBuilder& addEmptyToolEntry();

    std::vector<uint8_t> build() const;
    // The bootloader's 8-byte form: KD_DESC_NO_FIRMWARE with the page size.
    std::vector<uint8_t> shortForm(uint16_t pageSize) const;

    uint8_t flags = 0;

private:
    eKDDescriptorBuilder& flag(uint8_t bit, bool on)
    {
        flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit);
        return *this;
    }
    struct eStruct {
        uint16_t size = 0;
        std::vector<eKDVar> members;
        std::vector<std::vector<eKDRule>> ruleLists;
    };
    struct eChannelStruct {
        uint16_t size = 0;
        std::vector<eKDChan> members;
    };
    struct eTool {
        std::string text;
        uint8_t steps = 0;
        uint8_t condition = 0;
    };

    uint8_t arch = 0x01;
    uint8_t versionMajor = 2;
    uint8_t versionMinor = 0;
    uint16_t imageSize = 0;
    uint16_t verification = 0;
    std::vector<eStruct> structs;
    std::vector<eKDVar> topLevel;
    std::vector<std::vector<eKDRule>> ruleLists;
    std::vector<std::pair<int32_t, std::string>> valueTexts;
    int valueTextLists = 0;
    std::vector<eChannelStruct> channelStructs;
    std::vector<eKDChan> canChannels;
    std::vector<eTool> tools;
};

// A variable image for a descriptor built above: each top-level variable (and each member of
// each struct instance) set to its default, in the descriptor's byte order. Uses the device
// model's own writer, so it is only for setting up a simulated device's starting values.
std::vector<uint8_t> kdDefaultImage(const std::vector<uint8_t>& descriptorBytes);
// A device holding these descriptor bytes after its descriptor check (null when it fails, with
// the reason), not on a bus.
std::unique_ptr<eKDDevice> kdCheckedDevice(const std::vector<uint8_t>& descriptorBytes, wxString& error);

// A descriptor with a bit of everything, for tests that need a realistic device. Layout of
// its 52-byte image:
//   struct 0 "Output" (4 bytes): "Mode" u8 @0 (0..3, default 1), "Current" u16 @2 (0..300,
//     default 100, x1/10, 1 decimal); struct rule list: Mode == 1
//   "General" heading; "Name" text[12] @0; "Node" u8 @12 (1..10, default 5); "Base id" u16 @14
//     role 0x20 (0..0x7FF, default 0x500); "Group" u8 @16 role 0x10; "Switch" u8 @17 enum list 0
//     (Off/On); "Offset" s16 @18 (-100..100, default -5); "Big" u32 @20 (default 100000); "Flag"
//     bool @24 (default 1)
//   "Outputs" heading; "Outputs used" u8 @25 (0..4, default 1); "Output" array of 4 "Output"
//     @28; "Trim" s8 @44 (default -3)
//   "Input" heading; "In id" u32 @48 role 0x50 (format 3)
//   rule list 0 (top level): Node > 2; value-text lists 0 Off/On and 1 Low/Mid/High
//   channel struct 0 (16 units): "i\nA" u16 @0, "s" u8 @2; CAN channels "speed\nkm/h" u16 @0
//     slot 0 (x1/10, 1 decimal), "rpm" u16 @2 slot 0, separator, "state" u8 @8 slot 1 enum 1,
//     "out" array of 2 channel structs @16 numbered from 1
//   tools "Calibrate" (3 steps; status texts "Wait", "Done") and "Reset" (1 step)
eKDDescriptorBuilder kdSampleDescriptor(bool littleEndian);
