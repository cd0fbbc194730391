// The dashboard preview in the full front end on the bench's device: a page of a rectangle and
// a text shows their boxes where the display area puts them, red marks round the selected one,
// a click and a drag reach the editor as display points, Ctrl+K saves the frame. The chooser
// offers the pane under a display device's item.
#include "full/childrenmanager/children_manager.h"
#include "model/dashboard/control_geometry.h"
#include "model/dashboard/preview_picture.h"
#include "full/dashboardpanes/dashboard_preview.h"
#include "full/mdi/choose_pane_type.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "support/test_env.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/emulator/dashboard_emulator.h"
#include "ui/emulator/display_metrics.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/xml/xml.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

eDashboardPageAdapter& pages() { return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]); }

wxXmlNode* variable(const wxString& id, const wxString& value)
{
    auto* v = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
    v->AddAttribute("id", id);
    v->AddAttribute("value", value);
    return v;
}

// One page: a rectangle at (100, 80) of 200 x 100 and a text at (420, 300).
wxXmlNode* pageArray()
{
    auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
    auto* page = new wxXmlNode(array, wxXML_ELEMENT_NODE, "item");
    auto* layout = new wxXmlNode(page, wxXML_ELEMENT_NODE, "layout");
    auto* text = new wxXmlNode(layout, wxXML_ELEMENT_NODE, "item");
    text->AddAttribute("type", "eUIText");
    for (auto [k, v] : {std::pair{"posX", "420"}, {"posY", "300"}, {"font", "4"}, {"text", "Oil pressure"}})
        text->AddChild(variable(k, v));
    auto* rect = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
    rect->AddAttribute("type", "eUIRectangle");
    for (auto [k, v] : {std::pair{"posX", "100"}, {"posY", "80"}, {"width", "200"}, {"height", "100"}})
        rect->AddChild(variable(k, v));
    layout->InsertChild(rect, text);
    return array;
}

// The editor the preview reaches: the page's nodes, a click selects the one hit, a drag moves
// the selected ones on the device (as the page editor does).
class eBenchEditor : public ePreviewEditor {
public:
    void rebuild() { buildControlNodes(pages(), 0, tree); }
    void selectControlAt(int32_t x, int32_t y, bool) override
    {
        clicks.push_back({x, y});
        const eDashboardControlNode* hit = hitTestControls(tree.first(), x, y);
        for (eDashboardControlNode& n : tree.nodes)
            n.selected = &n == hit;
    }
    void moveSelectionBy(int32_t dx, int32_t dy) override
    {
        moves.push_back({dx, dy});
        for (eDashboardControlNode& n : tree.nodes)
            if (n.selected) {
                const int32_t o = int32_t(n.record.data - pages().area());
                pages().setControlPosition(o, readAttribute(n.record, eControlAttribute::Base_posX) + dx,
                                           readAttribute(n.record, eControlAttribute::Base_posY) + dy);
            }
    }
    const eDashboardControlNode* firstTopLevelNode() override { return tree.first(); }

    eControlNodeTree tree;
    std::vector<wxPoint> clicks;
    std::vector<wxPoint> moves;
};

wxImage grab(wxWindow* w)
{
    w->Update();
    eTestEnv::pumpEvents(30);
    const wxSize size = w->GetClientSize();
    wxClientDC source(w);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

bool redNear(const wxImage& image, int x, int y, int reach)
{
    for (int j = y - reach; j <= y + reach; j++)
        for (int i = x - reach; i <= x + reach; i++)
            if (i >= 0 && j >= 0 && i < image.GetWidth() && j < image.GetHeight() && image.GetRed(i, j) > 150 &&
                image.GetGreen(i, j) < 110 && image.GetBlue(i, j) < 110)
                return true;
    return false;
}

// The brightest red value within reach of (x, y): a scaled two-pixel outline may land a pixel
// off the computed position.
int brightestNear(const wxImage& image, int x, int y, int reach)
{
    int best = 0;
    for (int j = y - reach; j <= y + reach; j++)
        for (int i = x - reach; i <= x + reach; i++)
            if (i >= 0 && j >= 0 && i < image.GetWidth() && j < image.GetHeight())
                best = std::max(best, int(image.GetRed(i, j)));
    return best;
}

class DashboardPreview : public eFullFrontEnd {
protected:
    void TearDown() override
    {
        g_previewEditor = nullptr;
        theChildrenManager.clearPanes();
        eFullFrontEnd::TearDown();
        clearDisplayOverride();
        initDpiScale();
        updateCaptionHeight();
    }
    eDashboardPreview* openPreview(double dpi)
    {
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        start();
        installControlMetrics(&g_displayMetrics);
        frame->SetSize(0, 0, 1600, 1000);
        eTestEnv::pumpEvents(50);
        EXPECT_EQ(pages().appendItem("pg_preview", 0), 0);
        std::unique_ptr<wxXmlNode> array(pageArray());
        eMigrationReport report(2, 84);
        pages().readItemsXml(array.get(), &report);
        EXPECT_EQ(pages().getCount(), 1u);
        eContainerPane* pane =
            eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "DashboardPreview", wxString());
        eTestEnv::pumpEvents(50);
        return dynamic_cast<eDashboardPreview*>(pane);
    }
    // Repaints once the emulation has drawn the page handed over.
    void waitForFrame(eDashboardPreview* preview)
    {
        for (int i = 0; i < 200 && !g_emulatorFrameReady.load(); i++)
            eTestEnv::pumpEvents(5);
        preview->onRefreshTimer();
        eTestEnv::pumpEvents(30);
    }
    // Window pixel of display point (x, y), from the area the pane reports.
    static wxPoint at(const eDisplayArea& a, int x, int y)
    {
        return {a.left + x * a.width / 800, a.top + y * a.height / 480};
    }
};

TEST_F(DashboardPreview, ShowsThePageMarksTheSelectionAndHandsClicksAndDragsToTheEditor)
{
    eDashboardPreview* preview = openPreview(1.0);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->emulationRunning());
    EXPECT_EQ(g_dashboardPreview, preview);
    EXPECT_EQ(g_emulatorPreviewOpen.load(), 1);
    EXPECT_LAYOUT_OK(preview);
    waitForFrame(preview);

    // The area fits 800 x 480 below the caption, the aspect kept.
    const wxSize client = preview->GetClientSize();
    const eDisplayArea a = preview->displayArea();
    EXPECT_LT(std::abs(a.width * 480 - a.height * 800), 800);
    EXPECT_TRUE(a.width == client.x || a.height == client.y - captionHeight()) << a.width << "x" << a.height;
    EXPECT_LE(a.left + a.width, client.x);
    EXPECT_LE(a.top + a.height, client.y);
    EXPECT_GE(a.left, 0);
    EXPECT_GE(a.top, captionHeight());

    // The rectangle's outline, its inside the page's background, outside the area grey.
    wxImage shot = grab(preview);
    eTestEnv::saveScreenshot(preview, "dashboard_preview_page_dpi10");
    const wxPoint top = at(a, 200, 80);
    const wxPoint inside = at(a, 200, 130);
    EXPECT_GT(brightestNear(shot, top.x, top.y, 2), 100) << top.x << "," << top.y;
    EXPECT_LT(shot.GetRed(inside.x, inside.y), 60);
    // The text's box.
    eControlNodeTree tree;
    buildControlNodes(pages(), 0, tree);
    ASSERT_EQ(tree.nodes.size(), 2u);
    const eControlBox textBox = getControlBounds(tree.nodes[1].record);
    ASSERT_GT(textBox.width, 0);
    const wxPoint textLeft = at(a, textBox.x, textBox.y + textBox.height / 2);
    EXPECT_GT(brightestNear(shot, textLeft.x, textLeft.y, 2), 100);
    EXPECT_FALSE(redNear(shot, at(a, 100, 80).x, at(a, 100, 80).y, 4));

    // A click on the rectangle selects it: red marks at its corners.
    eBenchEditor editor;
    editor.rebuild();
    g_previewEditor = &editor;
    const wxPoint click = at(a, 150, 100);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(click);
    down.SetLeftDown(true);
    preview->GetEventHandler()->ProcessEvent(down);
    ASSERT_EQ(editor.clicks.size(), 1u);
    EXPECT_NEAR(editor.clicks[0].x, 150, 2);
    EXPECT_NEAR(editor.clicks[0].y, 100, 2);
    EXPECT_TRUE(editor.tree.nodes[0].selected);
    EXPECT_FALSE(editor.tree.nodes[1].selected);
    preview->Refresh();
    shot = grab(preview);
    EXPECT_TRUE(redNear(shot, at(a, 100, 80).x, at(a, 100, 80).y, 4));
    EXPECT_TRUE(redNear(shot, at(a, 300, 180).x, at(a, 300, 180).y, 6));
    eTestEnv::saveScreenshot(preview, "dashboard_preview_selected_dpi10");

    // A drag of 40 display pixels to the right moves the rectangle on the device.
    wxMouseEvent move(wxEVT_MOTION);
    move.SetLeftDown(true);
    move.SetPosition(at(a, 190, 100));
    preview->GetEventHandler()->ProcessEvent(move);
    ASSERT_EQ(editor.moves.size(), 1u);
    EXPECT_NEAR(editor.moves[0].x, 40, 2);
    EXPECT_EQ(editor.moves[0].y, 0);
    EXPECT_NEAR(readAttribute(editor.tree.nodes[0].record, eControlAttribute::Base_posX), 140, 2);

    // Leaving and entering again takes the position anew: no jump on the next move.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetPosition(at(a, 400, 300));
    preview->GetEventHandler()->ProcessEvent(enter);
    move.SetPosition(at(a, 400, 300));
    preview->GetEventHandler()->ProcessEvent(move);
    ASSERT_EQ(editor.moves.size(), 2u);
    EXPECT_EQ(editor.moves[1].x, 0);
    EXPECT_EQ(editor.moves[1].y, 0);

    // Ctrl+K: "Save screenshot to PNG", the frame at the chosen path.
    const std::string kept = eTestEnv::buildDir() + "/test-output/dashboard_preview";
    fs::create_directories(kept);
    fs::remove(kept + "/screenshot.png");
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(kept + "/screenshot.png"));
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'K';
    key.SetControlDown(true);
    preview->GetEventHandler()->ProcessEvent(key);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "Save screenshot to PNG");
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(kept + "/screenshot.png"));
    EXPECT_EQ(saved.GetWidth(), 800);
    EXPECT_EQ(saved.GetHeight(), 480);
    EXPECT_GT(saved.GetRed(200, 80), 200);
    testPrompt().clear();

    // The same frame as a template's preview picture.
    std::vector<uint8_t> frameBytes(emulatorFrameBytes);
    emulatorCopyFrame(frameBytes.data());
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "template"));
    ASSERT_TRUE(makeTemplatePreview(doc.GetRoot(), frameBytes.data()));
    ASSERT_TRUE(doc.Save(kept + "/template.xml"));
    std::string out;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() +
                                "/tests/peers/preview_picture_reader.py' '" + kept + "' 2>&1",
                            &out),
              0)
        << out;
    EXPECT_EQ(out, "preview is the 2 x 2 mean of the screenshot\n");

    // Closing: the open flag and the active one clear.
    frame->getSplitter()->removeAllDesktops();
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(g_dashboardPreview, nullptr);
    EXPECT_EQ(g_emulatorPreviewOpen.load(), 0);
    EXPECT_EQ(g_emulatorPreviewActive.load(), 0);
}

TEST_F(DashboardPreview, LaysOutAtDpi15)
{
    eDashboardPreview* preview = openPreview(1.5);
    ASSERT_NE(preview, nullptr);
    EXPECT_LAYOUT_OK(preview);
    waitForFrame(preview);
    const eDisplayArea a = preview->displayArea();
    EXPECT_GE(a.top, captionHeight());
    const wxImage shot = grab(preview);
    const wxPoint top = at(a, 200, 80);
    EXPECT_GT(brightestNear(shot, top.x, top.y, 2), 100);
    eTestEnv::saveScreenshot(preview, "dashboard_preview_page_dpi15");
    // Without an editor a click changes nothing.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(at(a, 150, 100));
    preview->GetEventHandler()->ProcessEvent(down);
    eControlNodeTree tree;
    buildControlNodes(pages(), 0, tree);
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(readAttribute(tree.nodes[0].record, eControlAttribute::Base_posX), 100);

    // Definitions before version 50 get no marks, also of a selected control.
    eBenchEditor editor;
    editor.rebuild();
    editor.tree.nodes[0].selected = true;
    g_previewEditor = &editor;
    const uint16_t version = g_memoryMap.definitionVersion;
    g_memoryMap.definitionVersion = 49;
    preview->Refresh();
    const wxImage old = grab(preview);
    EXPECT_FALSE(redNear(old, at(a, 100, 80).x, at(a, 100, 80).y, 6));
    g_memoryMap.definitionVersion = version;
    preview->Refresh();
    const wxImage marked = grab(preview);
    EXPECT_TRUE(redNear(marked, at(a, 100, 80).x, at(a, 100, 80).y, 6));
    eTestEnv::saveScreenshot(preview, "dashboard_preview_selected_dpi15");
}

} // namespace

// In a narrow preview the page's outlines stay whole lines: every pixel along the rectangle's
// four edges is bright, where a sampling scaler left fragments; nothing of them lies outside
// the display, and a control reaching past the display's edge is outlined inside it.
TEST_F(DashboardPreview, ANarrowPreviewKeepsTheOutlinesWholeAndInsideTheDisplay)
{
    eDashboardPreview* preview = openPreview(1.0);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->emulationRunning());
    waitForFrame(preview);
    // The display drawn 200 x 120 at (20, 10) on a dark grey ground: a quarter of its size.
    const wxRect display(20, 10, 200, 120);
    const auto render = [&display] {
        wxBitmap bitmap(260, 160, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(40, 40, 40)));
            dc.Clear();
            emulatorDrawFrame(dc, display.x, display.y, display.width, display.height);
        }
        return bitmap.ConvertToImage();
    };
    const auto bright = [](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
    };
    const wxImage shot = render();
    // The rectangle (100, 80) of 200 x 100: display pixels 25..75 x 20..45, offset by the display.
    int gaps = 0;
    for (int x = 20 + 26; x <= 20 + 74; ++x) {
        gaps += !bright(shot, x, 10 + 20) && !bright(shot, x, 10 + 21);
        gaps += !bright(shot, x, 10 + 45) && !bright(shot, x, 10 + 44);
    }
    for (int y = 10 + 21; y <= 10 + 44; ++y) {
        gaps += !bright(shot, 20 + 25, y) && !bright(shot, 20 + 26, y);
        gaps += !bright(shot, 20 + 75, y) && !bright(shot, 20 + 74, y);
    }
    EXPECT_EQ(gaps, 0) << "pixels missing along the rectangle's outline";
    // The inside stays the page's background.
    EXPECT_FALSE(bright(shot, 20 + 50, 10 + 32));

    // The rectangle moved to reach past the right and bottom edges.
    ASSERT_GE(pages().getCount(), 1u);
    eControlNodeTree tree;
    buildControlNodes(pages(), 0, tree);
    ASSERT_FALSE(tree.nodes.empty());
    const int32_t o = int32_t(tree.nodes[0].record.data - pages().area());
    pages().setControlPosition(o, 700, 420);
    g_emulatorFrameReady = 0;
    preview->showProjectPage(0);
    for (int i = 0; i < 200 && !g_emulatorFrameReady.load(); i++)
        eTestEnv::pumpEvents(5);
    const wxImage past = render();
    int outside = 0, edge = 0;
    for (int y = 0; y < past.GetHeight(); ++y)
        for (int x = 0; x < past.GetWidth(); ++x)
            if (bright(past, x, y)) {
                outside += !display.Contains(x, y);
                edge += x == display.GetRight() && y > 10 + 105;
            }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(edge, 5) << "the outline's right side along the display's last column";
}
