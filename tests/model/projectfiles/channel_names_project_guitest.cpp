// With the full front end's operand parser installed, projects name their channels: a channel
// variable and a table axis are written as "ecu.rpm", read back to the same codes, and a name
// the log map does not have is reported.
#include "core/operand_parser.h"
#include "support/scripted_prompt.h"
#include "project_fixture.h"
#include "ui/channel_operand_parser.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// Codes follow the order of the symbols: the four constants take 0 to 3, then ecu.rpm is 4 and
// ecu.map is 5. Adding or moving a symbol here changes the codes the tests set and expect.
const char* const logMapText = R"(<?xml version="1.0" encoding="UTF-8"?>
<logMap><units><quantity name="none"><unit name="" xmlName="none"/></quantity></units>
  <frameData><paramlists></paramlists><variables>
    <group name="Constants"><symbol name="zero" type="u8"/><symbol name="one" type="u8"/>
      <symbol name="two" type="u8"/><symbol name="three" type="u8"/></group>
    <group name="engine" prefix="ecu."><symbol name="rpm" type="u8"/><symbol name="map" type="u8"/></group>
  </variables></frameData></logMap>
)";

// Serves both as a quoted shell word and as a Python string literal, so the text must not contain
// a single quote.
std::string q(const std::string& s) { return "'" + s + "'"; }

class ChannelNamesInProjects : public ProjectFixture {
protected:
    // Builds its own small definition on a reset memory map in place of the base class's SetUp.
    // The log map is parsed before the definition is loaded, because the table refers to a channel
    // of it by name.
    void SetUp() override
    {
        reset();
        eMemoryMap& m = g_memoryMap;
        eTestDefinition d(84);
        d.scope("general");
        d.variable("projectName", varTypeString32);
        source = d.variable("source", varTypeChannel, 2);
        // The axis follows a channel by default, so projects carry its channel.
        d.table("map", varTypeU8, 4, 0, 0, 1, "ecu.map");
        m.symbolCount = 1;
        m.resetNames();
        const std::string logMap = eTestEnv::freshFolder("channel-names-logmap") + "/log0_084.xml";
        eTestEnv::writeFile(logMap, logMapText);
        ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(logMap)));
        d.load();
        ASSERT_TRUE(d.layedOut);
        m.resolveProjectNameVariable();
        g_adapterManager.createAdapters();
        // The tests write raw codes 4 and 5, so they make sense only if the names really got these
        // codes.
        ASSERT_EQ(g_logMap.findChannel("ecu.rpm"), 4);
        installChannelOperandParser();
        folder = eTestEnv::buildDir() + "/test-output/channel_names";
        ASSERT_EQ(eTestEnv::run("mkdir -p " + q(folder)), 0);
    }
    void TearDown() override
    {
        // The parser is installed for the whole process; without this, later tests would also read
        // and write channels by name.
        installOperandParser(nullptr);
        ProjectFixture::TearDown();
    }
    // Runs a Python script given on its standard input; its output.
    static std::string python(const std::string& script)
    {
        // The script is stored under one fixed path that each call overwrites, and the interpreter
        // gets that path as its argument. A failing script is reported with its output, yet the
        // test goes on.
        const std::string path = eTestEnv::tempRoot() + "/channel_names.py";
        eTestEnv::writeFile(path, script);
        std::string out;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + q(path), &out), 0) << out;
        return out;
    }
    int32_t source = -1;
    std::string folder;
};

} // namespace

TEST_F(ChannelNamesInProjects, channelsAreSavedByNameAndReadBack)
{
    g_memoryMap.variables[source].setRaw(4);
    g_memoryMap.tables[0].xAxis.setChannel(4);
    const std::string file = folder + "/names.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));

    // Read by tools of their own.
    const std::string shown = python("import zipfile, xml.etree.ElementTree as ET\n"
                                     "root = ET.fromstring(zipfile.ZipFile(" + q(file) +
                                     ").read('project.KESTREL'))\n"
                                     "print(root.find(\".//variable[@id='source']\").get('value'))\n"
                                     "print(root.find(\".//table[@id='map']/x\").get('channel'))\n");
    // The file holds names and not the number 4, for the variable's value as well as for the
    // axis's channel.
    EXPECT_EQ(shown, "ecu.rpm\necu.rpm\n");

    // Both are moved to ecu.map first, so the 4 found after opening must have come from the file.
    g_memoryMap.variables[source].setRaw(5);
    g_memoryMap.tables[0].xAxis.setChannel(5);
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    EXPECT_EQ(g_memoryMap.variables[source].getRaw(), 4);
    EXPECT_EQ(g_memoryMap.tables[0].xAxis.channel, 4);
}

TEST_F(ChannelNamesInProjects, anUnknownNameIsReportedAndBecomesThePlaceholder)
{
    // Variable and axis get different channels, so the edit below touches just the variable, and
    // the axis shows that the rest of the project is still read.
    g_memoryMap.variables[source].setRaw(4);
    g_memoryMap.tables[0].xAxis.setChannel(5);
    const std::string file = folder + "/unknown.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    // The archive is read and closed before it is opened for writing, since mode 'w' truncates it.
    // The new archive has the project text as its only entry.
    python("import zipfile\n"
           "z = zipfile.ZipFile(" + q(file) + ")\n"
           "text = z.read('project.KESTREL').replace(b'value=\"ecu.rpm\"', b'value=\"x\"')\n"
           "z.close()\n"
           "zipfile.ZipFile(" + q(file) + ", 'w').writestr('project.KESTREL', text)\n");
    wxString details;
    // The text is collected while the dialog is open, as its controls exist only then. Only direct
    // children are searched, so a text control nested in a panel would be missed.
    testPrompt().pushModal([&](wxDialog& dialog) {
        for (wxWindow* child : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                details += text->GetValue();
        return int(wxID_OK);
    });
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), false));
    EXPECT_NE(details.Find("Note: Channel 'x' not found."), wxNOT_FOUND) << details;
    // The unknown name gives code 3, the last of the constants, and not the 4 that the variable
    // held before opening. The axis keeps 5, as its name was left alone.
    EXPECT_EQ(g_memoryMap.variables[source].getRaw(), 3);
    EXPECT_EQ(g_memoryMap.tables[0].xAxis.channel, 5);
}
