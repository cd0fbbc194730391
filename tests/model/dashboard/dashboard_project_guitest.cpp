// A page holding a control of every type in the full front end on the bench's device: saved
// by File > Save As, opened again by File > Open, the same records and the same layout; the
// page's layout is kept as roundtrip.xml with the boxes of its controls in geometry.csv, and an
// outside reader recomputes the boxes from the XML alone. Selection marks drawn into a DC show
// as red pixels at the corners.
#include "model/dashboard/control_geometry.h"
#include "ui/dashboard/control_marks.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "foundation/xml_sink.h"
#include "support/ui/full_front_end.h"
#include "ui/emulator/display_metrics.h"

#include <wx/dcmemory.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

eDashboardPageAdapter& pages() { return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]); }

// One control of every type (a group holding a rectangle first), as a page's "layout".
const char* const everyType[][3] = {
    {"eUIGroup", "posX=0 posY=0 width=300 height=200 count=1 isOpen=1", "name=Main group"},
    {"eUIRectangle", "posX=10 posY=20 width=30 height=40", ""},
    {"eUILine", "posX=100 posY=100 width=-50 height=20 style=0", ""},
    {"eUICircle", "posX=400 posY=240 radius=30", ""},
    {"eUIImage", "posX=5 posY=5 texture=1 scale=150", ""},
    {"eUIValueBase", "posX=0 posY=0", "unit=bar;text=Oil"},
    {"eUIGauge", "posX=20 posY=20 radius=90", "unit=rpm;text=Engine"},
    {"eUIClassicGauge", "posX=200 posY=20 radius=120", "text=Speed"},
    {"eUIBarGraph", "posX=100 posY=300 length=200 width=20 barStyle=1 barType=0", "gradient=1, {{0,FF8000,1}, {100,00FF00,0}}"},
    // The display's rpm and gear channels (612, 613) are not in the shipped log map: none.
    {"eUIRpmBar", "posX=0 posY=0 type=1 w=800 h=20 channelRPM=", ""},
    {"eUIText", "posX=600 posY=10 font=4 variableChannel=2", "text=Odd text"},
    {"eUITimer", "posX=600 posY=60 font=4", ""},
    {"eUITyres", "posX=500 posY=100 style=1 w=60 h=30 spacingX=5 spacingY=7 rotate=0", ""},
    {"eUIColorStrip", "posX=700 posY=100 scale=50", ""},
    {"eUIMessageBox", "posX=200 posY=150", "text=Box fall"},
    {"eUIGForce", "posX=650 posY=300 size=50", ""},
    {"eUIIndicator", "posX=10 posY=400 width=80 height=40", "text=OFF;textActive=ON"},
    {"eUIGearIndicator", "posX=380 posY=200 font=10 valueChannel=", ""},
    {"eUITable", "posX=0 posY=0", ""},
    {"eUIDeltaGraph", "posX=100 posY=380 width=300 height=90", ""},
    {"eUIChannelList", "posX=0 posY=0 rowCount=4 font=3", ""},
    {"eUILapList", "posX=0 posY=0", ""},
};

wxXmlNode* variable(const wxString& id, const wxString& value)
{
    auto* v = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
    v->AddAttribute("id", id);
    v->AddAttribute("value", value);
    return v;
}

wxXmlNode* pagesArray()
{
    auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
    auto* page = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
    array->AddChild(page);
    auto* layout = new wxXmlNode(wxXML_ELEMENT_NODE, "layout");
    page->AddChild(layout);
    wxXmlNode* last = nullptr;
    for (const auto& c : everyType) {
        auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        item->AddAttribute("type", c[0]);
        for (const wxString& pair : wxSplit(c[1], ' '))
            item->AddChild(variable(pair.BeforeFirst('='), pair.AfterFirst('=')));
        if (*c[2])
            for (const wxString& pair : wxSplit(c[2], ';'))
                item->AddChild(variable(pair.BeforeFirst('='), pair.AfterFirst('=')));
        if (last)
            layout->InsertChildAfter(item, last);
        else
            layout->AddChild(item);
        last = item;
    }
    return array;
}

std::string layoutText()
{
    auto* parent = new wxXmlNode(wxXML_ELEMENT_NODE, "page");
    pages().writeLayoutXml(parent, 0);
    wxXmlDocument doc;
    doc.SetRoot(parent);
    wxStringOutputStream out;
    doc.Save(out, 1);
    return out.GetString().utf8_string();
}

std::string box(const eControlBox& b)
{
    return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.width) + " " + std::to_string(b.height);
}

class DashboardProject : public eFullFrontEnd {
protected:
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
};

} // namespace

TEST_F(DashboardProject, APageOfEveryControlTypeOpensAndSavesUnchanged)
{
    start();
    ASSERT_EQ(pages().controlTypes.size(), 23u);
    ASSERT_EQ(pages().appendItem("pg_all", 0), 0);
    std::unique_ptr<wxXmlNode> array(pagesArray());
    eMigrationReport report(2, 84);
    pages().readItemsXml(array.get(), &report);
    report.resolveChannelReferences();
    EXPECT_EQ(report.lines.getCount(), 0) << report.lines[0];
    ASSERT_EQ(pages().getCount(), 1u);
    const int32_t used = pages().getControlsSize(1);
    // 22 records; the odd texts end in a pad byte.
    EXPECT_GT(used, 22 * 6);
    const std::vector<uint8_t> records(pages().area(), pages().area() + used);
    const std::string layout = layoutText();

    const std::string kept = eTestEnv::buildDir() + "/test-output/dashboard_layouts";
    fs::create_directories(kept);
    const std::string path = kept + "/project.kvq";
    fs::remove(path);
    testPrompt().pushText(wxString::FromUTF8(path));
    command(wxID_SAVEAS);
    ASSERT_TRUE(fs::exists(path));
    eTestEnv::writeFile(kept + "/roundtrip.xml", layout);
    std::string out;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + kept + "/roundtrip.xml' 2>&1", &out), 0) << out;

    // Offline, another page set in memory, then File > Open brings the saved one back.
    rig->device.goSilent(true);
    theCommunication.updateConnectionStatus(false);
    g_memoryMap.buildDefaultImage(false);
    ASSERT_EQ(pages().getCount(), 0u);
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(path));
    command(wxID_OPEN);
    testPrompt().clear();
    ASSERT_EQ(pages().getCount(), 1u);
    EXPECT_EQ(pages().getControlsSize(1), used);
    const std::vector<uint8_t> reopened(pages().area(), pages().area() + used);
    EXPECT_EQ(std::mismatch(reopened.begin(), reopened.end(), records.begin()).first - reopened.begin(), used);
    EXPECT_EQ(layoutText(), layout);

    // The boxes of every control, for the outside reader.
    installControlMetrics(&g_displayMetrics);
    eControlNodeTree tree;
    buildControlNodes(pages(), 0, tree);
    ASSERT_EQ(tree.nodes.size(), 22u);
    std::string csv = "type;members;bounds;marks;hit\n";
    size_t k = 0;
    for (const eDashboardControlNode& n : tree.nodes) {
        std::string marks, hits;
        for (const eControlBox& b : getSelectionBoxes(n.record))
            marks += (marks.empty() ? "" : ",") + box(b);
        for (const eControlBox& b : getHitBoxes(n.record))
            hits += (hits.empty() ? "" : ",") + box(b);
        csv += std::string(pages().controlTypes[size_t(n.type())].structure->name.utf8_string()) + ";" +
               everyType[k++][1] + ";" + box(getControlBounds(n.record)) + ";" + marks + ";" + hits + "\n";
    }
    eTestEnv::writeFile(kept + "/geometry.csv", csv);
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/dashboard_geometry.py' '" +
                                kept + "/roundtrip.xml' '" + kept + "/geometry.csv' 2>&1",
                            &out),
              0)
        << out;
    EXPECT_EQ(out.substr(0, 3), "ok ") << out;
}

TEST(DashboardMarks, SelectedControlsShowRedCornersInTheDrawing)
{
    wxBitmap bitmap(800, 480, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    // A rectangle's record as the defaults read it: (100, 100) 80 x 40.
    uint8_t record[6] = {};
    eDashboardControlNode selected;
    selected.record = {record, 6};
    selected.selected = true;
    eDashboardControlNode other = selected;
    other.selected = false;
    const eControlBox b{100, 100, 200, 100};
    drawCornerMarks(dc, b, selected);
    drawCornerMarks(dc, {400, 300, 100, 100}, other);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    const auto red = [&](int x, int y) {
        return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
    };
    const struct {
        int x, y;
        bool isRed;
    } cases[] = {
        {105, 100, true}, {100, 105, true}, {295, 100, true}, {300, 105, true}, {105, 200, true}, {100, 195, true},
        {295, 200, true}, {300, 195, true},
        // The middle of the edges and the inside stay dark, as does the unselected box.
        {200, 100, false}, {100, 150, false}, {200, 150, false}, {405, 300, false}, {400, 305, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(red(c.x, c.y), c.isRed) << c.x << " " << c.y;
}

// In a small preview the marks are whole lines of the preview's own pixels, and a box that
// reaches past the display (an indicator's marks) has its marks inside the display.
TEST(DashboardMarks, SmallPreviewsKeepWholeMarksInsideTheDisplay)
{
    const eMarksPlacement at{20, 10, 0.25, 0.25};  // the display drawn 200 x 120 at (20, 10)
    const wxRect display(20, 10, 200, 120);
    struct eCase {
        const char* what;
        eControlBox box;
    };
    const eCase cases[] = {{"inside", {100, 100, 200, 100}},
                           {"past the right and bottom edges", {700, 400, 200, 200}},
                           {"past the left and top edges", {-60, -30, 120, 80}}};
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxBitmap bitmap(260, 160, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            uint8_t record[6] = {};
            eDashboardControlNode selected;
            selected.record = {record, 6};
            selected.selected = true;
            drawCornerMarks(dc, c.box, selected, at);
        }
        const wxImage image = bitmap.ConvertToImage();
        int red = 0, outside = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) > 128 && image.GetGreen(x, y) < 64) {
                    ++red;
                    outside += !display.Contains(x, y);
                }
        EXPECT_EQ(outside, 0);
        // Eight arms of at least 3 pixels, two pixels wide: no fragments of a scaled-down pen.
        EXPECT_GE(red, 8 * 3 * 2 - 8);
        // The top left corner's arm is one solid run.
        const int left = std::clamp(20 + int(std::lround(c.box.x * 0.25)), 21, 219);
        const int top = std::clamp(10 + int(std::lround(c.box.y * 0.25)), 11, 129);
        int run = 0;
        for (int x = left; x < left + 3; ++x)
            run += image.GetRed(x, top) > 128;
        EXPECT_EQ(run, 3) << left << " " << top;
    }
}
