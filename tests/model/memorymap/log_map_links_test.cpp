// The memory map's channel defaults and table axes against a loaded log map: both lookups
// the log map lends (names and records) work end to end.
#include "model/logmap/log_map.h"
#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/table_entry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
bool loadLogMap(const std::string& channels)
{
    const std::string xml =
        "<?xml version='1.0' encoding='UTF-8'?><logMap><units>"
        "<quantity name='none'><unit name='' xmlName='none'/></quantity>"
        "</units><frameData><paramlists></paramlists><variables>" +
        channels + "</variables></frameData></logMap>";
    const std::string path = eTestEnv::freshFolder("memorymap-logmap") + "/log0_test.xml";
    eTestEnv::writeFile(path, xml);
    return g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str()));
}

TEST(LogMapLinks, ChannelDefaultsAndAxesUseTheLoadedLogMap)
{
    ASSERT_TRUE(loadLogMap(R"(<group name="g">
        <symbol name="zero" type="u8"/>
        <symbol name="one" type="u8"/>
        <symbol name="rpm" type="u16" minLimit="0" maxLimit="8000"/>
        <symbol name="coolant" type="s16" divider="10"/></group>)"));
    const uint16_t rpm = g_logMap.findChannel("rpm");
    const uint16_t coolant = g_logMap.findChannel("coolant");
    ASSERT_NE(rpm, 0xC000);
    ASSERT_NE(coolant, 0xC000);
    testPrompt().clear();

    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {{"one", 1}, {"zero", 0}, {"rpm", rpm}, {"", 2}, {"0x1F", 31}};
    for (const Case& c : cases) {
        eMemoryMapEntry e;
        e.id = "in";
        e.setTypeName("channel");
        e.defaultText = c.text;
        e.resolveChannelDefault();
        EXPECT_EQ(e.defaultValue, c.value) << c.text;
    }
    EXPECT_EQ(testPrompt().count(), 0u);
    eMemoryMapEntry missing;
    missing.id = "rpmIn";
    missing.setTypeName("channel");
    missing.defaultText = "rpmX";
    missing.resolveChannelDefault();
    EXPECT_EQ(missing.defaultValue, 3);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "rpmIn: Channel not found 'rpmX'.");

    std::vector<uint8_t> word(2 + 2 * 5, 0);
    eTableAxis axis;
    EXPECT_EQ(axis.initDefaultBins(word.data(), word.data(), "rpm", 5), 12);
    EXPECT_EQ(axis.channel, rpm);
    EXPECT_FALSE(axis.isSigned());
    std::vector<int32_t> bins;
    for (int i = 0; i < 5; i++)
        bins.push_back(axis.rawBin(i));
    EXPECT_EQ(bins, (std::vector<int32_t>{0, 2000, 4000, 6000, 8000}));

    axis.setChannel(coolant);
    EXPECT_TRUE(axis.isSigned());
    EXPECT_EQ(word[0], uint8_t(0x80 | (coolant >> 8)));
    EXPECT_EQ(word[1], uint8_t(coolant));
    EXPECT_TRUE(axis.hasScaledChannel());
    axis.setRawBin(0, -400);
    EXPECT_FLOAT_EQ(axis.binValue(0), -40.0f);
}
} // namespace
