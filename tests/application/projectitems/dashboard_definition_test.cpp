// The shipped definition with control structures added, as a firmware of the display family
// defines them: the control types come from the definition file, and a page's controls go
// through a saved project file and come back.
#include "application/configtreestructure/config_tree_structure.h"
#include "application/memorymap/migration_report.h"
#include "dashboard_fixture.h"

#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace {

// The base takes 2 + 2 + 1 + 1 = 6 bytes, and the other three build on it. The group adds a count,
// a padding byte and two u16 to reach 12. The text and the gauge both come to 10, although the
// gauge has two variable-length members and the text one. The base stands first, ahead of the
// structures that name it.
const char* const controlStructures = R"(
      <struct id="eUIBase" name="Base control" export="0">
        <variable id="posX" type="s16"/><variable id="posY" type="s16"/>
        <variable id="type" type="u8"/><variable id="flags" type="u8"/>
      </struct>
      <struct id="eUIGroup" name="Group" base="eUIBase" export="0">
        <variable id="count" type="u8"/><variable id="width" type="u16"/><variable id="height" type="u16"/>
      </struct>
      <struct id="eUIText" name="Text" base="eUIBase" export="0">
        <variable id="channel" type="channel" default="2"/><variable id="text" type="stringv"/>
      </struct>
      <struct id="eUIGauge" name="Gauge" base="eUIBase" export="0">
        <variable id="channel" type="channel" default="2"/><variable id="gradient" type="gradientv"/>
        <variable id="label" type="stringv"/>
      </struct>
)";

// Replaces a hand-made definition with the shipped one, so the control types have to be found by
// parsing and layout as in a real load.
class ShippedDashboard : public DashboardKinds {
protected:
    // The shipped version 84 with the control structures before the end of its structures.
    static void loadWithControls()
    {
        const std::string shipped = eTestEnv::binDir() + "/Xml/KestrelDesk/";
        std::string text = eTestEnv::readFile(shipped + "project/project0_084.xml");
        const size_t at = text.find("</structures>");
        ASSERT_NE(at, std::string::npos);
        // Inserted in front of the closing tag, so the new structures come after the shipped ones
        // and keep the indexes of those unchanged.
        text.insert(at, controlStructures);
        const std::string file = eTestEnv::freshFolder("dashboard-definition") + "/project0_084.xml";
        eTestEnv::writeFile(file, text);
        eTestDefinition reset(84);
        // The steps build on each other: the tree takes its variables from the memory map, layout
        // needs the parsed variables, the log map is read before the channel defaults are
        // resolved, and the default image is built once the adapters exist. An ASSERT that fails
        // here leaves only this helper, so the calling tests make their own check before they go
        // on.
        ASSERT_TRUE(g_memoryMap.parseXMLFile(wxString::FromUTF8(file), 84));
        ASSERT_TRUE(g_configTree.parseXMLFile(wxString::FromUTF8(file)));
        wxString error;
        ASSERT_TRUE(g_memoryMap.layoutVariables(&error)) << error;
        ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(shipped + "log/log0_084.xml")));
        g_memoryMap.resolveChannelDefaults();
        g_adapterManager.createAdapters();
        ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
        g_memoryMap.computeLayoutCrc();
        g_memoryMap.resolveProjectNameVariable();
    }
};

TEST_F(ShippedDashboard, ControlTypesComeFromTheDefinitionFile)
{
    loadWithControls();
    ASSERT_TRUE(pages().present);
    ASSERT_EQ(pages().controlTypes.size(), 4u);
    const std::vector<int> sizes(g_controlTypeSizes, g_controlTypeSizes + 5);
    // The sizes are those of base, group, text and gauge; the fifth slot has no structure behind
    // it and stays 0.
    EXPECT_EQ(sizes, (std::vector<int>{6, 12, 10, 10, 0}));
    EXPECT_EQ(pages().controlTypes[uiGauge].variableCount, 2);
    // The length stands behind the 6 base bytes and the 2 bytes of the channel.
    EXPECT_EQ(pages().controlTypes[uiGauge].lengthOffset, 8);
    // The 64 shipped control elements, end to end.
    EXPECT_EQ(pages().getControlsCapacity(), 64 * g_memoryMap.variables[pages().areaVariable].getSize());
    // The end of the last element, number 63, must be the end of the whole area. Together with the
    // capacity check this shows that the area is neither longer nor shorter than its elements.
    EXPECT_EQ(g_memoryMap.variables[pages().areaVariable + 63].offset + g_memoryMap.variables[pages().areaVariable].getSize(),
              pages().areaImageOffset + pages().getControlsCapacity());
}

TEST_F(ShippedDashboard, APageGoesThroughASavedProjectFile)
{
    loadWithControls();
    ASSERT_EQ(pages().appendItem("pg_main", 0), 0);
    // Builds by hand the nodes that a project file would hold: array, page item, layout, and then
    // one item for each control with its variable inside.
    auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
    auto* page = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
    array->AddChild(page);
    auto* layout = new wxXmlNode(wxXML_ELEMENT_NODE, "layout");
    page->AddChild(layout);
    const auto control = [&](const char* type, const char* id, const char* value) {
        auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        item->AddAttribute("type", type);
        auto* v = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
        v->AddAttribute("id", id);
        v->AddAttribute("value", value);
        item->AddChild(v);
        // Walks to the last control so that the new one goes behind it and the group stays ahead
        // of the gauge. The first control has no sibling to follow, hence the other branch.
        wxXmlNode* last = layout->GetChildren();
        while (last && last->GetNext())
            last = last->GetNext();
        if (last)
            layout->InsertChildAfter(item, last);
        else
            layout->AddChild(item);
    };
    control("eUIGroup", "count", "1");
    control("eUIGauge", "gradient", "4, {{0,FF0000,1}, {50,0000FF,0}}");
    eMigrationReport report(2, 84);
    pages().readItemsXml(array, &report);
    // The nodes never became part of a document, so they are freed here; deleting the top node
    // deletes its children too.
    delete array;
    EXPECT_EQ(report.lines.getCount(), 0);
    const int32_t used = pages().getControlsSize(1);
    // 12 bytes for the group, 10 for the fixed part of the gauge and 10 for its variable-length
    // data, 32 together.
    EXPECT_EQ(used, 12 + 10 + 10);
    // A copy, because area() points into the live image, which is rebuilt below.
    const std::vector<uint8_t> saved(pages().area(), pages().area() + used);

    const std::string file = eTestEnv::freshFolder("dashboard-project") + "/page.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    // Wipes the page from memory before the file is opened; otherwise the comparison would pass on
    // the bytes that were already there.
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    EXPECT_EQ(pages().getCount(), 0u);
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    ASSERT_EQ(pages().getCount(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(pages().area(), pages().area() + used), saved);
    // Neither the save nor the opening may have asked or told the user anything.
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
}
} // namespace
