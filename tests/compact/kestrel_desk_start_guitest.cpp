#include "compact/developer_mode.h"
#include "compact/kestrel_desk_start.h"
#include "foundation/build_version.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/trace.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

wxArrayString argsOf(std::initializer_list<const char*> list)
{
    wxArrayString args;
    for (const char* a : list)
        args.Add(a);
    return args;
}

} // namespace

TEST(CompactCommandLine, PreviewsDeveloperModeAndStart)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> args;
        bool started, developer;
        const char* preview;  // previewed file, or nullptr
    } cases[] = {
        {"no arguments", {"KestrelDesk"}, true, false, nullptr},
        {"only -dev", {"KestrelDesk", "-dev"}, true, true, nullptr},
        {"upper-case .TD and -DEV", {"KestrelDesk", "Notes.TD", "-DEV"}, false, true, "Notes.TD"},
        {"change log then other arguments", {"KestrelDesk", "a.td", "x", "y.kvq"}, false, false, "a.td"},
        {"program is never examined", {"first.td"}, true, false, nullptr},
        {"other switches ignored", {"KestrelDesk", "-devx", "td"}, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        developerMode = false;
        testPrompt().clear();
        std::string path = eTestEnv::freshFolder("compact-start") + "/trace.txt";
        openTraceFile(path.c_str());
        if (c.preview)
            testPrompt().pushButton(wxID_OK);  // the preview window is closed
        EXPECT_EQ(runKestrelDesk(argsOf(c.args)), c.started);
        openTraceFile(nullptr);
        EXPECT_EQ(developerMode, c.developer);
        std::string trace = eTestEnv::readTextFile(path);
        std::vector<std::string> previews;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "modal" && r.caption == "tdPreview")
                previews.push_back(r.message.utf8_string());
        if (c.preview)
            EXPECT_EQ(previews, std::vector<std::string>{std::string("Preview: ") + c.preview});
        else
            EXPECT_TRUE(previews.empty());
        // Only a started front end reads the DPI factors (and traces the work area).
        EXPECT_EQ(trace.find("workarea: ") != std::string::npos, c.started) << trace;
    }
    developerMode = false;
    EXPECT_TRUE(theIconRegistry.contains("vrn_active"));
    EXPECT_FALSE(theIconRegistry.contains("kvq_output"));
}

TEST(CompactStart, VersionTextAndDialogTitle)
{
    std::string path = eTestEnv::freshFolder("compact-version") + "/buildVersion.xml";
    eTestEnv::writeFile(path, R"(<v><type value="rc" version="2"/></v>)");
    theBuildVersion.loadFrom(wxString::FromUTF8(path));
    EXPECT_EQ(compactVersionText(), "2.5 rc2");
    EXPECT_TRUE(speedDialogTitle("2.5 rc2").StartsWith("Zentravol Kestrel Desk v2.5 rc2            "));
    theBuildVersion.load();
    EXPECT_EQ(compactVersionText(), "2.5");
}
