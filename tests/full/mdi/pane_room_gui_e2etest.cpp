// Each family program as a process on the bench, its desktop holding four panes, in frames of
// 1,280 x 720 and 1,920 x 1,080 (one process for both): every pane kind the program offers is
// added by F9 and the pane chooser, by the caption menu ("Add pane on right" and "Add pane
// below" by turns) and its chooser, and by its Tools menu key where it has one; after each
// addition every pane of the desktop is at least its least size (the program's trace names
// each pane's rectangle and least size), or the user was told that there is no room and
// nothing was added; then the new pane is closed again. No GTK warning of a negative size comes.
#include "support/program_windows.h"
#include "support/shipped_firmware_seed.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace eProgramWindows;

namespace {

struct ePaneRect {
    std::string kind;
    int x = 0, y = 0, width = 0, height = 0, leastWidth = 0, leastHeight = 0;
};

struct ePaneLayout {
    std::string reason;
    int width = 0, height = 0, originX = 0, originY = 0;
    std::vector<ePaneRect> panes;
};

// The last "pane layout" line of the trace after offset (of that reason, when one is given),
// with its end in next.
bool lastLayout(const std::string& trace, size_t offset, ePaneLayout& layout, size_t* next = nullptr,
                const std::string& reason = "")
{
    static const std::regex head("pane layout \\(([a-z]+)\\) ([0-9]+)x([0-9]+) at (-?[0-9]+),(-?[0-9]+):([^\n]*)");
    static const std::regex pane(" ([A-Za-z0-9]+) (-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+)/([0-9]+)x([0-9]+);");
    bool found = false;
    const std::string tail = offset < trace.size() ? trace.substr(offset) : std::string();
    for (std::sregex_iterator it(tail.begin(), tail.end(), head), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (!reason.empty() && m[1] != reason)
            continue;
        layout = ePaneLayout();
        layout.reason = m[1];
        layout.width = std::stoi(m[2]);
        layout.height = std::stoi(m[3]);
        layout.originX = std::stoi(m[4]);
        layout.originY = std::stoi(m[5]);
        const std::string rest = m[6];
        for (std::sregex_iterator p(rest.begin(), rest.end(), pane); p != end; ++p) {
            const std::smatch& q = *p;
            layout.panes.push_back({q[1], std::stoi(q[2]), std::stoi(q[3]), std::stoi(q[4]), std::stoi(q[5]),
                                    std::stoi(q[6]), std::stoi(q[7])});
        }
        if (next)
            *next = offset + size_t(m.position(0) + m.length(0));
        found = true;
    }
    return found;
}

std::string describe(const ePaneLayout& layout)
{
    std::ostringstream out;
    out << layout.reason << " " << layout.width << "x" << layout.height << ":";
    for (const ePaneRect& p : layout.panes)
        out << " " << p.kind << " " << p.width << "x" << p.height << "/" << p.leastWidth << "x" << p.leastHeight;
    return out.str();
}

// Every pane at least its least size and inside the pane area.
void expectRoomForAll(const ePaneLayout& layout, const std::string& what)
{
    for (const ePaneRect& p : layout.panes) {
        EXPECT_GE(p.width, p.leastWidth) << what << ": " << describe(layout);
        EXPECT_GE(p.height, p.leastHeight) << what << ": " << describe(layout);
        EXPECT_LE(p.x + p.width, layout.width) << what << ": " << describe(layout);
        EXPECT_LE(p.y + p.height, layout.height) << what << ": " << describe(layout);
    }
}

struct eRoute {
    const char* name;
    const char* keys;  // F9 and the Tools keys; empty for the caption menu
    int captionItem;   // the caption menu's item, counted from its first (0: not the caption)
};

struct eKind {
    const char* filter;  // typed into the chooser; none when the chooser does not offer the kind
    const char* kind;
    const char* toolsKey;  // the Tools menu's key, or none
};

struct eProgram {
    const char* program;
    std::vector<eKind> kinds;
};

class PaneRoomProcess : public ::testing::TestWithParam<eProgram> {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
        unsetenv("KORALINK_PORT");
        seedShippedFirmware();
    }

    // Waits for a pane layout line of that reason after offset; false when none came.
    bool waitLayout(const std::string& reason, ePaneLayout& layout, int seconds = 10)
    {
        return waitFor(
            [&] {
                size_t next = 0;
                ePaneLayout found;
                const std::string trace = eTestEnv::readFile(log);
                if (!lastLayout(trace, offset, found, &next, reason))
                    return false;
                layout = found;
                offset = next;
                return true;
            },
            seconds);
    }
    void skipTrace() { offset = eTestEnv::readFile(log).size(); }

    // The chooser after F9 or the caption menu: the filter typed and its entry taken with
    // Return at once (the filter applies as each key comes); false when it did not come or
    // offered nothing.
    bool choose(const char* filter)
    {
        const unsigned long chooser = waitForWindowMatching("^Select pane", 10);
        if (!chooser)
            return false;
        // The filter box takes the focus once the dialog is up.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        xdo("windowfocus --sync " + std::to_string(chooser) + " type --delay 4 '" + filter + "'");
        std::string title;
        const std::string shown = "[showing";
        waitFor(
            [&] {
                eTestEnv::run("timeout 5 xdotool getwindowname " + std::to_string(chooser) + " 2>/dev/null", &title);
                return title.find(shown) != std::string::npos;
            },
            5);
        if (title.find("[showing 0 ") != std::string::npos) {
            xdo("windowfocus --sync " + std::to_string(chooser) + " key Escape");
            return false;
        }
        for (int attempt = 0; attempt < 6; ++attempt) {
            xdo("windowfocus --sync " + std::to_string(chooser) + " key Return");
            if (waitFor([&] { return windowMatching("^Select pane") != chooser; }, 1))
                return true;
        }
        xdo("windowfocus --sync " + std::to_string(chooser) + " key Escape");
        return false;
    }
    // xdotool that never waits long for a window that does not take the focus.
    static void xdo(const std::string& arguments)
    {
        eTestEnv::run("timeout 5 xdotool " + arguments + " 2>/dev/null");
    }

    std::string folder, log;
    size_t offset = 0;
    unsigned long frame = 0;
};

const char* const fourPanes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\"><desktops>"
    "<desktop name=\"Four\" w=\"1000\" h=\"700\" active=\"1\">"
    "<window w=\"400\" p=\"2\" type=\"GraphLog\" path=\"\"/>"
    "<y-list w=\"300\" p=\"1\"><window w=\"300\" p=\"1\" type=\"TextLog\" path=\"Custom 1\"/>"
    "<window w=\"300\" p=\"1\" type=\"TextLog\" path=\"Custom 2\"/></y-list>"
    "<window w=\"300\" p=\"1\" type=\"TextLog\" path=\"Custom 3\"/>"
    "</desktop></desktops></layout>\n";

} // namespace

TEST_P(PaneRoomProcess, EveryKindByEveryRouteLeavesEveryPaneItsLeastSize)
{
    const eProgram& program = GetParam();
    const auto began = std::chrono::steady_clock::now();
    folder = benchHome(std::string("pane-room-") + program.program);
    log = folder + "/bench.log";
    std::filesystem::create_directories(folder + "/documents/KestrelDesk/DEFAULT");
    eTestEnv::writeFile(folder + "/documents/KestrelDesk/DEFAULT/desktops.kvqlayout", fourPanes);
    // Its own instance folder: a program of another test running at the same time is no other
    // instance of this one.
    std::filesystem::create_directories(folder + "/run");
    std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);
    launchOnBench(folder, program.program, 300, "XDG_RUNTIME_DIR=" + folder + "/run");
    frame = frameAfterRestore();
    ASSERT_NE(frame, 0u) << tail(eTestEnv::readFile(log));
    const eRoute routes[] = {{"F9", "F9", 0}, {"caption right", "", 4}, {"caption below", "", 2}, {"Tools", "", 0}};
    std::map<std::string, int> addedAt;  // additions shown, by frame size
    std::vector<std::string> refused;
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}};
    for (const auto& [width, height] : sizes) {
        const std::string frameSize = std::to_string(width) + " " + std::to_string(height);
        SCOPED_TRACE(frameSize);
        skipTrace();
        xdo("windowsize --sync " + std::to_string(frame) + " " + frameSize);
        ePaneLayout layout;
        ASSERT_TRUE(waitLayout("size", layout)) << tail(eTestEnv::readFile(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        lastLayout(eTestEnv::readFile(log), 0, layout);
        ASSERT_EQ(layout.panes.size(), 4u) << describe(layout);
        expectRoomForAll(layout, "the four panes");
        const ePaneRect graph = layout.panes.front();
        for (size_t k = 0; k < program.kinds.size(); ++k) {
            const eKind& kind = program.kinds[k];
            for (const eRoute& route : routes) {
                const bool tools = std::string(route.name) == "Tools";
                if ((tools && !kind.toolsKey) || (!tools && !kind.filter))
                    continue;
                // The caption menu's two directions take turns from kind to kind.
                if (route.captionItem && (route.captionItem == 4) != (k % 2 == 0))
                    continue;
                const std::string what = std::string(kind.kind) + " by " + route.name;
                SCOPED_TRACE(what);
                skipTrace();
                if (route.captionItem) {
                    // Right button on the graph log's caption, the item by the arrow keys.
                    const int x = layout.originX + graph.x + graph.width / 2, y = layout.originY + graph.y + 6;
                    // Not --sync: the pointer stands there already from the last time.
                    xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 3");
                    std::this_thread::sleep_for(std::chrono::milliseconds(600));
                    std::string keys;
                    for (int i = 0; i < route.captionItem; ++i)
                        keys += " Down";
                    xdo("key --delay 60" + keys + " Return");
                } else {
                    xdo("windowfocus --sync " + std::to_string(frame) + " key " + (tools ? kind.toolsKey : route.keys));
                }
                if (!tools && !choose(kind.filter)) {
                    ADD_FAILURE() << "the chooser did not offer " << kind.filter;
                    continue;
                }
                // Shown, or refused with the user told.
                waitFor(
                    [&] {
                        const std::string t = eTestEnv::readFile(log);
                        return t.find("pane layout (add)", offset) != std::string::npos ||
                               t.find("refused: ", offset) != std::string::npos;
                    },
                    10);
                ePaneLayout after;
                const bool shown = waitLayout("add", after, 0);
                const std::string trace = eTestEnv::readFile(log);
                if (!shown && trace.find("refused: There is no room", offset) != std::string::npos) {
                    // Told: the message is answered, nothing was added.
                    const unsigned long box = waitForWindowMatching("^Zentravol Kestrel Desk$", 10);
                    ASSERT_NE(box, 0u);
                    xdo("windowfocus --sync " + std::to_string(box) + " key Return");
                    EXPECT_TRUE(waitFor([&] { return windowMatching("^Zentravol Kestrel Desk$") != box; }, 5));
                    ePaneLayout now;
                    lastLayout(eTestEnv::readFile(log), 0, now);
                    EXPECT_EQ(now.panes.size(), 4u) << describe(now);
                    refused.push_back(what + " at " + frameSize);
                    continue;
                }
                ASSERT_TRUE(shown) << tail(trace.substr(std::min(offset, trace.size())), 1500);
                ASSERT_EQ(after.panes.size(), 5u) << describe(after);
                bool has = false;
                for (const ePaneRect& p : after.panes)
                    has = has || p.kind == kind.kind;
                EXPECT_TRUE(has) << describe(after);
                expectRoomForAll(after, what);
                ++addedAt[frameSize];
                // The new pane is the active one: Ctrl+F4 closes it again.
                skipTrace();
                xdo("windowfocus --sync " + std::to_string(frame) + " key ctrl+F4");
                ePaneLayout closed;
                // A key that came while the frame was busy laying out the new pane is sent again.
                if (!waitLayout("close", closed, 3))
                    xdo("windowfocus --sync " + std::to_string(frame) + " key ctrl+F4");
                ASSERT_TRUE(!closed.panes.empty() || waitLayout("close", closed, 5)) << tail(eTestEnv::readFile(log));
                ASSERT_EQ(closed.panes.size(), 4u) << describe(closed);
            }
        }
    }
    for (const std::string& r : refused)
        std::printf("told, no room: %s\n", r.c_str());
    // The large frame has room for every kind by every route.
    size_t routesOffered = 0;
    for (const eKind& kind : program.kinds)
        routesOffered += (kind.filter ? 2 : 0) + (kind.toolsKey ? 1 : 0);
    EXPECT_EQ(size_t(addedAt["1920 1080"]), routesOffered);
    const std::string trace = eTestEnv::readFile(log);
    EXPECT_EQ(trace.find("size >= 0"), std::string::npos) << tail(trace);
    EXPECT_EQ(trace.find("AddressSanitizer"), std::string::npos) << tail(trace);
    // Closed with the release question answered.
    ASSERT_TRUE(eXDisplay::askToClose(frame));
    const unsigned long close = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(close, 0u) << tail(eTestEnv::readFile(log));
    typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return");
    EXPECT_TRUE(waitFor([&] { return !eTestEnv::readFile(folder + "/status").empty(); }, 30));
    std::printf("%s: %lld s\n", program.program,
                (long long)std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began)
                    .count());
}

// Offered by every family's chooser and Tools menu.
const eKind commonKinds[] = {
    {"logged channels", "LoggedChannels", "F8"},
    {"analog monitor", "AnalogMonitor", "shift+F10"},
    {"variables inspector", "ChannelsInspector", "shift+F11"},
};

std::vector<eKind> withCommon(std::vector<eKind> own)
{
    std::vector<eKind> all(std::begin(commonKinds), std::end(commonKinds));
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

const auto programName = [](const ::testing::TestParamInfo<eProgram>& info) {
    std::string name = info.param.program;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
};

// The project tree is in the chooser of the power and display families only.
INSTANTIATE_TEST_SUITE_P(
    Families, PaneRoomProcess,
    ::testing::Values(eProgram{"KestrelDeskFull", withCommon({{nullptr, "ProjectTree", "shift+F7"}})},
                      eProgram{"KestrelDeskFull-jqt",
                               withCommon({{nullptr, "ProjectTree", "shift+F7"}, {"scope", "Scope2", nullptr}})},
                      eProgram{"KestrelDeskFull-kvq", withCommon({{"project tree", "ProjectTree", "shift+F7"},
                                                                   {"output monitor", "OutputMonitor", "shift+F8"}})},
                      eProgram{"KestrelDeskFull-zdx",
                               withCommon({{"project tree", "ProjectTree", "shift+F7"},
                                           {"channel report", "ChannelReport", nullptr},
                                           {"channel simulator", "ChannelSimulator", nullptr},
                                           {"dashboard preview", "DashboardPreview", nullptr},
                                           {"track preview", "Track", nullptr},
                                           {"section times", "SectionTimes", nullptr},
                                           {"lap time plot", "LapTimePlot", nullptr},
                                           {"histogram", "Histogram", nullptr}})}),
    programName);
