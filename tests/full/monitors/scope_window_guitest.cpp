// The scope pane of the full front end on the bench: a scope file named on the command line
// opens the pane with it; Ctrl+Space downloads the bench's capture (progress, fit); Save keeps
// the file (checked by gzip and the file peer); Open refuses foreign files with a message and
// keeps the capture; the view keys, the mouse selection and its readouts; offline download;
// layout at DPI 1.0 and 1.5 with screenshots.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/main_tree_view.h"
#include "full/monitors/scope_graph.h"
#include "full/monitors/scope_window.h"
#include "full/pane_openers.h"
#include "core/communication.h"
#include "core/scope_capture.h"
#include "core/scope_file.h"
#include "foundation/dialog_sizing.h"
#include "support/core/bench_full_device.h"
#include "support/test_env.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <cstring>
#include <filesystem>

namespace {

// theCommunication is a global that outlives a test, so a block, header or valid flag left in it
// would reach the next test. The fixture clears them after each test, and its helpers hand events
// straight to the pane or its graph instead of going through the desktop.
class ScopePane : public eLiveFullFrontEnd {
protected:
    void TearDown() override
    {
        // The whole capture is cleared here: 4096 bytes of block and 128 bytes of header, the two
        // parts that a scope file holds. This comes before the base class's own teardown.
        std::memset(theCommunication.scopeBlock, 0, 4096);
        std::memset(theCommunication.scopeHeader(), 0, 128);
        theCommunication.scopeValid = false;
        eLiveFullFrontEnd::TearDown();
    }
    // Opens the pane through the opener, lets pending events run and then finds the pane by its
    // type among those the children manager collects. The result is nullptr when no scope pane is
    // there, so a caller has to assert on it before use.
    eScopeWindow* openScope()
    {
        openScopePane();
        eTestEnv::pumpEvents(50);
        std::vector<eContainerPane*> panes;
        theChildrenManager.collectAllPanes(panes);
        for (eContainerPane* p : panes)
            if (auto* s = dynamic_cast<eScopeWindow*>(p))
                return s;
        return nullptr;
    }
    // The event is built by hand and processed synchronously by the graph's handler, so neither
    // keyboard focus nor the real state of Ctrl and Shift matters. The effects can be checked as
    // soon as the call returns, apart from work that is put off to the event loop.
    static void key(eScopeWindow* pane, int code, bool ctrl = false, bool shift = false)
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.SetControlDown(ctrl);
        e.SetShiftDown(shift);
        e.SetEventObject(pane->getGraph());
        pane->getGraph()->GetEventHandler()->ProcessEvent(e);
    }
    // Only x varies; y stays at 100. leftHeld fills the button state that a motion event carries,
    // which is what tells a drag from a plain move, so a drag needs it true for the press and each
    // move, and false for the release.
    static void mouse(eScopeWindow* pane, wxEventType type, int x, bool leftHeld)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = 100;
        e.m_leftDown = leftHeld;
        e.SetEventObject(pane->getGraph());
        pane->getGraph()->GetEventHandler()->ProcessEvent(e);
    }
    // The event goes to the pane with the toolbar as its source, so the pane's handler runs as for
    // a click without the button having to be found on screen.
    static void tool(eScopeWindow* pane, int id)
    {
        wxCommandEvent e(wxEVT_TOOL, id);
        e.SetEventObject(pane->getToolBar());
        pane->GetEventHandler()->ProcessEvent(e);
    }
    // A copy of the block as a vector, so that it compares by content with benchScopeCapture() and
    // stays as it was if the block changes later.
    static std::vector<uint8_t> block() { return {theCommunication.scopeBlock, theCommunication.scopeBlock + 4096}; }
};

} // namespace

TEST_F(ScopePane, aScopeFileOnTheCommandLineOpensThePane)
{
    const std::string path = eTestEnv::freshFolder("scope-cli") + "/bench.kvqscp";
    std::vector<uint8_t> header(128, 0);
    // The first 18 bytes of the header; the other 110 stay zero. The byte at index 16 is 1, which
    // the check on scopeHeader()[16] looks for after the load, so a header that was skipped or
    // shifted would show.
    const uint8_t head[] = {0xEF, 0x65, 0x6D, 0x73, 2, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x4D, 0x00, 0x19, 1, 0};
    std::memcpy(header.data(), head, sizeof head);
    const std::vector<uint8_t> capture = benchScopeCapture();
    wxString error;
    ASSERT_TRUE(saveScopeFile(path, header.data(), capture.data(), error)) << error;
    // The file must be complete before the start, because the front end gets its path as a command
    // line argument.
    start({path.c_str()});
    // A fatal assertion in a called function ends only that function. The test therefore asks for
    // the failure itself and stops, instead of going on with a front end that did not come up.
    ASSERT_FALSE(HasFatalFailure());
    std::vector<eContainerPane*> panes;
    theChildrenManager.collectAllPanes(panes);
    eScopeWindow* pane = nullptr;
    for (eContainerPane* p : panes)
        if (auto* s = dynamic_cast<eScopeWindow*>(p))
            pane = s;
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTypeName(), "Scope2");
    EXPECT_EQ(pane->getTitle(), "Scope");
    EXPECT_EQ(block(), capture);
    EXPECT_EQ(theCommunication.scopeHeader()[16], 1);
    EXPECT_FALSE(theCommunication.scopeValid) << "a load is no download";
}

TEST_F(ScopePane, ctrlSpaceDownloadsTheBenchCaptureAndSaveKeepsIt)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    eScopeWindow* pane = openScope();
    ASSERT_NE(pane, nullptr);
    // The fit depends on the graph's width, so the width is fixed before the download: three
    // quarters of 1000 px over 256 ms is about 2.9 px per ms, from which the zoom level checked
    // below follows.
    pane->getGraph()->SetSize(1000, 500);
    key(pane, WXK_SPACE, true);
    eTestEnv::pumpEvents(50);
    // The streamed part is evaluated only when the check fails, so element 0 is read only from a
    // list that has one.
    EXPECT_TRUE(testPrompt().unscripted().empty()) << testPrompt().unscripted()[0].message;
    ASSERT_TRUE(theCommunication.scopeValid);
    EXPECT_EQ(block(), benchScopeCapture());
    const auto updates = testPrompt().progressUpdates();
    // Fatal, because front() and back() of an empty list are undefined.
    ASSERT_EQ(updates.size(), 20u);
    EXPECT_EQ(updates.front().first, 60);
    EXPECT_EQ(updates.back().first, 1024);
    // Fitted: 256 ms at 3/4 of the graph's width.
    EXPECT_FALSE(pane->isFitPending());
    EXPECT_EQ(pane->getView().range, 282);
    EXPECT_EQ(pane->getView().position, 0);
    EXPECT_EQ(pane->getView().zoom, scopeZoomAt(1)) << pane->getGraph()->GetClientSize().x;

    const std::string kept = eTestEnv::buildDir() + "/test-output/scope";
    std::filesystem::create_directories(kept);
    const std::string path = kept + "/capture.kvqscp";
    // A file kept from an earlier run would let the checks pass even if nothing were saved now.
    // Removing a file that does not exist is no error here.
    std::filesystem::remove(path);
    // The answer to the file dialog is queued before the tool runs, since the dialog takes its
    // answer while the tool's handler is still working.
    testPrompt().pushText(path);
    tool(pane, eScopeWindow::saveId);
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.kind, "file");
    EXPECT_EQ(asked.message, "Save scope data");
    std::string out;
    // gzip -t checks the container and its checksum first. The unpacked length must then be 128
    // bytes of header plus 4096 of block, which makes 4224.
    ASSERT_EQ(eTestEnv::run("gzip -t '" + path + "' && zcat '" + path + "' | wc -c", &out), 0) << out;
    EXPECT_EQ(std::stoi(out), 4224);
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/log_file_peer.py --scope-read '" + path + "'", &out), 0);
    // These are 16 bytes in hex, the same that open the header in the command line test. The two
    // literals join into one string.
    EXPECT_NE(out.find("head ef656d7302000000000000000" "34d0019"), std::string::npos) << out;
    // triggerPrimEdge and triggerCamEdge of the bench's configuration.
    EXPECT_NE(out.find("flags 0101000000"), std::string::npos) << out;
}

TEST_F(ScopePane, openRefusesForeignFilesAndKeepsTheCapture)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    eScopeWindow* pane = openScope();
    ASSERT_NE(pane, nullptr);
    const std::string folder = eTestEnv::freshFolder("scope-open");
    const std::string peer = eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/log_file_peer.py";
    // Version 0 loads and version 3 is refused. The third case has version 2, the one the command
    // line test loads, so only its missing bytes can be the reason for the refusal.
    const struct {
        const char* name;
        int version;
        bool cut;
        bool loads;
    } cases[] = {{"v0.kvqscp", 0, false, true}, {"v3.kvqscp", 3, false, false}, {"short.kvqscp", 2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        // The last argument is the byte expected in the block after a load: version + 7, so 7 for
        // version 0.
        ASSERT_EQ(eTestEnv::run(peer + " --scope-write '" + path + "' " + std::to_string(c.version) + " 845 " +
                                std::to_string(c.version + 7)),
                  0);
        if (c.cut) {
            // 4000 bytes of content: a block cut short.
            ASSERT_EQ(eTestEnv::run("zcat '" + path + "' | head -c 4000 | gzip > '" + path + ".cut' && mv '" + path +
                                    ".cut' '" + path + "'"),
                      0);
        }
        // A marker that differs from the fill bytes of all three files (7, 10 and 9), so a block
        // that was overwritten even in part at the checked byte can be told from an untouched one.
        std::memset(theCommunication.scopeBlock, 0x33, 4096);
        // Without this the records of the case before would still be in the list and seen[0] would
        // be the wrong prompt.
        testPrompt().clear();
        testPrompt().pushText(path);
        // Only a refusal shows a message after the file dialog, so only then is a button queued. A
        // load must leave exactly one record, a refusal exactly two.
        if (!c.loads)
            testPrompt().pushButton(wxOK);
        tool(pane, eScopeWindow::openId);
        const auto seen = testPrompt().records();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].message, "Open scope data");
        if (c.loads) {
            EXPECT_EQ(seen.size(), 1u);
            EXPECT_EQ(theCommunication.scopeBlock[100], uint8_t(c.version + 7));
        } else {
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[1].kind, "message");
            EXPECT_NE(seen[1].message.Find("no scope file"), wxNOT_FOUND) << seen[1].message;
            EXPECT_EQ(theCommunication.scopeBlock[100], 0x33) << "the capture unchanged";
        }
    }
}

TEST_F(ScopePane, keysMouseSelectionAndReadouts)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    eScopeWindow* pane = openScope();
    ASSERT_NE(pane, nullptr);
    // A reference to the pane's own view, so the checks below see each change at once and the test
    // can also write to it.
    eScopeView& v = pane->getView();
    key(pane, WXK_END);
    EXPECT_EQ(v.position, 10);
    key(pane, WXK_HOME);
    EXPECT_EQ(v.position, 0);
    // Shift+Left from 5 has to end at 0, the left end, and not at a negative position. The scroll
    // bar's thumb must follow the view.
    pane->scrollTo(5);
    key(pane, WXK_LEFT, false, true);
    EXPECT_EQ(v.position, 0);
    EXPECT_EQ(pane->getScrollBar()->GetThumbPosition(), 0);
    // One level up doubles the zoom from 16 to 32 px per ms, and one level down brings it back.
    key(pane, WXK_UP);
    EXPECT_EQ(v.zoom, 32.0);
    key(pane, WXK_DOWN);
    EXPECT_EQ(v.zoom, 16.0);
    // No selection: Z does nothing, the tool goes to the highest level.
    key(pane, 'Z');
    EXPECT_EQ(v.zoom, 16.0);
    tool(pane, eScopeWindow::zoomExtentsId);
    EXPECT_EQ(v.zoom, 4000.0);
    // The tool left the view at the highest level. The index and the zoom are two fields that
    // describe one level, so both are set back together: index 4 goes with 16 px per ms.
    pane->getView().zoomIndex = 4;
    pane->getView().zoom = 16.0;

    // A drag from 320 px to 160 px at 16 px per ms: 20 ms to 10 ms.
    mouse(pane, wxEVT_ENTER_WINDOW, 320, false);
    mouse(pane, wxEVT_LEFT_DOWN, 320, true);
    mouse(pane, wxEVT_MOTION, 160, true);
    mouse(pane, wxEVT_LEFT_UP, 160, false);
    // The press sets ts and the moves set te, and the two are not sorted: with position 0, 320 /
    // 16 gives 20 and 160 / 16 gives 10. A drag to the left therefore leaves ts greater than te.
    EXPECT_DOUBLE_EQ(v.ts, 20.0);
    EXPECT_DOUBLE_EQ(v.te, 10.0);
    EXPECT_TRUE(pane->getGraph()->isCursorVisible());
    // The bench's capture: the edges inside 10..20 ms, counted by the repaint.
    std::memcpy(theCommunication.scopeBlock, benchScopeCapture().data(), 4096);
    // The tick finds the new block and invalidates the graph, and Update() then paints at once.
    // edgeCount() is a result of painting, so reading it before the paint would give the old
    // count.
    pane->onRefreshTimer();
    pane->getGraph()->Update();
    eTestEnv::pumpEvents(30);
    const int leftward = pane->getGraph()->edgeCount();
    // 10 ms divided by 0.556 ms is 17.99, so 18 edges fall inside the selection.
    EXPECT_EQ(leftward, 18) << "teeth of 0.556 ms in 10 ms";
    std::swap(v.ts, v.te);
    pane->getGraph()->Refresh();
    pane->getGraph()->Update();
    EXPECT_EQ(pane->getGraph()->edgeCount(), leftward) << "the same either way";
}

TEST_F(ScopePane, offlineTheDownloadSaysSo)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    eScopeWindow* pane = openScope();
    ASSERT_NE(pane, nullptr);
    // The connection is dropped only after the pane is open, so the refusal comes from the
    // download tool and not from opening the pane.
    theCommunication.setConnected(false);
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    tool(pane, eScopeWindow::getDataId);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "Not connected to device.");
    EXPECT_FALSE(theCommunication.scopeValid);
}

TEST_F(ScopePane, layoutAtBothScalesWithTheBenchCapture)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    std::memcpy(theCommunication.scopeBlock, benchScopeCapture().data(), 4096);
    // Block and header are filled directly, since this test neither downloads nor loads a file.
    theCommunication.scopeHeader()[16] = 1;
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        // The scale has to be in force before the windows are made, so each pass builds its own
        // frame and pane. The caption height is worked out again after each change of scale.
        useScreenDpi(dpi);
        updateCaptionHeight();
        auto* frame2 = new wxFrame(nullptr, wxID_ANY, "scope", wxDefaultPosition, wxSize(1100, 640));
        frame2->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* pane = new eScopeWindow(frame2);
        frame2->GetSizer()->Add(pane, 1, wxEXPAND);
        frame2->Show();
        frame2->Layout();
        eTestEnv::pumpEvents(50);
        pane->fitToData();
        pane->zoomIn();
        pane->zoomIn();
        pane->getView().ts = 20.0;
        pane->getView().te = 40.0;
        // Brings the cursor into the graph, so the layout check and the screenshot include what is
        // drawn for it.
        mouse(pane, wxEVT_ENTER_WINDOW, 300, false);
        pane->onRefreshTimer();
        eTestEnv::pumpEvents(50);
        // 20 ms hold 36 tooth spaces of 0.556 ms, and the expected count is one less than that.
        EXPECT_EQ(pane->getGraph()->edgeCount(), 35) << "a turn";
        EXPECT_LAYOUT_OK(frame2);
        eTestEnv::saveScreenshot(frame2, dpi == 96 ? "scope_capture" : "scope_capture_150");
        // Destroy() on a top-level window only marks it for deletion. The pump lets the deletion
        // happen before the next pass changes the scale.
        frame2->Destroy();
        eTestEnv::pumpEvents(20);
    }
    // The order matters: the override goes first, so that the scale is read from the real display,
    // and the caption height is then worked out from that scale.
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

// A refresh tick repaints the graph when something it shows changed since the last tick that
// repainted (the selection, the cursor, the capture), and leaves an unchanged graph alone.
TEST_F(ScopePane, refreshTicksRepaintOnlyWhatChanged)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    eScopeWindow* pane = openScope();
    ASSERT_NE(pane, nullptr);
    int paints = 0;
    // Skip() passes the event on to the graph's own paint handler. Without it this counter would
    // swallow the paint and the graph would never be drawn.
    pane->getGraph()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
        paints++;
        e.Skip();
    });
    // Returns the number of paints one refresh tick causes. Pending paints are run off before the
    // counter is zeroed, so they are not put down to the tick; Update() and the second pump then
    // carry out what the tick invalidated.
    const auto tick = [&] {
        eTestEnv::pumpEvents(30);
        paints = 0;
        pane->onRefreshTimer();
        pane->getGraph()->Update();
        eTestEnv::pumpEvents(30);
        return paints;
    };
    // The result is ignored: the first tick may repaint because it has no earlier state to compare
    // with. It sets the state that the next tick must find unchanged.
    tick();
    EXPECT_EQ(tick(), 0) << "nothing changed";
    pane->getView().ts = 10.0;
    pane->getView().te = 20.0;
    EXPECT_GT(tick(), 0) << "a new selection";
    // The second tick after a change must be quiet, which shows that the repaint stored the new
    // state for the next comparison.
    EXPECT_EQ(tick(), 0);
    mouse(pane, wxEVT_ENTER_WINDOW, 200, false);
    EXPECT_GT(tick(), 0) << "the cursor came in";
    mouse(pane, wxEVT_MOTION, 240, false);
    EXPECT_GT(tick(), 0) << "the cursor moved";
    EXPECT_EQ(tick(), 0);
    // Only the bytes of the block change here and scopeValid stays as it was, so the tick has to
    // notice a new capture by its content.
    std::memcpy(theCommunication.scopeBlock, benchScopeCapture().data(), 4096);
    theCommunication.scopeBlock[100] ^= 0x40;
    EXPECT_GT(tick(), 0) << "another capture";
    EXPECT_EQ(tick(), 0);
}

// The graph keeps pictures of row backgrounds and texts between paints; what the window shows
// after each scroll must be what a full paint of the same view draws, pixel for pixel, with the
// selection band and the cursor readouts in view (or the cursor away), at whole and fractional
// zooms, forwards and backwards.
TEST_F(ScopePane, scrolledRepaintsShowWhatAFullPaintDraws)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    std::memcpy(theCommunication.scopeBlock, benchScopeCapture().data(), 4096);
    theCommunication.scopeHeader()[16] = 1;
    theCommunication.scopeValid = true;
    auto* frame2 = new wxFrame(nullptr, wxID_ANY, "scope", wxPoint(0, 0), wxSize(1100, 640));
    frame2->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* pane = new eScopeWindow(frame2);
    frame2->GetSizer()->Add(pane, 1, wxEXPAND);
    frame2->Show();
    // The shown picture is read back from the window itself, so the frame should not lie under
    // another one.
    frame2->Raise();
    frame2->Layout();
    eTestEnv::pumpEvents(50);
    eScopeGraph* graph = pane->getGraph();
    // Copies what the window shows at this moment, without causing a paint. The bitmap is taken
    // out of the memory DC before it is converted, because its content is only sure to be complete
    // once no DC holds it.
    const auto shownPicture = [graph] {
        const wxSize size = graph->GetClientSize();
        wxClientDC source(graph);
        wxBitmap bitmap(size, 24);
        wxMemoryDC dc(bitmap);
        dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    // Draws the same view from scratch into a bitmap of the same size. The inner block ends the
    // DC's life, and with it its hold on the bitmap, before the conversion.
    const auto fullPaint = [graph] {
        wxBitmap bitmap(graph->GetClientSize(), 24);
        {
            wxMemoryDC dc(bitmap);
            graph->draw(dc);
        }
        return bitmap.ConvertToImage();
    };
    // Counts pixels whose three colour bytes differ in any way. Different sizes give -1, which
    // fails the comparison with 0 and also keeps the loop from reading past the smaller image.
    const auto differingPixels = [](const wxImage& a, const wxImage& b) {
        if (a.GetSize() != b.GetSize())
            return -1;
        int count = 0;
        const size_t pixels = size_t(a.GetWidth()) * size_t(a.GetHeight());
        for (size_t p = 0; p < pixels; ++p)
            count += std::memcmp(a.GetData() + 3 * p, b.GetData() + 3 * p, 3) != 0;
        return count;
    };
    // Each step moves the picture by step times zoom pixels: 3 px at 1.5 by 2, 128 px at 128 by 1.
    // At zoom 1024 one step is nearly the width of the 1100 px frame, so hardly anything of the
    // old picture is left to use. The backward cases end at 12 and 14 and never reach a negative
    // position.
    const struct {
        double zoom;
        int startAt, step, steps;
        bool cursor = true;
    } cases[] = {
        {1, 0, 1, 14},   {1, 30, -3, 6}, {4, 3, 2, 8},    {16, 0, 1, 12},  {16, 20, -1, 6},
        {128, 2, 1, 3},  {2, 5, 1, 6, false},             {1.5, 0, 2, 4},  {250, 0, 1, 3}, {1024, 0, 1, 3},
    };
    const int width = graph->GetClientSize().x;
    ASSERT_GT(width, 800);
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("zoom %g from %d by %d", c.zoom, c.startAt, c.step).ToStdString());
        eScopeView& v = pane->getView();
        v.zoom = c.zoom;
        // Far more than the cases scroll through, so the right end of the range does not come into
        // play.
        v.range = 40000;
        v.position = c.startAt;
        // A selection from a fifth to two fifths of the width, the cursor in the middle.
        v.ts = v.timeAt(width / 5);
        v.te = v.timeAt(2 * width / 5);
        mouse(pane, c.cursor ? wxEVT_ENTER_WINDOW : wxEVT_LEAVE_WINDOW, width / 2, false);
        // Paints the starting view, so that the first step in the loop is a scroll from a picture
        // already on the screen.
        pane->onRefreshTimer();
        graph->Update();
        eTestEnv::pumpEvents(20);
        for (int k = 0; k < c.steps; ++k) {
            SCOPED_TRACE(k);
            // The selection stays fixed in time and so moves across the window with the scroll,
            // while the cursor stays at its pixel. Both kinds of content have to be right after
            // each step.
            v.position += c.step;
            pane->onRefreshTimer();
            graph->Update();
            eTestEnv::pumpEvents(5);
            EXPECT_EQ(differingPixels(shownPicture(), fullPaint()), 0);
        }
    }
    frame2->Destroy();
    eTestEnv::pumpEvents(20);
}

namespace {

// A pixel of the colour, within a little of it (text is drawn antialiased).
bool near(const wxImage& image, int x, int y, const wxColour& c, int by)
{
    // The colour parts are unsigned bytes that are promoted to int before the subtraction, so a
    // negative difference reaches std::abs intact.
    return std::abs(image.GetRed(x, y) - c.Red()) <= by && std::abs(image.GetGreen(x, y) - c.Green()) <= by &&
           std::abs(image.GetBlue(x, y) - c.Blue()) <= by;
}

// Runs of columns holding a pixel of the colour in rows top..bottom; runs closer than `gap`
// count as one (the gaps between a text's letters).
std::vector<std::pair<int, int>> columnRuns(const wxImage& image, int top, int bottom, const wxColour& c, int gap)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.GetWidth(); ++x) {
        bool any = false;
        // Rows outside the image are left out, and the search of a column stops at its first
        // match.
        for (int y = std::max(top, 0); y <= bottom && y < image.GetHeight() && !any; ++y)
            any = near(image, x, y, c, 40);
        if (!any)
            continue;
        // With a gap of 6, matches at columns 10 and 16 belong to one run, and matches at 10 and
        // 17 start two. Both ends of a run are inclusive, so its width is second - first + 1.
        if (!runs.empty() && x - runs.back().second <= gap)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

} // namespace

// The cursor's readouts never cover a row's title: beside the titles' column they move right
// of the title they would cover. Zoomed out, the events' labels do not run together: each
// label drawn is whole, and one that would cover the one before is left out.
TEST_F(ScopePane, readoutsKeepOffTheRowTitlesAndEventLabelsStayApart)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    std::memcpy(theCommunication.scopeBlock, benchScopeCapture().data(), 4096);
    theCommunication.scopeValid = true;
    auto* frame2 = new wxFrame(nullptr, wxID_ANY, "scope", wxPoint(0, 0), wxSize(1100, 640));
    frame2->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* pane = new eScopeWindow(frame2);
    frame2->GetSizer()->Add(pane, 1, wxEXPAND);
    frame2->Show();
    frame2->Layout();
    eTestEnv::pumpEvents(50);
    eScopeGraph* graph = pane->getGraph();
    const auto paint = [graph] {
        wxBitmap bitmap(graph->GetClientSize(), 24);
        {
            wxMemoryDC dc(bitmap);
            graph->draw(dc);
        }
        return bitmap.ConvertToImage();
    };
    eScopeView& v = pane->getView();
    v.range = 40000;
    v.position = 0;
    v.zoom = 16;
    const int h = graph->GetClientSize().y;
    // The same row height as the graph's drawing must come out here, because all the probes below
    // are placed from it. For a client height of 604 it is 570 / 6 = 95, and rows start r + 3 = 98
    // px apart.
    const int r = (std::max(h, 300) - 34) / 6;
    const wxColour red(255, 0, 0);

    // Row 1's title ("CAM#1 / SECONDARY TRIGGER") stands level with the readouts.
    mouse(pane, wxEVT_LEAVE_WINDOW, 40, false);
    const wxImage bare = paint();
    const int titleTop = r + 3 + 5;
    ASSERT_LT(titleTop, 52 + 6 * 20) << "the title lies level with the readouts";
    // Stays -1 if no dark pixel is found, so the assertion after the loop fails instead of the
    // title check passing on nothing. The picture has no cursor in it, so readouts cannot be taken
    // for the title.
    int titleRight = -1;
    for (int y = titleTop; y < titleTop + 20; ++y)
        for (int x = 20; x < bare.GetWidth() / 2; ++x)
            if (near(bare, x, y, *wxBLACK, 90))
                titleRight = std::max(titleRight, x);
    ASSERT_GT(titleRight, 120) << "the title is drawn";
    // The selection's readouts in red: ts, te and dt.
    v.ts = 2;
    v.te = 4;
    mouse(pane, wxEVT_ENTER_WINDOW, 40, false);
    const wxImage withCursor = paint();
    // Red is counted separately inside the title's rectangle and to the right of it. The second
    // count keeps the first from passing merely because no readout was drawn.
    int redOnTitle = 0, redBeside = 0;
    for (int y = 40; y < titleTop + 40; ++y)
        for (int x = 0; x < withCursor.GetWidth(); ++x)
            if (near(withCursor, x, y, red, 30)) {
                if (x >= 20 && x <= titleRight && y >= titleTop && y < titleTop + 20)
                    ++redOnTitle;
                else if (x > titleRight)
                    ++redBeside;
            }
    EXPECT_EQ(redOnTitle, 0);
    EXPECT_GT(redBeside, 20) << "the readouts are drawn right of the title";
    mouse(pane, wxEVT_LEAVE_WINDOW, 40, false);

    // IGN1 closes every 20 ms; its label in its stacking row of the EVENTS row.
    const wxColour ign(170, 170, 0);
    // With r = 95 the row starts at 490, yE is 510 and the label's band covers rows 513 to 532.
    const int y0 = 5 * (r + 3);
    const int yE = y0 + (r / 5 + 1);
    const int bandTop = yE + 23 - 20, bandBottom = yE + 22;
    v.ts = v.te = 0;
    // At this zoom the labels are far apart, so the first run gives the width of one whole label,
    // against which the crowded views are measured.
    const std::vector<std::pair<int, int>> apart = columnRuns(paint(), bandTop, bandBottom, ign, 6);
    ASSERT_GE(apart.size(), 2u) << "labels 320 px apart at 16 px a millisecond";
    const int labelWidth = apart.front().second - apart.front().first + 1;
    ASSERT_GT(labelWidth, 10);
    // Closings 20 ms apart are 20 px apart at zoom 1 and 10 px at 0.5. A label is wider than 10
    // px, so at 0.5 neighbours would overlap if each one were drawn, and the runs would grow past
    // one label's width.
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        v.zoom = zoom;
        const std::vector<std::pair<int, int>> runs = columnRuns(paint(), bandTop, bandBottom, ign, 6);
        ASSERT_GE(runs.size(), 2u);
        for (const auto& [from, to] : runs)
            EXPECT_LE(to - from + 1, labelWidth + 2) << "a label run together with the next at " << from;
    }
    frame2->Destroy();
    eTestEnv::pumpEvents(20);
}
