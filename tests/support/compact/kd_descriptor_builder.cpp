#include "support/compact/kd_descriptor_builder.h"

#include "model/compact/kd_device.h"

#include <algorithm>
#include <cstring>

eKDVar eKDVar::number(const std::string& name, uint16_t offset, uint8_t type, int32_t lo, int32_t hi)
{
    eKDVar v;
    v.name = name;
    v.offset = offset;
    v.type = type;
    v.minimum = lo;
    v.maximum = hi;
    return v;
}

eKDVar eKDVar::text(const std::string& name, uint16_t offset, uint8_t length)
{
    eKDVar v = number(name, offset, kdTypeText, 0, 0);
    v.count = length;
    return v;
}

eKDVar eKDVar::heading(const std::string& name)
{
    eKDVar v = number(name, 0, kdTypeHeading, 0, 0);
    return v;
}

eKDVar eKDVar::structure(const std::string& name, uint16_t offset, int structIndex)
{
    eKDVar v = number(name, offset, kdTypeStruct, 0, 0);
    v.format = uint8_t(structIndex);
    return v;
}

eKDVar eKDVar::structArray(const std::string& name, uint16_t offset, int structIndex, uint8_t elements)
{
    eKDVar v = structure(name, offset, structIndex);
    v.type = kdTypeStructArray;
    v.count = elements;
    return v;
}

eKDChan eKDChan::make(const std::string& nameAndUnit, uint8_t type, uint16_t bytePosition, uint8_t slot)
{
    eKDChan c;
    c.nameAndUnit = nameAndUnit;
    c.type = type;
    c.position = bytePosition;  // page x 8 + byte equals the byte position in the slot's frames
    c.flags = uint8_t(slot & 15);
    return c;
}

eKDChan eKDChan::structure(const std::string& n, uint16_t pos, int channelStruct)
{
    eKDChan c = make(n, 8, pos, 0);
    c.decimals = uint8_t(channelStruct);
    return c;
}

eKDChan eKDChan::structArray(const std::string& n, uint16_t pos, int channelStruct, uint8_t elements,
                             uint8_t firstNumber)
{
    eKDChan c = make(n, 24, pos, 0);
    c.decimals = uint8_t(channelStruct);
    c.bitCount = elements;
    c.bitPosition = firstNumber;
    return c;
}

eKDDescriptorBuilder& eKDDescriptorBuilder::add(const eKDVar& variable)
{
    topLevel.push_back(variable);
    return *this;
}

int eKDDescriptorBuilder::addStruct(uint16_t size)
{
    structs.push_back(eStruct{size, {}, {}});
    return int(structs.size()) - 1;
}

eKDDescriptorBuilder& eKDDescriptorBuilder::addMember(int structIndex, const eKDVar& member)
{
    structs.at(size_t(structIndex)).members.push_back(member);
    return *this;
}

eKDDescriptorBuilder& eKDDescriptorBuilder::addStructRuleList(int structIndex, const std::vector<eKDRule>& items)
{
    std::vector<eKDRule> list = items;
    list.push_back(eKDRule{});
    structs.at(size_t(structIndex)).ruleLists.push_back(list);
    return *this;
}

int eKDDescriptorBuilder::addRuleList(const std::vector<eKDRule>& items, bool unterminated)
{
    std::vector<eKDRule> list = items;
    if (!unterminated)
        list.push_back(eKDRule{});
    ruleLists.push_back(list);
    return int(ruleLists.size()) - 1;
}

int eKDDescriptorBuilder::addValueTextList(const std::vector<std::pair<int32_t, std::string>>& texts)
{
    if (valueTextLists > 0)
        valueTexts.push_back({0, ""});
    for (const auto& t : texts)
        valueTexts.push_back(t);
    return valueTextLists++;
}

int eKDDescriptorBuilder::addChannelStruct(uint16_t size)
{
    channelStructs.push_back(eChannelStruct{size, {}});
    return int(channelStructs.size()) - 1;
}

eKDDescriptorBuilder& eKDDescriptorBuilder::addChannelMember(int channelStruct, const eKDChan& channel)
{
    channelStructs.at(size_t(channelStruct)).members.push_back(channel);
    return *this;
}

eKDDescriptorBuilder& eKDDescriptorBuilder::addChannel(const eKDChan& channel)
{
    canChannels.push_back(channel);
    return *this;
}

eKDDescriptorBuilder& eKDDescriptorBuilder::addTool(const std::string& text, uint8_t steps, uint8_t condition,
                                                    const std::vector<std::string>& statusTexts)
{
    if (!tools.empty() && !tools.back().text.empty())
        tools.push_back(eTool{});
    tools.push_back(eTool{text, steps, condition});
    for (const std::string& s : statusTexts)
        tools.push_back(eTool{s, 0, 0});
    return *this;
}

eKDDescriptorBuilder& eKDDescriptorBuilder::addEmptyToolEntry()
{
    tools.push_back(eTool{});
    return *this;
}

namespace {

class eWriter {
public:
    explicit eWriter(bool little) : little(little) {}
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        if (little) {
            u8(uint8_t(v));
            u8(uint8_t(v >> 8));
        } else {
            u8(uint8_t(v >> 8));
            u8(uint8_t(v));
        }
    }
    void u32(uint32_t v)
    {
        if (little) {
            u16(uint16_t(v));
            u16(uint16_t(v >> 16));
        } else {
            u16(uint16_t(v >> 16));
            u16(uint16_t(v));
        }
    }
    void text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    std::vector<uint8_t> bytes;

private:
    bool little;
};

void writeVariable(eWriter& w, const eKDVar& v)
{
    w.text(v.name, 20);
    w.u16(v.offset);
    w.u8(v.type);
    w.u8(v.role);
    w.u8(v.count);
    w.u8(v.format);
    w.u8(v.extra);
    w.u8(v.condition);
    w.u16(v.multiplier);
    w.u16(v.divider);
    w.u32(uint32_t(v.minimum));
    w.u32(uint32_t(v.maximum));
    w.u32(uint32_t(v.defaultValue));
}

void writeRule(eWriter& w, const eKDRule& r)
{
    w.u16(r.operation);
    w.u16(r.left);
    w.u32(uint32_t(r.right));
}

void writeChannel(eWriter& w, const eKDChan& c)
{
    w.text(c.nameAndUnit, 18);
    if (c.nameAndUnit.empty()) {
        w.zeros(14);
        return;
    }
    w.u16(c.position);
    w.u8(c.type);
    w.u8(c.flags);
    w.u8(c.bitCount);
    w.u8(c.bitPosition);
    w.u8(c.decimals);
    w.u8(c.condition);
    w.u16(c.multiplier);
    w.u16(c.divider);
    w.u16(uint16_t(c.offset));
}

} // namespace

std::vector<uint8_t> eKDDescriptorBuilder::build() const
{
    const bool little = flags & KD_DESC_LITTLE_ENDIAN;
    eWriter w(little);
    size_t memberCount = 0, ruleCount = 0, channelMembers = 0;
    for (const eStruct& s : structs) {
        memberCount += s.members.size();
        for (const auto& list : s.ruleLists)
            ruleCount += list.size();
    }
    for (const auto& list : ruleLists)
        ruleCount += list.size();
    for (const eChannelStruct& c : channelStructs)
        channelMembers += c.members.size();
    size_t toolCount = tools.size();

    w.u8(kdDescriptorMagic);
    w.u8(arch);
    w.u8(versionMajor);
    w.u8(versionMinor);
    w.u8(uint8_t(flags & ~KD_DESC_NO_FIRMWARE));
    w.u8(0);
    w.u16(imageSize);
    w.zeros(54);
    w.u16(uint16_t(memberCount + topLevel.size()));
    w.u16(uint16_t(ruleCount));
    w.u16(uint16_t(valueTexts.size()));
    w.u16(uint16_t(channelMembers + canChannels.size()));
    w.u16(uint16_t(toolCount));
    w.u8(uint8_t(structs.size()));
    w.u8(uint8_t(channelStructs.size()));
    w.u16(verification);

    for (const eStruct& s : structs) {
        w.u16(s.size);
        w.u16(uint16_t(s.members.size()));
        w.u8(uint8_t(s.ruleLists.size()));
        w.zeros(7);
    }
    for (const eStruct& s : structs)
        for (const eKDVar& v : s.members)
            writeVariable(w, v);
    for (const eKDVar& v : topLevel)
        writeVariable(w, v);
    for (const eStruct& s : structs)
        for (const auto& list : s.ruleLists)
            for (const eKDRule& r : list)
                writeRule(w, r);
    for (const auto& list : ruleLists)
        for (const eKDRule& r : list)
            writeRule(w, r);
    for (const auto& [value, text] : valueTexts) {
        w.u32(uint32_t(value));
        w.text(text, 28);
    }
    for (const eChannelStruct& c : channelStructs) {
        w.u16(c.size);
        w.u16(uint16_t(c.members.size()));
        w.zeros(8);
    }
    for (const eChannelStruct& c : channelStructs)
        for (const eKDChan& ch : c.members)
            writeChannel(w, ch);
    for (const eKDChan& ch : canChannels)
        writeChannel(w, ch);
    for (const eTool& t : tools) {
        w.text(t.text, 41);
        w.u8(0);
        w.u8(t.steps);
        w.u8(t.condition);
    }
    return w.bytes;
}

std::vector<uint8_t> eKDDescriptorBuilder::shortForm(uint16_t pageSize) const
{
    eWriter w(flags & KD_DESC_LITTLE_ENDIAN);
    w.u8(kdDescriptorMagic);
    w.u8(arch);
    w.u8(versionMajor);
    w.u8(versionMinor);
    w.u8(uint8_t(flags | KD_DESC_NO_FIRMWARE));
    w.u8(0);
    w.u16(pageSize);
    return w.bytes;
}

std::unique_ptr<eKDDevice> kdCheckedDevice(const std::vector<uint8_t>& descriptorBytes, wxString& error)
{
    auto device = std::make_unique<eKDDevice>();
    std::memcpy(device->descriptor.data(), descriptorBytes.data(), std::min(descriptorBytes.size(), kdDescriptorRoom));
    device->descriptorLength = int(descriptorBytes.size());
    if (!device->checkDescriptor(error))
        return nullptr;
    return device;
}

std::vector<uint8_t> kdDefaultImage(const std::vector<uint8_t>& descriptorBytes)
{
    wxString error;
    const auto device = kdCheckedDevice(descriptorBytes, error);
    if (!device)
        return {};
    device->applyDefaults();
    return std::vector<uint8_t>(device->variableImage.begin(), device->variableImage.begin() + device->variablesSize());
}

eKDDescriptorBuilder kdSampleDescriptor(bool littleEndian)
{
    eKDDescriptorBuilder b;
    b.littleEndian(littleEndian).requiredVersion(2, 5).variablesSize(52);
    const int output = b.addStruct(4);
    b.addMember(output, eKDVar::u8("Mode", 0).limits(0, 3).withDefault(1));
    b.addMember(output, eKDVar::u16("Current", 2).limits(0, 300).withDefault(100).scaled(1, 10, 1));
    b.addStructRuleList(output, {eKDRule::constant(eKDRule::equal, 0, 1)});
    b.heading("General");
    b.add(eKDVar::text("Name", 0, 12));
    b.add(eKDVar::u8("Node", 12).limits(1, 10).withDefault(5));
    b.add(eKDVar::u16("Base id", 14).withRole(0x20).limits(0, 0x7FF).withDefault(0x500));
    b.add(eKDVar::u8("Group", 16).withRole(0x10).limits(0, 3));
    b.add(eKDVar::u8("Switch", 17).enumeration(0).limits(0, 1));
    b.add(eKDVar::s16("Offset", 18).limits(-100, 100).withDefault(-5));
    b.add(eKDVar::u32("Big", 20).withDefault(100000));
    b.add(eKDVar::boolean("Flag", 24).withDefault(1));
    b.heading("Outputs");
    b.add(eKDVar::u8("Outputs used", 25).limits(0, 4).withDefault(1));
    b.add(eKDVar::structArray("Output", 28, output, 4));
    b.add(eKDVar::s8("Trim", 44).withDefault(-3));
    b.heading("Input");
    eKDVar in = eKDVar::u32("In id", 48).withRole(0x50);
    in.format = 3;
    b.add(in);
    b.addRuleList({eKDRule::constant(eKDRule::greater, 2, 2)});
    b.addValueTextList({{0, "Off"}, {1, "On"}});
    b.addValueTextList({{0, "Low"}, {1, "Mid"}, {2, "High"}});
    const int cs = b.addChannelStruct(16);
    b.addChannelMember(cs, eKDChan::u16("i\nA", 0, 0));
    b.addChannelMember(cs, eKDChan::u8("s", 2, 0));
    b.addChannel(eKDChan::u16("speed\nkm/h", 0, 0).scaled(1, 10, 0, 1));
    b.addChannel(eKDChan::u16("rpm", 2, 0));
    b.channelGroupEnd();
    b.addChannel(eKDChan::u8("state", 8, 1).enumeration(1));
    b.addChannel(eKDChan::structArray("out", 16, cs, 2, 1));
    b.addTool("Calibrate", 3, 0, {"Wait", "Done"});
    b.addTool("Reset", 1, 0);
    return b;
}
