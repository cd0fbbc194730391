// The shipped definition's control structures: the control types come from the definition
// file, and a page's controls go through a saved project file and come back.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/migration_report.h"
#include "dashboard_fixture.h"

#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace {

class ShippedDashboard : public DashboardKinds {
protected:
    static void loadWithControls() { loadShippedDashboard(); }
};

TEST_F(ShippedDashboard, ControlTypesComeFromTheDefinitionFile)
{
    loadWithControls();
    ASSERT_TRUE(pages().present);
    ASSERT_EQ(pages().controlTypes.size(), 23u);
    // Fixed parts by the placement rule: base, group (one text), circle, bar graph (two texts
    // and a gradient), text (two texts, a pad byte before their lengths), lap list.
    const std::vector<int> sizes{g_controlTypeSizes[0], g_controlTypeSizes[1], g_controlTypeSizes[4],
                                 g_controlTypeSizes[9], g_controlTypeSizes[11], g_controlTypeSizes[22]};
    EXPECT_EQ(sizes, (std::vector<int>{6, 32, 20, 66, 34, 14}));
    EXPECT_EQ(pages().controlTypes[9].variableCount, 3);
    EXPECT_EQ(pages().controlTypes[9].lengthOffset, 63);
    EXPECT_EQ(pages().controlTypes[11].lengthOffset, 32);
    // 4 KB of control elements, end to end.
    EXPECT_EQ(pages().getControlsCapacity(), 4096);
    EXPECT_EQ(g_memoryMap.variables[pages().areaVariable + 255].offset + g_memoryMap.variables[pages().areaVariable].getSize(),
              pages().areaImageOffset + pages().getControlsCapacity());
}

TEST_F(ShippedDashboard, APageGoesThroughASavedProjectFile)
{
    loadWithControls();
    ASSERT_EQ(pages().appendItem("pg_main", 0), 0);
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
        wxXmlNode* last = layout->GetChildren();
        while (last && last->GetNext())
            last = last->GetNext();
        if (last)
            layout->InsertChildAfter(item, last);
        else
            layout->AddChild(item);
    };
    control("eUIGroup", "count", "1");
    control("eUIBarGraph", "gradient", "4, {{0,FF0000,1}, {50,0000FF,0}}");
    eMigrationReport report(2, 84);
    pages().readItemsXml(array, &report);
    delete array;
    EXPECT_EQ(report.lines.getCount(), 0);
    const int32_t used = pages().getControlsSize(1);
    // Group 32 bytes, bar graph 66 and a 9-byte gradient (one pad byte).
    EXPECT_EQ(used, 32 + 66 + 10);
    const std::vector<uint8_t> saved(pages().area(), pages().area() + used);

    const std::string file = eTestEnv::freshFolder("dashboard-project") + "/page.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    EXPECT_EQ(pages().getCount(), 0u);
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    ASSERT_EQ(pages().getCount(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(pages().area(), pages().area() + used), saved);
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
}
} // namespace
