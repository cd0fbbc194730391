// The registry of known devices: "devices.xml" written and read back, the folders of the
// current device, the upgrade offer's memory, and the naming dialog's rules.
#include "core/device_manager.h"
#include "platform/folders.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <string>
#include <vector>

namespace {

class DeviceManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        removeRegistry();
        manager.clear();
    }
    void TearDown() override { removeRegistry(); }
    static void removeRegistry()
    {
        if (wxFileName::FileExists(eDeviceManager::registryPath()))
            wxRemoveFile(eDeviceManager::registryPath());
    }
    static std::string registry() { return eTestEnv::readFile(eDeviceManager::registryPath().ToStdString()); }

    eDeviceManager manager;
};

TEST_F(DeviceManager, RegistryIsWellFormedWithAttributesInOrderAndReadsBack)
{
    manager.addDevice({"00012345", "Car one", "84.5"});
    manager.addDevice({"00067890", "Boat & <two>", ""});
    ASSERT_TRUE(manager.save());
    const std::string text = registry();
    EXPECT_NE(text.find("<devices version=\"1.0\">"), std::string::npos) << text;
    EXPECT_NE(text.find("  <device deviceID=\"00012345\" deviceName=\"Car one\" upgradePromptDesk=\"84.5\"/>"),
              std::string::npos)
        << text;
    EXPECT_LT(text.find("00012345"), text.find("00067890"));
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + eDeviceManager::registryPath().ToStdString() + "'"), 0);

    eDeviceManager reread;
    ASSERT_TRUE(reread.initialize());
    ASSERT_EQ(reread.list().getCount(), 2);
    EXPECT_EQ(reread.list()[1].deviceName, "Boat & <two>");
    EXPECT_EQ(reread.list()[0].upgradePromptDesk, "84.5");
    EXPECT_EQ(reread.currentIndex(), -1);
}

TEST_F(DeviceManager, MissingAttributesAndOtherElementsWhateverTheRoot)
{
    eTestEnv::writeFile(eDeviceManager::registryPath().ToStdString(),
                        "<list version=\"7\"><device deviceName=\"Only name\"/><other deviceID=\"x\"/>"
                        "<device deviceID=\"42\"/></list>");
    ASSERT_TRUE(manager.initialize());
    ASSERT_EQ(manager.list().getCount(), 2);
    EXPECT_EQ(manager.list()[0].deviceID, "-1");
    EXPECT_EQ(manager.list()[0].deviceName, "Only name");
    EXPECT_EQ(manager.list()[1].deviceName, "Unknown name");
    EXPECT_EQ(manager.list()[1].upgradePromptDesk, "");
    EXPECT_EQ(manager.getDeviceName("42"), "Unknown name");
    EXPECT_EQ(manager.getDeviceName("77"), "77");
}

TEST_F(DeviceManager, MissingOrBrokenRegistryLeavesTheListEmpty)
{
    EXPECT_FALSE(manager.initialize());
    EXPECT_EQ(manager.list().getCount(), 0);
    eTestEnv::writeFile(eDeviceManager::registryPath().ToStdString(), "<devices><device deviceID=");
    manager.addDevice({"1", "one", ""});
    EXPECT_FALSE(manager.initialize());
    EXPECT_EQ(manager.list().getCount(), 0);
}

TEST_F(DeviceManager, NoCurrentDeviceIsDefault)
{
    manager.addDevice({"1", "one", ""});
    EXPECT_EQ(manager.getCurrentDeviceName(), "Default");
    EXPECT_EQ(manager.getCurrentDeviceId(), "Default");
    EXPECT_EQ(manager.getCurrentDeviceDirectory(), eFolders::perUserFolder() + "/Default/");
    EXPECT_FALSE(manager.isUpgradePromptDue());
}

TEST_F(DeviceManager, KnownDeviceBecomesCurrentWithoutAsking)
{
    manager.addDevice({"1", "one", ""});
    manager.addDevice({"2", "two", ""});
    manager.checkDevice("2");
    EXPECT_EQ(manager.getCurrentDeviceName(), "two");
    EXPECT_EQ(manager.getCurrentDeviceId(), "2");
    EXPECT_EQ(manager.getCurrentDeviceDirectory(), eFolders::perUserFolder() + "/two/");
    EXPECT_EQ(testPrompt().count(), 0u);
    manager.clearCurrent();
    EXPECT_EQ(manager.getCurrentDeviceName(), "Default");
}

TEST_F(DeviceManager, NewDeviceIsNamedSavedAndGetsTheOpenDesktops)
{
    wxString desktops;
    manager.saveDesktops = [&desktops](const wxString& path) { desktops = path; };
    testPrompt().pushText("  Workshop van . ");
    manager.checkDevice("00099999");
    EXPECT_EQ(manager.getCurrentDeviceName(), "Workshop van");
    EXPECT_EQ(desktops, eFolders::perUserFolder() + "/Workshop van/desktops.kvqlayout");
    EXPECT_NE(registry().find("deviceID=\"00099999\" deviceName=\"Workshop van\" upgradePromptDesk=\"\""),
              std::string::npos);
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "text");
    EXPECT_EQ(records[0].message, "New device detected. Please enter device name.\nAll projects will be saved in "
                                  "directory of device name.\n\nDevice name:");
}

TEST_F(DeviceManager, FolderOfANameOfDotsStaysBelowThePerUserFolder)
{
    manager.addDevice({"9", ".._up", ""});
    manager.addDevice({"8", "..", ""});
    manager.checkDevice("9");
    EXPECT_EQ(manager.getCurrentDeviceDirectory(), eFolders::perUserFolder() + "/_._up/");
    manager.checkDevice("8");
    EXPECT_EQ(manager.getCurrentDeviceDirectory(), eFolders::perUserFolder() + "/_./");
}

TEST_F(DeviceManager, UpgradeOfferIsHandledOncePerProgramVersion)
{
    manager.addDevice({"1", "one", "2.5"});
    manager.checkDevice("1");
    EXPECT_TRUE(manager.isUpgradePromptDue());
    manager.setUpgradePromptHandled();
    EXPECT_FALSE(manager.isUpgradePromptDue());
    EXPECT_NE(registry().find("upgradePromptDesk=\"84.5\""), std::string::npos);
}

struct NamingCase {
    const char* title;
    std::vector<const char*> answers;  // "#": OK of a message box
    const char* name;
    std::vector<const char*> messages;  // every message shown, in order
};

class DeviceNaming : public DeviceManager, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(DeviceNaming, AsksUntilTheNameIsAllowed)
{
    const NamingCase& c = GetParam();
    size_t texts = 0;
    for (const char* answer : c.answers) {
        if (std::string(answer) == "#") {
            testPrompt().pushButton(wxOK);
        } else {
            testPrompt().pushText(answer);
            ++texts;
        }
    }
    EXPECT_EQ(manager.askDeviceName("00011111"), c.name);
    std::vector<std::string> messages;
    for (const wxString& m : promptMessages())
        messages.push_back(m.ToStdString());
    std::vector<std::string> expected(c.messages.begin(), c.messages.end());
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(promptCount("text"), texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceNaming,
    ::testing::Values(NamingCase{"reserved", {" lpt1. ", "#", "Bench"}, "Bench", {"Name 'lpt1' is forbidden."}},
                      NamingCase{"reservedUpper", {"Com7", "#", "ok"}, "ok", {"Name 'Com7' is forbidden."}},
                      NamingCase{"notReserved", {"COM10"}, "COM10", {}},
                      // One message for the first character; the corrected name is shown again.
                      NamingCase{"characters", {"my:dev?", "#", "my_dev_"}, "my_dev_", {"Character ':' is forbidden."}},
                      NamingCase{"control", {"a\tb", "#", "a_b"}, "a_b", {"Character '\t' is forbidden."}},
                      NamingCase{"empty", {"   ", "..", "kept"}, "kept", {}},
                      NamingCase{"slash", {"../up", "#", ".._up"}, ".._up", {"Character '/' is forbidden."}}),
    [](const ::testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.title); });

} // namespace
