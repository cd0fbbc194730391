#include "foundation/chm_help.h"

#include "foundation/trace.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(HelpTopicNames, RenamingTable)
{
    const struct {
        const char* title;
        const char* topic;
    } cases[] = {
        {"Help", "Welcome"},
        {"Edit Output", "Output"},
        {"New Number", "Number"},
        {"Emulator - Help", "Welcome"},
        {"Other - Scope", "Scope"},
        {"Helpful", "Welcomeful"},        // also inside words, as the program always did
        {"edit output", "edit output"},   // case-sensitive
        {"Edit New Power Output", "Power Output"},
        {"Project Tree", "Project Tree"},
        {"graphLog", "graphLog"},
        {"", ""},
        {"NewEdit Table", "NewTable"},    // "Edit " goes first, "New " needs its blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(eChmHelp::normalizeTopic(c.title), c.topic);
    }
}

TEST(HelpTopicNames, WelcomeOnlySettingSkipsTheRenaming)
{
    EXPECT_EQ(eChmHelp::normalizeTopic("Edit Output", true), "Welcome");
    EXPECT_EQ(eChmHelp::normalizeTopic("Scope", true), "Welcome");
}

TEST(HelpTopicNames, MissingBookReturnsFalseWithoutAWindow)
{
    // Headless: no book in an empty data folder, so no window is ever made.
    const char* old = std::getenv("KESTREL_DATA_DIR");
    const std::string keep = old ? old : "";
    setenv("KESTREL_DATA_DIR", "/nonexistent-kestrel-data", 1);
    const std::string trace = eTestEnv::freshFolder("help-trace") + "/trace.txt";
    openTraceFile(trace.c_str());
    eChmHelp help;
    EXPECT_FALSE(help.showTopic("Edit Output"));
    openTraceFile(nullptr);
    EXPECT_NE(eTestEnv::readTextFile(trace).find("help book /nonexistent-kestrel-data/KestrelDesk.htb not found"),
              std::string::npos);
    EXPECT_EQ(help.lastTopic(), "Output");
    EXPECT_EQ(help.controllerForTests(), nullptr);
    if (old)
        setenv("KESTREL_DATA_DIR", keep.c_str(), 1);
    else
        unsetenv("KESTREL_DATA_DIR");
}

TEST(HelpTopicNames, IdsNameTheirPages)
{
    const struct {
        const char* id;
        const char* page;
    } cases[] = {{"graphLog", "graph_log.html"}, {"dbwWarning", "dbw_warning.html"}, {"scope", "scope.html"},
                 {"Graph Log", ""},             {"Scope", ""},                     {"analog_monitor.html", ""},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(eChmHelp::pageOfTopicId(c.id), c.page) << c.id;
}

TEST(HelpBookFile, ShippedBookIsReproducibleAndWhole)
{
    const std::string shipped = eTestEnv::binDir() + "/KestrelDesk.htb";
    const std::string sources = eTestEnv::sourceDir() + "/resources/help_book";
    const std::string again = eTestEnv::freshFolder("help-zip") + "/again.htb";
    std::string out;
    ASSERT_EQ(eTestEnv::run("cd " + sources + " && " + eTestEnv::python() + " " + eTestEnv::sourceDir() +
                                "/scripts/make_zip.py " + again + " * 2>&1",
                            &out),
              0)
        << out;
    EXPECT_EQ(eTestEnv::readFile(again), eTestEnv::readFile(shipped));
    ASSERT_EQ(eTestEnv::run("unzip -t " + shipped + " 2>&1", &out), 0) << out;

    // Every page the contents name is in the book.
    ASSERT_EQ(eTestEnv::run("unzip -Z1 " + shipped, &out), 0);
    const std::string contents = eTestEnv::readFile(sources + "/KestrelDesk.hhc");
    size_t at = 0;
    int pages = 0;
    while ((at = contents.find("name=\"Local\" value=\"", at)) != std::string::npos) {
        at += 20;
        const std::string page = contents.substr(at, contents.find('"', at) - at);
        EXPECT_NE(out.find(page + "\n"), std::string::npos) << page;
        ++pages;
    }
    EXPECT_GE(pages, 20);

    // The contents and the index show titles, not the ids panes ask by ("graphLog").
    for (const char* file : {"/KestrelDesk.hhc", "/KestrelDesk.hhk"}) {
        const std::string text = eTestEnv::readFile(sources + file);
        const std::string key = "name=\"Name\" value=\"";
        for (size_t name = 0; (name = text.find(key, name)) != std::string::npos;) {
            name += key.size();
            const std::string title = text.substr(name, text.find('"', name) - name);
            EXPECT_TRUE(!title.empty() && title[0] >= 'A' && title[0] <= 'Z') << file << ": " << title;
        }
    }
}
