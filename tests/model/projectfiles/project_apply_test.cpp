#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "core/communication.h"
#include "foundation/xml_helpers.h"
#include "project_fixture.h"
#include "support/core/password_peer.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <memory>
#include <string>

namespace {
class ApplyProject : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        folder = eTestEnv::freshFolder("apply");
    }
    void TearDown() override
    {
        theCommunication.clearStreamKey();
        ProjectFixture::TearDown();
    }
    // A document as loadProjectFile leaves it, named after the path.
    static bool read(eProjectXmlDocument& document, const std::string& text, const wxString& path)
    {
        wxMemoryInputStream in(text.data(), text.size());
        document.clear();
        document.fileName = path;
        return g_memoryMap.readProjectArchive(document, in, 0);
    }
    static std::string project(const std::string& version, const std::string& minimum, const std::string& functions,
                               const std::string& tables = "", const std::string& channels = "")
    {
        return "<project version=\"" + version + "\" minimumClientVersion=\"" + minimum +
               "\"><variables><scope id=\"general\"><variable id=\"brightness\" value=\"9\"/></scope>"
               "<scope id=\"functions\">" +
               functions + "</scope></variables><tables>" + tables + "</tables><loggedChannels>" + channels +
               "</loggedChannels><loggedGroups/></project>";
    }
    static std::string keypads(int count, int size)
    {
        std::string items;
        for (int i = 0; i < count; i++)
            items += "<item><variable id=\"keyboardSize\" value=\"" + std::to_string(size) +
                     "\"/><variable id=\"groupId\" value=\"0\"/></item>";
        return "<array id=\"canbusKeyboards\">" + items + "</array>";
    }
    std::string folder;
};

TEST_F(ApplyProject, TheFileNameBecomesTheProjectNameAndTitle)
{
    eProjectXmlDocument document;
    ASSERT_TRUE(read(document, project("0.084", "0.050", keypads(1, 5)), "/any/folder/alpha.kvq"));
    ASSERT_TRUE(g_memoryMap.applyProjectDocument(document, true));
    EXPECT_EQ(var("projectName").getValueString(), "alpha");
    EXPECT_EQ(g_memoryMap.projectPath, "/any/folder/alpha.kvq");
    EXPECT_EQ(var("brightness").getRaw(), 9);
    EXPECT_EQ(g_adapterManager.adapters[keypadKind]->getCount(), 1u);
}

TEST_F(ApplyProject, AProjectThatDoesNotFitChangesNothing)
{
    g_memoryMap.setProjectPath("/before.kvq");
    var("brightness").setRaw(77);
    const auto before = std::make_unique<eConfigImage>(g_memoryMap.working());
    eProjectXmlDocument document;
    ASSERT_TRUE(read(document, project("0.084", "0.050", keypads(5, 2)), "/any/beta.kvq"));
    EXPECT_FALSE(g_memoryMap.applyProjectDocument(document, true));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              "This project could not fit into existing firmware.\n(e.g. trying to load 5 CANbus Keyboards, but only "
              "4 possible in existing firmware)\n\nPlease upgrade to version 84.0 or newer.");
    EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, wxICON_WARNING);
    EXPECT_EQ(g_memoryMap.projectPath, "/before.kvq");
    EXPECT_EQ(std::memcmp(before->bytes, g_memoryMap.working().bytes, imageLayout::imageSize), 0);
}

TEST_F(ApplyProject, AKeypadTypeTheFirmwareLacksRestoresTheReference)
{
    g_memoryMap.definitionVersion = 50;
    g_adapterManager.createAdapters();
    g_memoryMap.computeLayoutCrc();
    g_memoryMap.setProjectPath("/before.kvq");
    eProjectXmlDocument document;
    ASSERT_TRUE(read(document, project("0.050", "0.050", keypads(1, 5)), "/any/gamma.kvq"));
    EXPECT_FALSE(g_memoryMap.applyProjectDocument(document, true));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "To use '5x2 Zentravol (7 colors)' firmware v55.0 or newer is needed.");
    EXPECT_TRUE(g_memoryMap.compareWithReference());
    EXPECT_EQ(var("brightness").getRaw(), 5);
    EXPECT_EQ(g_memoryMap.projectPath, "");
}

TEST_F(ApplyProject, KeypadTypesByVersion)
{
    const struct {
        int type;
        uint16_t version;
        bool accepted;
    } cases[] = {{2, 0, true},    {4, 0, true},    {6, 0, true},     {1, 43, false},  {1, 44, true},
                 {3, 24, true},   {5, 54, false},  {8, 35, true},    {9, 41, false},  {45, 24, true},
                 {153, 44, false}, {224, 43, true}, {342, 53, false}, {7, 84, false},  {0, 84, false}};
    for (const auto& c : cases) {
        testPrompt().clear();
        EXPECT_EQ(checkKeypadFirmware(c.type, c.version), c.accepted) << c.type << " " << c.version;
        EXPECT_EQ(testPrompt().count(), c.accepted ? 0u : 1u) << c.type;
    }
    testPrompt().clear();
    checkKeypadFirmware(7, 84);
    EXPECT_TRUE(testPrompt().last().message.StartsWith(
        "To use keyboard type '7' you need newer version of KestrelDesk software.\n"));
}

TEST_F(ApplyProject, AnOldProjectOnAnOldDefinitionRunsOnlyTheTwoEarlySteps)
{
    g_memoryMap.definitionVersion = 2;
    g_adapterManager.createAdapters();
    // Step 14 finds "rpm" as "kvq.rpm"; the tables step reads the hexadecimal bins; the step
    // to 55 would add the camera range to "general", and does not run.
    const std::string text =
        project("0.002", "0.002", "",
                "<table id=\"map\"><x size=\"4\" data=\"0A 14 1E 28\"/><v data=\"1 2 3 4\"/></table>",
                "<channel id=\"rpm\" base=\"50\"/>");
    eProjectXmlDocument document;
    ASSERT_TRUE(read(document, text, "/old.kvq"));
    ASSERT_TRUE(g_memoryMap.applyProjectDocument(document, true));
    wxXmlNode* root = document.GetRoot();
    wxXmlNode* tables = findXmlChild(root, "tables");
    EXPECT_EQ(findXmlChild(findXmlChild(tables, "table"), "x")->GetAttribute("data"), "10 20 30 40");
    wxXmlNode* channels = findXmlChild(root, "loggedChannels");
    EXPECT_EQ(findXmlChild(channels, "channel")->GetAttribute("id"), "kvq.rpm");
    EXPECT_EQ(g_memoryMap.working().channelRate(g_logMap.findChannel("kvq.rpm"))[0], 3);
    wxXmlNode* general = findXmlChildById(findXmlChild(root, "variables"), "scope", "general");
    EXPECT_EQ(findXmlChildById(general, "variable", "cameraTempMin"), nullptr);
    EXPECT_EQ(countXmlChildren(general, "variable"), 1);
}

TEST_F(ApplyProject, ThePasswordGoesToTheCommunicationFromVersion30)
{
    var("passwordStr").setString(wxString("abcdefghijklmnopqrs"));
    var("passwordEnabled").setRaw(1);
    g_memoryMap.definitionVersion = 29;
    theCommunication.deriveStreamKey(true, reinterpret_cast<const uint8_t*>("x"), 1);
    g_memoryMap.applyProjectPassword();
    EXPECT_EQ(theCommunication.streamValue(), 0u);
    g_memoryMap.definitionVersion = 30;
    g_memoryMap.applyProjectPassword();
    // No device selected: zero device input; the first 16 bytes of the password.
    EXPECT_EQ(std::vector<uint8_t>(theCommunication.passwordBlock(), theCommunication.passwordBlock() + 32),
              peerPasswordProof(std::string(32, '0'), "6162636465666768696A6B6C6D6E6F70"));
    EXPECT_NE(theCommunication.streamValue(), 0u);
}

TEST_F(ApplyProject, TheConversionReportIsEmptyOutsideThePowerDistributionFamily)
{
    g_memoryMap.convertedFlag = 1;
    EXPECT_EQ(g_memoryMap.takeConversionReport(), "");
    g_memoryMap.convertedFlag = 0;
}

// A device of the AS variant (bit 0 of its finalize state) leaves the report for later; any
// other takes it, once.
TEST_F(ApplyProject, TheConversionReportWaitsWhileTheConnectedDeviceIsTheAsVariant)
{
    g_memoryMap.powerDistributionFamily = 1;
    g_memoryMap.convertedFlag = 1;
    theCommunication.variant = 0x03;
    EXPECT_EQ(g_memoryMap.takeConversionReport(), "");
    EXPECT_EQ(g_memoryMap.convertedFlag, 1);
    theCommunication.variant = 0x02;
    (void)g_memoryMap.takeConversionReport();
    EXPECT_EQ(g_memoryMap.convertedFlag, 0);
    theCommunication.variant = 0;
    g_memoryMap.powerDistributionFamily = 0;
}
} // namespace
