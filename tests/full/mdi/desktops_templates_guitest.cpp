// Desktops templates far larger than the frame shows, opened through the frame's command on the
// bench: each opens within a second and 256 MB with what fits, the frame answers at once, and
// the idle frame paints its tab strips no more often than its panes refresh.
#include "full/childrenmanager/children_manager.h"
#include "full/logpanes/graph_log_window.h"
#include "full/mdi/main_menus.h"
#include "support/heap_peak.h"
#include "support/log_capture.h"
#include "support/ui/full_front_end.h"
#include "ui/tabs/tab_window.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"


#include <chrono>
#include <string>
#include <vector>

namespace {

// Joins count copies of before, index and after with no separator, the index starting at 0. A
// count of 3 with a name beginning with d gives elements named d0, d1 and d2, so the first
// surviving name can be told in advance.
std::string numbered(const std::string& before, const std::string& after, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += before + std::to_string(i) + after;
    return out;
}

// The desktops are wrapped in their element here, but graphLog is appended as it stands: the
// caller passes the complete element, and the empty default leaves it out.
std::string layoutFile(const std::string& desktops, const std::string& graphLog = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\"><desktops>" + desktops +
           "</desktops>" + graphLog + "</layout>\n";
}

class eDesktopsTemplates : public eLiveFullFrontEnd {
protected:
    // The strips' paints: the desktops' and every graph log's.
    size_t stripPaints() const
    {
        // A running total, so a caller reads it twice and subtracts. A graph log whose tab strip
        // is null adds nothing.
        size_t paints = frame->getDesktopTabs()->paintCount();
        std::vector<eContainerPane*> panes;
        theChildrenManager.collectAllPanes(panes);
        for (eContainerPane* pane : panes)
            if (auto* graphs = dynamic_cast<eGraphLogWindow*>(pane); graphs && graphs->getTabStrip())
                paints += graphs->getTabStrip()->paintCount();
        return paints;
    }
    // Milliseconds until a call posted to the GUI thread has run.
    double answerMs()
    {
        // The wait ends after five seconds, so a frame that does not answer yields about 5000
        // instead of hanging the test, far above the 250 allowed below.
        bool ran = false;
        const auto posted = std::chrono::steady_clock::now();
        wxTheApp->CallAfter([&ran] { ran = true; });
        while (!ran && std::chrono::steady_clock::now() - posted < std::chrono::seconds(5))
            eTestEnv::pumpEvents(1);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted).count();
    }
};

TEST_F(eDesktopsTemplates, HugeTemplatesOpenWhatFitsAndTheIdleFrameDoesNotRepaintItsStrips)
{
    start();
    startLoop();
    const std::string longName(10000, 'N');
    // The last three fields say what must remain after opening, not what the file holds: 20 of
    // 20,000 desktops, 20 of 14,000 graph tabs, 64 characters of a 10,000-character name. One
    // graph tab is expected even where the file has no graphLog element.
    struct eCase {
        const char* name;
        std::string file;
        size_t desktops;
        size_t graphTabs;
        std::string firstDesktopName;
    } cases[] = {
        {"20,000 desktops", layoutFile(numbered("<desktop name='d", "'/>", 20000)), 20, 1, "d0"},
        {"14,000 graph tabs",
         layoutFile("<desktop name='graphs'><window type='GraphLog'/></desktop>",
                    "<graphLog>" + numbered("<tab name='t", "'><graph name='rpm' position='0.0'/></tab>", 14000) +
                        "</graphLog>"),
         1, 20, "graphs"},
        {"3,000 panes of any path",
         layoutFile("<desktop name='many'>" + numbered("<window type='Histogram' path='h", "'/>", 3000) + "</desktop>"),
         1, 1, "many"},
        {"a 10,000-character name",
         layoutFile("<desktop name='" + longName + "'><window type='GraphLog'/></desktop>",
                    "<graphLog><tab name='" + longName + "'/></graphLog>"),
         1, 1, std::string(64, 'N')},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The largest case fits: 14,000 tabs of at most 59 characters come to about 826,000 bytes,
        // under 1,048,576.
        ASSERT_LE(c.file.size(), 1024u * 1024u);
        const std::string path = documents + "/template.kvqlayout";
        eTestEnv::writeFile(path, c.file);
        testPrompt().clear();
        // Queued before the command is sent, because ProcessEvent runs the handler, prompt
        // included, before it returns. That also makes the time taken around it the whole duration
        // of the command.
        testPrompt().pushText(wxString::FromUTF8(path));
        eLogCapture log;
        eHeapPeak heap;
        const auto started = std::chrono::steady_clock::now();
        wxCommandEvent open(wxEVT_MENU, cmdOpenDesktopsTemplate);
        frame->GetEventHandler()->ProcessEvent(open);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const size_t bytes = heap.stop();
        EXPECT_LT(seconds, 1.0);
        EXPECT_LT(bytes, size_t(256) << 20);
        const eGridSplitterLayout& layout = frame->getSplitter()->layout();
        EXPECT_EQ(layout.desktops.size(), c.desktops);
        EXPECT_EQ(frame->getDesktopTabs()->getTabs().size(), c.desktops);
        EXPECT_EQ(theChildrenManager.graphTabs().size(), c.graphTabs);
        ASSERT_FALSE(layout.desktops.empty());
        EXPECT_EQ(layout.desktops[0]->name, wxString::FromUTF8(c.firstDesktopName));
        std::vector<eContainerPane*> panes;
        theChildrenManager.collectAllPanes(panes);
        EXPECT_LE(panes.size(), 64u);
        size_t warnings = 0;
        // The comparison adds 0 or 1 per record. Exactly one warning is wanted per file, however
        // many thousand entries were left out.
        for (const auto& [level, text] : log.records)
            warnings += level == wxLOG_Warning && text.find("holds more than the frame shows") != std::string::npos;
        EXPECT_EQ(warnings, 1u);

        // Settled, the frame answers at once and paints its strips only as often as it refreshes.
        eTestEnv::pumpEvents(500);
        EXPECT_LT(answerMs(), 250.0);
        // Both counters have been running since before this point, so only their differences over
        // the next five seconds count.
        const size_t paintsBefore = stripPaints();
        const int ticksBefore = theChildrenManager.refreshTickCount();
        eTestEnv::pumpEvents(5000);
        const size_t paints = stripPaints() - paintsBefore;
        const int ticks = theChildrenManager.refreshTickCount() - ticksBefore;
        std::printf("%s: %zu strip paints, %d refresh ticks in 5 s\n", c.name, paints, ticks);
        // Without this lower bound a stopped refresh would pass the next check with 0 paints
        // against 0 ticks.
        EXPECT_GT(ticks, 20);
        EXPECT_LE(paints, size_t(ticks));
        // c refers to an element of cases, so the subtraction gives its index, 0 to 3, and each
        // case its own screenshot name.
        eTestEnv::saveScreenshot(frame, std::string("desktops_template_") + std::to_string(&c - cases));
    }
}

} // namespace
