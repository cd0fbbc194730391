#include "foundation/chm_help.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>

#include <cstdlib>
#include <string>

namespace {

// Points the data folder somewhere for one test and puts it back afterwards.
class eDataDir {
public:
    explicit eDataDir(const std::string& folder)
    {
        const char* v = std::getenv("KESTREL_DATA_DIR");
        had = v != nullptr;
        if (had)
            old = v;
        set(folder);
    }
    ~eDataDir()
    {
        if (had)
            setenv("KESTREL_DATA_DIR", old.c_str(), 1);
        else
            unsetenv("KESTREL_DATA_DIR");
    }
    void set(const std::string& folder) { setenv("KESTREL_DATA_DIR", folder.c_str(), 1); }

private:
    bool had = false;
    std::string old;
};

// The heading of the page the help window shows (its first line of text).
std::string shownTitle(const eChmHelp& help)
{
    wxHtmlHelpController* c = help.controllerForTests();
    if (!c || !c->GetHelpWindow() || !c->GetHelpWindow()->GetHtmlWindow())
        return "<no window>";
    wxString text = c->GetHelpWindow()->GetHtmlWindow()->ToText();
    text.Trim(false);
    return text.BeforeFirst('\n').Trim().utf8_string();
}

class HelpBook : public ::testing::Test {
protected:
    void TearDown() override
    {
        help.OnQuit();
        eTestEnv::pumpEvents(50);
    }
    eChmHelp help;
};

} // namespace

TEST_F(HelpBook, WindowTitlesOpenTheirPages)
{
    eDataDir data(eTestEnv::binDir());
    const struct {
        const char* asked;
        const char* page;
    } cases[] = {
        {"Help", "Welcome"},
        {"Emulator - Help", "Welcome"},
        {"Edit Power Output", "Power Output"},
        {"New CANbus Message Object", "CANbus Message Object"},
        {"Project Tree", "Project Tree"},
        {"graphLog", "Graph Log"},  // ids that panes ask by open the page under its title
        {"Scope", "Scope"},
        {"dbwWarning", "Drive-by-wire Warning"},
        {"Graph Log", "Graph Log"},
        {"analog_monitor.html", "Analog Monitor"},  // a page name opens that page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_TRUE(help.showTopic(c.asked));
        eTestEnv::pumpEvents(20);
        EXPECT_EQ(shownTitle(help), c.page);
    }
    eTestEnv::saveScreenshot(help.controllerForTests()->GetFrame(), "help_power_output");
}

TEST_F(HelpBook, UnknownTopicIsFalse)
{
    eDataDir data(eTestEnv::binDir());
    EXPECT_FALSE(help.showTopic("No Such Window"));
    EXPECT_TRUE(help.showTopic("Number"));
}

TEST_F(HelpBook, BookIsLookedForOnlyOnce)
{
    eDataDir data(eTestEnv::binDir());
    EXPECT_TRUE(help.showTopic("Table"));
    data.set(eTestEnv::freshFolder("no-book"));
    EXPECT_TRUE(help.showTopic("Timer"));
    EXPECT_EQ(shownTitle(help), "Timer");
}

TEST_F(HelpBook, MissingBookStaysMissing)
{
    eDataDir data(eTestEnv::freshFolder("empty-data"));
    EXPECT_FALSE(help.showTopic("Table"));
    data.set(eTestEnv::binDir());
    EXPECT_FALSE(help.showTopic("Table"));
    EXPECT_EQ(help.controllerForTests(), nullptr);
}

TEST_F(HelpBook, BrokenBookIsFalse)
{
    const std::string dir = eTestEnv::freshFolder("broken-book");
    eTestEnv::writeFile(dir + "/KestrelDesk.htb", "PK\x03\x04 this is not a zip");
    eDataDir data(dir);
    EXPECT_FALSE(help.showTopic("Table"));
}

TEST(HelpGlobal, ShowHelpTopicGoesThroughTheHelp)
{
    eDataDir data(eTestEnv::binDir());
    showHelpTopic("New Number");
    EXPECT_EQ(theHelp.lastTopic(), "Number");
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(shownTitle(theHelp), "Number");
    theHelp.OnQuit();
    eTestEnv::pumpEvents(50);
}
