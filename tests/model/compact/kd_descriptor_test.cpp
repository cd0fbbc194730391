// Descriptor check and parsing: byte orders, the version rule, sizes, derived tables, bounds.
#include "model/compact/compact_helpers.h"
#include "model/compact/developer_mode.h"
#include "model/compact/kd_descriptor.h"
#include "model/compact/kd_device.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/scripted_prompt.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A device holding bytes as if they had just been received.
std::unique_ptr<eKDDevice> received(const std::vector<uint8_t>& bytes)
{
    auto d = std::make_unique<eKDDevice>();
    // The copy stops at kdDescriptorRoom, so an oversized vector cannot run past the device's
    // buffer, while descriptorLength still takes the full size.
    std::memcpy(d->descriptor.data(), bytes.data(), std::min(bytes.size(), kdDescriptorRoom));
    d->descriptorLength = int(bytes.size());
    return d;
}

// Keeps the device alive beside the tables parsed from it, so a test can compare both. The device
// is on the heap, so its address does not change when the struct is returned by value.
struct eParsedDevice {
    std::unique_ptr<eKDDevice> device;
    eKDDescriptor parsed;
};

// Runs the check first and parses afterwards, because the check is what brings the working copy
// into host order. A refused descriptor is reported but does not stop the helper: the ASSERT
// macros need a function returning void, so EXPECT is used and parsing still follows.
eParsedDevice checked(const std::vector<uint8_t>& bytes)
{
    eParsedDevice p{received(bytes), {}};
    wxString error;
    EXPECT_TRUE(p.device->checkDescriptor(error)) << error;
    p.device->parseDescriptor(p.parsed);
    return p;
}

// Cuts the working copy down to the received length, leaving out the unused rest of the buffer.
std::vector<uint8_t> tableBytes(const eKDDevice& d)
{
    return std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.begin() + d.descriptorLength);
}

} // namespace

TEST(KDDescriptor, bothByteOrdersParseToTheSameTables)
{
    const std::vector<uint8_t> little = kdSampleDescriptor(true).build();
    const std::vector<uint8_t> big = kdSampleDescriptor(false).build();
    ASSERT_EQ(little.size(), big.size());
    // If the builder ignored the byte order, both inputs would be equal and the comparisons below
    // would prove nothing.
    ASSERT_NE(little, big);
    eParsedDevice l = checked(little), b = checked(big);

    // The raw copy keeps what the device sent; the working copy is in host order.
    EXPECT_TRUE(std::equal(big.begin(), big.end(), b.device->rawDescriptor.begin()));
    // These are the working copies after the check, so multi-byte fields must agree although the
    // bytes received did not.
    std::vector<uint8_t> lt = tableBytes(*l.device), bt = tableBytes(*b.device);
    lt[4] = bt[4] = 0;  // the byte-order flag itself differs
    EXPECT_EQ(lt, bt);

    for (eParsedDevice* p : {&l, &b}) {
        const eKDDescriptor& d = p->parsed;
        EXPECT_EQ(d.header->variablesSize, 52);
        // The two struct members come first in the table as entries 0 and 1, so the 15 top-level
        // variables start at index 2.
        EXPECT_EQ(d.header->variableCount, 2 + 15);
        EXPECT_EQ(d.firstTopLevelVariable, 2);
        EXPECT_EQ(d.structMemberRanges.size(), 1u);
        // Rule ranges are half-open: struct 0 owns rules 0 and 1, and rule 2 is the first
        // top-level one.
        EXPECT_EQ(d.structMemberRanges[0].firstRule, 0);
        EXPECT_EQ(d.structMemberRanges[0].endRule, 2);
        EXPECT_EQ(d.firstTopLevelRule, 2);
        EXPECT_EQ(d.variables[2].nameText(), "General");
        EXPECT_EQ(d.variables[4].nameText(), "Node");
        EXPECT_EQ(d.variables[5].offset, 14);
        // The two low bytes of 0x500 differ, so a missed swap would show. The values below add a
        // negative number and one too large for 16 bits (100000).
        EXPECT_EQ(d.variables[5].defaultValue, 0x500);
        EXPECT_EQ(d.variables[8].minimum, -100);
        EXPECT_EQ(d.variables[9].defaultValue, 100000);
        // The operation byte carries a 0x40 flag beside the comparison, and parsing leaves it in
        // place.
        EXPECT_EQ(d.rules[2].operation, eKDRule::greater | 0x40);
        EXPECT_EQ(d.rules[2].right, 2);
        EXPECT_EQ(d.valueTextList(1).size(), 3u);
        EXPECT_STREQ(d.valueTextList(1)[2]->text, "High");
        EXPECT_EQ(d.valueTextList(1)[2]->value, 2);
        EXPECT_EQ(d.firstCanChannel, 2);
        // Groups hold indices into the channel table. Entry 4 is in neither group because it is
        // the empty entry that separates them.
        ASSERT_EQ(d.canChannelGroups.size(), 2u);
        EXPECT_EQ(d.canChannelGroups[0], (std::vector<uint16_t>{2, 3}));
        EXPECT_EQ(d.canChannelGroups[1], (std::vector<uint16_t>{5, 6}));
        EXPECT_EQ(d.channels[2].divider, 10);
        EXPECT_EQ(d.channels[6].position, 16);
        EXPECT_EQ(d.channelStructs[0].size, 16);
        EXPECT_STREQ(d.tools[0].text, "Calibrate");
        // An unused tool keeps its place, so the tool after it is still found at index 4 and not
        // moved down.
        EXPECT_TRUE(d.tools[3].isEmpty());
        EXPECT_STREQ(d.tools[4].text, "Reset");
        EXPECT_EQ(p->device->state, kdStateGotDescriptor);
        EXPECT_EQ(p->device->statusText, "got descriptor");
    }
}

// Each row pairs a required version and a size error with the expected outcome. 2.5 is the highest
// version accepted here: a higher minor (2.6) or major (3.0) gives the newer-program state, whose
// text names the version asked for. A length wrong by one byte either way gives "wrong
// descriptor".
TEST(KDDescriptor, versionRuleAndSize)
{
    const struct {
        uint8_t major, minor;
        int extraBytes;
        bool accepted;
        int state;
        const char* status;
    } cases[] = {
        {2, 5, 0, true, kdStateGotDescriptor, "got descriptor"},
        {1, 0, 0, true, kdStateGotDescriptor, "got descriptor"},
        {2, 6, 0, false, kdStateNewerProgram, "Kestrel Desk v2.6+ required."},
        {3, 0, 0, false, kdStateNewerProgram, "Kestrel Desk v3.0+ required."},
        {3, 0, 1, false, kdStateNewerProgram, "Kestrel Desk v3.0+ required."},  // before the size
        {2, 5, 1, false, kdStateWrongDescriptor, "wrong descriptor"},
        {2, 5, -1, false, kdStateWrongDescriptor, "wrong descriptor"},
    };
    for (bool little : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.major) << "." << int(c.minor) << " extra " << c.extraBytes
                                            << (little ? " LE" : " BE"));
            eKDDescriptorBuilder b = kdSampleDescriptor(little);
            b.requiredVersion(c.major, c.minor);
            std::vector<uint8_t> bytes = b.build();
            // The length is changed after building, so the tables inside still describe the
            // original size.
            if (c.extraBytes > 0)
                bytes.push_back(0);
            else if (c.extraBytes < 0)
                bytes.pop_back();
            auto d = received(bytes);
            // The marker text shows that an accepted descriptor leaves the caller's error string
            // alone, while a refused one puts the status text there.
            wxString error = "untouched";
            // The capture has to exist before the check runs, since the check writes the trace
            // line looked for below.
            eTraceCapture trace;
            EXPECT_EQ(d->checkDescriptor(error), c.accepted);
            EXPECT_EQ(d->state, c.state);
            EXPECT_EQ(d->statusText, c.status);
            EXPECT_EQ(error, c.accepted ? wxString("untouched") : wxString(c.status));
            // The required version is traced in accepted and refused cases alike.
            EXPECT_NE(trace.text().find(wxString::Format("checkDescriptor: requires kd %i.%i\n", c.major, c.minor)),
                      std::string::npos);
        }
    }
}

// The short form is 8 bytes long and has no tables. Its size field is at bytes 6 and 7, and 0x0100
// reveals a wrong byte order: read the wrong way round it would be 1 instead of 256.
TEST(KDDescriptor, shortFormConvertsOnlyThePageSize)
{
    for (bool little : {true, false}) {
        SCOPED_TRACE(little);
        eKDDescriptorBuilder b;
        b.littleEndian(little).requiredVersion(1, 2);
        const std::vector<uint8_t> bytes = b.shortForm(0x0100);
        ASSERT_EQ(bytes.size(), 8u);
        auto d = received(bytes);
        wxString error;
        EXPECT_TRUE(d->checkDescriptor(error)) << error;
        EXPECT_EQ(d->variablesSize(), 0x0100);
        EXPECT_TRUE(d->descriptorFlags() & KD_DESC_NO_FIRMWARE);
        // The raw copy must stay unconverted: 0x0100 has its low byte 0x00 first in little-endian
        // and its high byte 0x01 first in big-endian.
        EXPECT_EQ(d->rawDescriptor[6], little ? 0x00 : 0x01);
        // With one byte more it is refused like any other.
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        auto e = received(longer);
        EXPECT_FALSE(e->checkDescriptor(error));
        EXPECT_EQ(e->statusText, "wrong descriptor");
    }
}

// The struct's single rule takes two entries, the second being its closing item, so its range ends
// at 2. The two top-level rules bring the count to 4, which leaves no closing item after them, so
// the table's end has to finish that list.
TEST(KDDescriptor, ruleListWithoutClosingItemEndsAtTheTable)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(2);
    const int s = b.addStruct(2);
    b.addMember(s, eKDVar::u8("a", 0));
    b.addStructRuleList(s, {eKDRule::constant(eKDRule::equal, 0, 1)});
    b.add(eKDVar::u8("top", 0));
    b.addRuleList({eKDRule::constant(eKDRule::less, 0, 4), eKDRule::constant(eKDRule::always, 0, 0, true)}, true);
    eParsedDevice p = checked(b.build());
    EXPECT_EQ(p.parsed.header->ruleCount, 4);
    EXPECT_EQ(p.parsed.structMemberRanges[0].endRule, 2);
    EXPECT_EQ(p.parsed.firstTopLevelRule, 2);

    // A struct claiming more rule lists than there are stops at ruleCount.
    std::vector<uint8_t> bytes = b.build();
    // Struct entries start right after the 76-byte header, and byte 4 of an entry is its number of
    // rule lists. The table holds just two lists, so a search for five must end at rule 4. The
    // descriptor is still accepted.
    bytes[76 + 4] = 5;  // rule lists of struct 0
    eParsedDevice q = checked(bytes);
    EXPECT_EQ(q.parsed.structMemberRanges[0].endRule, 4);
}

// The table built here is: 0 empty, 1 "a", 2 empty, 3 empty, 4 "b", 5 "c". Three empty entries
// make four groups, and the empty groups stay in the list so that set numbers do not shift.
TEST(KDDescriptor, channelGroupsSplitAtEmptyEntries)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(1);
    b.add(eKDVar::u8("v", 0));
    b.channelGroupEnd();
    b.addChannel(eKDChan::u8("a", 0, 0));
    b.channelGroupEnd();
    b.channelGroupEnd();
    b.addChannel(eKDChan::u8("b", 1, 0));
    b.addChannel(eKDChan::u8("c", 2, 0));
    eParsedDevice p = checked(b.build());
    // Every empty entry starts the next set, also at the start and twice in a row: set 1 is
    // "a", set 3 "b" and "c".
    ASSERT_EQ(p.parsed.canChannelGroups.size(), 4u);
    EXPECT_TRUE(p.parsed.canChannelGroups[0].empty());
    EXPECT_EQ(p.parsed.canChannelGroups[1], (std::vector<uint16_t>{1}));
    EXPECT_TRUE(p.parsed.canChannelGroups[2].empty());
    EXPECT_EQ(p.parsed.canChannelGroups[3], (std::vector<uint16_t>{4, 5}));
    // Asking for a set beyond the last one yields an empty set.
    EXPECT_TRUE(p.parsed.canChannelSet(4).empty());
}

TEST(KDDescriptor, resetClearsTheCanValues)
{
    eKDDescriptor d;
    // Slot 4 is filled so that the loop below can tell a real reset from values that were merely
    // at their defaults.
    d.canGroup = 3;
    d.frameBaseId[4] = 0x123;
    d.frameIdOffset[4] = 2;
    d.frameName[4] = "x";
    d.reset();
    EXPECT_EQ(d.canGroup, 0);
    for (int i = 0; i < eKDDescriptor::frameSlots; ++i) {
        // An unset base ID is -1 because 0 is itself a valid CAN identifier.
        EXPECT_EQ(d.frameBaseId[i], -1);
        EXPECT_EQ(d.frameIdOffset[i], 0);
        EXPECT_TRUE(d.frameName[i].empty());
    }
}

// Descriptors whose entries reach outside what they describe are refused as a whole.
TEST(KDDescriptor, entriesOutsideTheirBoundsAreWrongDescriptors)
{
    // Each case adds its entries to a builder that already has an 8-byte variable image, so valid
    // offsets are 0 to 7.
    struct eCase {
        const char* name;
        std::function<void(eKDDescriptorBuilder&)> build;
    };
    // The first cases miss by little: a u16 at offset 7 needs bytes 7 and 8, and a text of 5 at
    // offset 4 would end at 9. "missing struct" refers to struct 3 although none was added.
    const eCase cases[] = {
        {"u16 past the image", [](eKDDescriptorBuilder& b) { b.add(eKDVar::u16("x", 7)); }},
        {"text past the image", [](eKDDescriptorBuilder& b) { b.add(eKDVar::text("t", 4, 5)); }},
        {"missing struct", [](eKDDescriptorBuilder& b) { b.add(eKDVar::structure("s", 0, 3)); }},
        {"array past the image",
         [](eKDDescriptorBuilder& b) {
             // Three elements of 4 bytes need 12, more than the image's 8, although the first two
             // fit.
             const int s = b.addStruct(4);
             b.addMember(s, eKDVar::u8("m", 0));
             b.add(eKDVar::structArray("a", 0, s, 3));
         }},
        {"member past its struct",
         [](eKDDescriptorBuilder& b) {
             // The u16 takes bytes 1 and 2 of a struct that ends after byte 1. The variable itself
             // fits the image, so the member has to be checked against its struct.
             const int s = b.addStruct(2);
             b.addMember(s, eKDVar::u16("m", 1));
             b.add(eKDVar::structure("s", 0, s));
         }},
        {"struct containing itself",
         [](eKDDescriptorBuilder& b) {
             // Every size and offset here is within bounds, so the nesting itself has to be
             // detected; following the members would never end.
             const int s = b.addStruct(2);
             b.addMember(s, eKDVar::structure("self", 0, s));
             b.add(eKDVar::structure("s", 0, s));
         }},
        {"channel in frame 256", [](eKDDescriptorBuilder& b) { b.addChannel(eKDChan::u8("c", 256 * 8, 0)); }},
        {"channel struct missing", [](eKDDescriptorBuilder& b) { b.addChannel(eKDChan::structure("c", 0, 2)); }},
        {"channel array past frame 255",
         [](eKDDescriptorBuilder& b) {
             // A channel position is frame times 8 plus byte, which gives 256 * 8 = 2048
             // positions. One element of 1024 bytes covers 128 frames, so the third would start at
             // frame 256.
             const int cs = b.addChannelStruct(1024);
             b.addChannelMember(cs, eKDChan::u8("m", 0, 0));
             b.addChannel(eKDChan::structArray("c", 0, cs, 3, 0));
         }},
    };
    for (const eCase& c : cases) {
        // Both byte orders are tried because the limits have to be compared with converted values.
        for (bool little : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (little ? " LE" : " BE"));
            eKDDescriptorBuilder b;
            b.littleEndian(little).variablesSize(8);
            c.build(b);
            auto d = received(b.build());
            wxString error;
            EXPECT_FALSE(d->checkDescriptor(error));
            EXPECT_EQ(error, "wrong descriptor");
            EXPECT_EQ(d->state, kdStateWrongDescriptor);
        }
    }
    // The same shapes within bounds are fine.
    eKDDescriptorBuilder ok;
    ok.littleEndian(true).variablesSize(8);
    // These end exactly on the limits: the u16 fills bytes 6 and 7, and the channel below sits at
    // 2047, the last byte of frame 255.
    ok.add(eKDVar::u16("x", 6)).add(eKDVar::text("t", 0, 4));
    ok.addChannel(eKDChan::u8("c", 255 * 8 + 7, 0));
    auto d = received(ok.build());
    wxString error;
    EXPECT_TRUE(d->checkDescriptor(error)) << error;
}

namespace {

// Writes the low byte first whatever the host's order, matching the little-endian descriptors
// patched here.
void put16(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// A little-endian 2.5 descriptor with three variable structs or three channel structs whose
// member counts (10, 65525, 7) add up to 65542: 6 once cut to 16 bits. The last variable or
// channel is a struct of struct 1, whose members would be entries 10 to 65534.
std::vector<uint8_t> wrappingCounts(bool channels)
{
    // The seven entries are what make the wrapped sum believable: 6 members plus one top-level
    // entry would fill the table exactly.
    const unsigned structs = 3, entries = 7, entrySize = channels ? 32 : 44;
    // The layout is header, struct entries of 12 bytes, then the variable or channel table. Bytes
    // not set below stay zero.
    std::vector<uint8_t> b(76 + structs * 12 + entries * entrySize, 0);
    b[0] = 76;
    b[2] = 2;
    b[3] = 5;
    b[4] = 0x01;
    put16(b, 6, 64);                       // variable image
    put16(b, channels ? 68 : 62, entries); // channel or variable count
    b[channels ? 73 : 72] = uint8_t(structs);
    const unsigned counts[3] = {10, 65525, 7};
    for (unsigned i = 0; i < structs; ++i) {
        put16(b, 76 + i * 12, channels ? 8 : 4); // size
        put16(b, 76 + i * 12 + 2, counts[i]);
    }
    const size_t table = 76 + structs * 12;
    for (unsigned i = 0; i < entries; ++i) {
        const size_t e = table + i * entrySize;
        // A non-zero first byte keeps the entry from being all zero.
        b[e] = uint8_t('a' + i);
        if (channels) {
            put16(b, e + 18, i * 8); // position
        } else {
            put16(b, e + 20, i);     // offset
            b[e + 36] = 255;         // maximum
            put16(b, e + 28, 1);     // multiplier
            put16(b, e + 30, 1);     // divider
        }
    }
    // Entry 6 is the one that would count as top-level after the wrap. Its own extent fits (offset
    // 6 plus 4 bytes in an image of 64, or position 48 plus 8), so the member counts are the
    // reason for refusal.
    const size_t last = table + 6 * entrySize;
    if (channels) {
        b[last + 20] = 8; // type: channel struct
        b[last + 24] = 1; // of struct 1
    } else {
        b[last + 22] = 8; // type: struct
        b[last + 25] = 1; // of struct 1
    }
    return b;
}

} // namespace

// Counts from a device summed in 16 bits wrap round and pass as small; they must be refused.
TEST(KDDescriptor, memberCountsBeyondTheirTableAreWrongDescriptors)
{
    struct eCase {
        const char* name;
        bool channels;
        size_t size;
    };
    for (const eCase& c : {eCase{"variable structs", false, 420}, eCase{"channel structs", true, 336}}) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = wrappingCounts(c.channels);
        // Confirms the hand-made layout: 76 + 3 * 12 + 7 * 44 = 420 for variables and 76 + 3 * 12
        // + 7 * 32 = 336 for channels. A wrong length would be refused with the same text and hide
        // what is tested.
        ASSERT_EQ(bytes.size(), c.size);
        auto d = received(bytes);
        wxString error;
        EXPECT_FALSE(d->checkDescriptor(error));
        EXPECT_EQ(error, "wrong descriptor");
        EXPECT_EQ(d->state, kdStateWrongDescriptor);
    }
    // Counts that fit their tables exactly still pass.
    std::vector<uint8_t> fits = wrappingCounts(false);
    // With 2 + 2 + 2 members, entries 0 to 5 belong to structs and entry 6 is top-level. Struct 1,
    // which entry 6 uses, then owns entries 2 and 3, whose offsets 2 and 3 lie inside its 4 bytes.
    put16(fits, 76 + 2, 2);
    put16(fits, 76 + 12 + 2, 2);
    put16(fits, 76 + 24 + 2, 2);
    auto d = received(fits);
    wxString error;
    EXPECT_TRUE(d->checkDescriptor(error)) << error;
}

// In developer mode the check compares the features used with the declared version and gathers its
// findings in a single message. The report is a notice: the descriptor is still accepted.
TEST(KDDescriptor, developerReportListsFeaturesNewerThanDeclared)
{
    eKDDescriptorBuilder b;
    // Declaring 1.1 puts every versioned feature expected below, from 1.2 up to 2.4, above the
    // declaration.
    b.littleEndian(true).requiredVersion(1, 1).variablesSize(8).fixedBitRate().customUrl();
    b.add(eKDVar::u8("hex", 0).scaled(1, 1, 15));
    b.add(eKDVar::u16("id", 2).withRole(0x62));
    b.addChannel(eKDChan::u8("e", 0, 0).enumeration(0).scaled(1, 2, 0, 0));
    // The CANX scaling moves a decimal into the divider only while the offset fits 16 bits.
    b.addChannel(eKDChan::u8("o", 1, 0).scaled(1, 10, 5000, 1));
    b.addTool("T", 1, 0);
    developerMode = true;
    auto d = received(b.build());
    d->typeName = "KVQ16";
    wxString error;
    // The prompt is shared between tests, so earlier messages must go before counting.
    testPrompt().clear();
    EXPECT_TRUE(d->checkDescriptor(error));
    // Switched off again before the ASSERT below, which would leave the test at once and keep the
    // global set for the tests that follow.
    developerMode = false;
    ASSERT_EQ(testPrompt().count(), 1u);
    const wxString text = testPrompt().last().message;
    EXPECT_TRUE(text.StartsWith("Developer notification:\n\nDevice 'KVQ16' lies about required version 1.1:")) << text;
    for (const char* line : {"  - Hex-variable requires Kestrel Desk version 2.4 or later.",
                             "  - Tools requires Kestrel Desk version 1.8 or later.",
                             "  - OUT/IN CAN ID semantic requires Kestrel Desk version 1.4 or later.",
                             "  - Custom URL requires Kestrel Desk version 1.2 or later.",
                             "  - Fixed bitrate requires Kestrel Desk version 1.2 or later.",
                             "  - Enum-with-custom-divider is not supported by any version of Kestrel Desk.",
                             "  - Channel-not-exportable-to-CANX is not supported by any version of Kestrel Desk."})
        EXPECT_NE(text.Find(line), wxNOT_FOUND) << line;
    EXPECT_EQ(text.Find("Multiple OUT CAN ID"), wxNOT_FOUND);  // 0.1 is below the declared 1.1
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");

    // Without developer mode nothing is shown.
    testPrompt().clear();
    // The same descriptor is used again, so the missing message can only come from the mode being
    // off.
    auto quiet = received(b.build());
    EXPECT_TRUE(quiet->checkDescriptor(error));
    EXPECT_EQ(testPrompt().count(), 0u);
}
