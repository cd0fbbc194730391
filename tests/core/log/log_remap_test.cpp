// A log recorded under another layout: its log base buffer and name buffer map each of its
// channels to the program's channel of the same group, variable and element name.
#include "core/communication.h"
#include "core/live_log.h"
#include "core/log/log_store.h"
#include "core/log/log_stream_layout.h"
#include "core/log_file.h"
#include "log_packet_maker.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// The closing zero byte is written even for an empty text, so putText(b, "") adds exactly one
// byte.
void putText(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
    out.push_back(0);
}

// The file's layout: group "Engine" with rpm (ch 0), temp[3] linked to symbols 0..2 (ch 1-3),
// extra[3] unlinked (ch 4-6), gone (ch 7).
std::vector<uint8_t> fileBaseBuffer()
{
    // Bytes 2 and 3 are placeholders for the size, which is known once the body is complete. The
    // counts must agree with what follows: one group, and the four variables rpm, temp, extra and
    // gone.
    std::vector<uint8_t> b = {0xEB, 2, 0, 0, 0, 25, 0x01, 0xD6, 0, 0, /*units*/ 0, /*prefixes*/ 0, /*groups*/ 1, 0,
                              /*variables*/ 0, 4};
    b.insert(b.end(), {4, 0});
    putText(b, "Engine");
    b.insert(b.end(), {0x00, 0x00});
    putText(b, "rpm");
    // The linked array carries a two-byte link after its element count and one more text, empty
    // here, before its name. The unlinked array extra below has neither.
    b.insert(b.end(), {0x10, 0x40, 3, /*link 0, little-endian*/ 0, 0});
    putText(b, "");
    putText(b, "temp");
    b.insert(b.end(), {0x10, 0x00, 3});
    putText(b, "extra");
    b.insert(b.end(), {0x00, 0x00});
    putText(b, "gone");
    // The size is taken before the fillers are added and is big-endian, unlike the record's own
    // size prefix. The body comes to 58 bytes here, so the header says 58 while the buffer grows
    // to 64.
    b[2] = uint8_t(b.size() >> 8);
    b[3] = uint8_t(b.size());
    while (b.size() % 8)
        b.push_back(0);
    return b;
}

// Names 0..2 of the file's device: t_a, t_b, t_c. countOverride: a count past the buffer.
std::vector<uint8_t> fileNameBuffer(uint16_t count = 3)
{
    // The count is written as given and is not derived from the three names below, so a caller can
    // announce more or fewer than the buffer holds. Each name is a length byte and its characters,
    // without a closing zero.
    std::vector<uint8_t> b = {0xE9, 2, 0, 0, 0, 25, 0x01, 0xD6, 0, 0, uint8_t(count >> 8), uint8_t(count)};
    for (const char* n : {"t_a", "t_b", "t_c"}) {
        b.push_back(uint8_t(std::strlen(n)));
        b.insert(b.end(), n, n + std::strlen(n));
    }
    b[2] = uint8_t(b.size() >> 8);
    b[3] = uint8_t(b.size());
    while (b.size() % 8)
        b.push_back(0);
    return b;
}

// The program's layout: extra[2] (ch 0-1), temp[3] linked to symbols 10..12 = t_c, t_a, t_x
// (ch 2-4), rpm (ch 5).
eLogBaseMap programMap()
{
    // The same group as in the file, but with its variables in another order and with other sizes,
    // so a channel that kept its file number would land on the wrong variable. Link 0xFFFF marks a
    // variable without symbols.
    eLogBaseMap m;
    logBaseGroup g;
    g.firstVariable = 0;
    g.variableCount = 3;
    std::strcpy(g.name, "Engine");
    m.groups.add(g);
    auto variable = [&](const char* name, uint8_t type, uint8_t count, uint16_t link, uint16_t channel) {
        logBaseVariable v;
        std::strcpy(v.name, name);
        v.type = type;
        v.count = count;
        v.link = link;
        v.channelNumber = channel;
        m.variables.add(v);
    };
    variable("extra", 0x10, 2, 0xFFFF, 0);
    variable("temp", 0x10, 3, 10, 2);
    variable("rpm", 0x00, 1, 0xFFFF, 5);
    return m;
}

wxString programSymbol(int32_t symbol)
{
    // Symbols outside 10..12 give an empty string, which stands for "no name".
    static const std::map<int32_t, wxString> names = {{10, "t_c"}, {11, "t_a"}, {12, "t_x"}};
    auto it = names.find(symbol);
    return it == names.end() ? wxString() : it->second;
}

std::vector<uint8_t> record(const std::vector<uint8_t>& packet)
{
    std::vector<uint8_t> r = {uint8_t(packet.size()), uint8_t(packet.size() >> 8)};
    r.insert(r.end(), packet.begin(), packet.end());
    return r;
}

// Channels 0..7 at 50 Hz, values 10 + channel.
std::vector<uint8_t> samples() { return makeSampleRecord({{0, 4, 8, {10, 11, 12, 13, 14, 15, 16, 17}}}); }

// Joins the samples of the channel's buffers in order. A channel without a slot gives an empty
// list, which is how the tests below recognise dropped values.
std::vector<int> valuesOf(const eLogStore& store, uint32_t channel)
{
    std::vector<int> v;
    if (const eLogChannelData* s = store.slot(channel))
        for (const eLogBuffer* b : s->buffers)
            for (int32_t i = 0; i < b->count; ++i)
                v.push_back(readLogSample(*b, 0, false, i));
    return v;
}


// The store works under the program's layout, and the tests then feed it the file's buffers. The
// layout keeps a pointer to program, which is declared before the store and therefore outlives it.
class LogRemap : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout.baseMap = &program;
        layout.symbolName = programSymbol;
        store.setLayout(layout);
    }
    eLogBaseMap program = programMap();
    eLogStoreLayout layout;
    eLogStore store;
};

TEST_F(LogRemap, ChannelsLandOnTheProgramsNumbersByName)
{
    const std::vector<uint8_t> base = record(fileBaseBuffer()), names = record(fileNameBuffer());
    ASSERT_TRUE(store.addPacket(base.data(), base.size()));
    ASSERT_TRUE(store.addPacket(names.data(), names.size()));
    // Worked through: temp[0] is t_a, which the program has as symbol 11, the second element of
    // temp, so file channel 1 goes to 2 + 1 = 3. t_b has no counterpart and t_c is the first
    // element, channel 2. Channel 8 is not described by the file at all.
    const uint16_t expected[9] = {5, 3, 0xFFFF, 2, 0, 1, 2, 0xFFFF, 0xFFFF};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(store.channelMap[size_t(c)], expected[c]) << "file channel " << c;
    for (size_t c = 9; c < 1024; ++c)
        ASSERT_EQ(store.channelMap[c], 0xFFFF) << c;

    const std::vector<uint8_t> s = samples();
    ASSERT_TRUE(store.addPacket(s.data(), s.size()));
    EXPECT_EQ(valuesOf(store, 5), std::vector<int>{10}) << "rpm";
    EXPECT_EQ(valuesOf(store, 3), std::vector<int>{11}) << "t_a";
    EXPECT_EQ(valuesOf(store, 2), (std::vector<int>{13, 16})) << "t_c, then extra's third element";
    EXPECT_EQ(valuesOf(store, 0), std::vector<int>{14});
    EXPECT_EQ(valuesOf(store, 1), std::vector<int>{15});
    EXPECT_EQ(valuesOf(store, 4), std::vector<int>{}) << "t_x has no counterpart";
    EXPECT_EQ(valuesOf(store, 7), std::vector<int>{}) << "the renamed and the unknown are dropped";
}

TEST_F(LogRemap, ARepeatedNameBufferIsParsedOnce)
{
    // Clearing the names by hand makes a second parse visible: the list stays empty when identical
    // bytes arrive again, while a buffer that differs in its count is read and yields two names.
    const std::vector<uint8_t> base = record(fileBaseBuffer()), names = record(fileNameBuffer());
    store.addPacket(base.data(), base.size());
    store.addPacket(names.data(), names.size());
    ASSERT_EQ(store.streamLayout.names.size(), 3u);
    store.streamLayout.clearNames();
    store.addPacket(names.data(), names.size());
    EXPECT_TRUE(store.streamLayout.names.empty());
    const std::vector<uint8_t> other = record(fileNameBuffer(2));
    store.addPacket(other.data(), other.size());
    EXPECT_EQ(store.streamLayout.names.size(), 2u);
}

TEST_F(LogRemap, NameBuffersAreReadOnlyWithinTheirRecord)
{
    eLogStreamLayout stream;
    // The 60000 announced names must not lead the reader past the 24 bytes of the packet.
    std::vector<uint8_t> r = record(fileNameBuffer(60000));
    stream.readNameBuffer(r.data(), r.size());
    EXPECT_EQ(stream.names.size(), 3u) << "the count runs past the buffer: the list ends there";
    // A record cut inside the third name keeps the two before it.
    stream.readNameBuffer(r.data(), 2 + 12 + 4 + 4 + 2);
    // The cut length is the size prefix (2), the header (12), two names of 4 bytes each, and the
    // length byte and first letter of the third. The result is 2 and not 5, so a new read replaces
    // the earlier list.
    ASSERT_EQ(stream.names.size(), 2u);
    EXPECT_EQ(stream.names[1], "t_b");
    // Without a received map every channel is blocked.
    eLogStreamLayout empty;
    std::array<uint16_t, 1024> map;
    // The array is left uninitialised on purpose of the check: the call reports -1 and still has
    // to fill it with 0xFFFF.
    EXPECT_EQ(empty.buildChannelMap(map, r.data(), r.size(), program, programSymbol), -1);
    EXPECT_EQ(map[0], 0xFFFF);
    // The result is the index within the linked range, not the symbol: t_x is symbol 12, so 12 -
    // 10 = 2. With a count of 2 the search ends at symbol 11 and misses it.
    EXPECT_EQ(findElementName(10, 3, "t_x", programSymbol), 2);
    EXPECT_EQ(findElementName(10, 2, "t_x", programSymbol), 0xFFFF);
    EXPECT_EQ(findElementName(10, 3, "", programSymbol), 0xFFFF);
}

TEST_F(LogRemap, AFileUnderAnotherLayoutLoadsOnTheProgramsChannelsAndTheMapComesBack)
{
    const std::string folder = eTestEnv::freshFolder("remap");
    std::vector<uint8_t> packet = samples();
    // The peer script takes bare packets, so the two size bytes of the record are removed.
    packet.erase(packet.begin(), packet.begin() + 2);
    eTestEnv::writeFile(folder + "/lines", "blob " + testHex(fileBaseBuffer()) + "\nblob " + testHex(fileNameBuffer()) +
                                               "\npacket " + testHex(packet) + "\n");
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/log_file_peer.py --write '" +
                                folder + "/a.kvqlog' < '" + folder + "/lines'",
                            &out),
              0)
        << out;
    // The live log and the load context refer to the fixture's store, so the loaded samples can be
    // checked with the same helper as above.
    eLiveLog live{theCommunication, store};
    eLogFileContext context{store, live, [] { return uint16_t(0); }, nullptr};
    wxString error;
    ASSERT_TRUE(loadLogFile(folder + "/a.kvqlog", error, false, context)) << error;
    EXPECT_EQ(valuesOf(store, 5), std::vector<int>{10});
    EXPECT_EQ(valuesOf(store, 3), std::vector<int>{11});
    EXPECT_EQ(valuesOf(store, 7), std::vector<int>{});
    // The file's map must not outlast the load, or packets that follow under the program's own
    // layout would be sent to the wrong channels.
    for (size_t c = 0; c < 1024; ++c)
        ASSERT_EQ(store.channelMap[c], c) << "identity after the file";
}

} // namespace
