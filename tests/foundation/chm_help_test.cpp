#include "foundation/chm_help.h"

#include <gtest/gtest.h>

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
    eChmHelp help;
    EXPECT_FALSE(help.showTopic("Edit Output"));
    EXPECT_EQ(help.lastTopic(), "Output");
    EXPECT_EQ(help.controllerForTests(), nullptr);
    if (old)
        setenv("KESTREL_DATA_DIR", keep.c_str(), 1);
    else
        unsetenv("KESTREL_DATA_DIR");
}
