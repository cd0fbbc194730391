/*
 * Checks how the command line is sorted in two passes: the first turns the arguments into a set of
 * flags, the second into an ordered list of start-up actions. The tests build the arguments from
 * literals through one helper, with the program's name as element 0, and call the passes without
 * an object, so nothing carries over from one test to the next. Apart from one short test, the
 * expectations sit in tables whose rows are checked in a loop, so a new rule can be covered by a
 * new row.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// FromUTF8 decodes the literals as UTF-8 whatever the locale, where a plain conversion from const
// char* would follow the current one. Nothing is added in front, so the caller must supply the
// program's name as the first element.
wxArrayString argsOf(std::initializer_list<const char*> list)
{
    wxArrayString args;
    for (const char* a : list)
        args.Add(wxString::FromUTF8(a));
    return args;
}

// args refers to an array it does not own. That array lives as long as the table the row is
// written in, so a copy of a row must not outlive the table.
struct FirstPassCase {
    const char* name;
    std::initializer_list<const char*> args;
    bool developer, project, selfTest;
};

} // namespace

TEST(CommandLine, FirstPassClassification)
{
    // Arguments count from element 1 up to "-c". In {"KestrelDesk", "-dev", "x.kvq", "-c"} all
    // three flags are set; with "-c" moved to the front only runSelfTest is. The log and scope
    // rows matter because ".kvqlog" and ".kvqscp" begin with ".kvq", so a search for that text
    // anywhere in a name would take them for projects.
    const FirstPassCase cases[] = {
        {"no arguments", {"KestrelDesk"}, false, false, false},
        {"program only, even when it looks like a switch", {"-dev"}, false, false, false},
        {"program named like a project", {"/opt/x.kvq"}, false, false, false},
        {"-dev", {"KestrelDesk", "-dev"}, true, false, false},
        {"-DEV in capitals", {"KestrelDesk", "-DEV"}, true, false, false},
        {"-Dev mixed", {"KestrelDesk", "-Dev"}, true, false, false},
        {"project", {"KestrelDesk", "/home/u/car.kvq"}, false, true, false},
        {"project in capitals", {"KestrelDesk", "/home/u/CAR.KVQ"}, false, true, false},
        {"log is not a project", {"KestrelDesk", "run.kvqlog"}, false, false, false},
        {"scope is not a project", {"KestrelDesk", "a.kvqscp"}, false, false, false},
        {"-c", {"KestrelDesk", "-c"}, false, false, true},
        {"-C in capitals", {"KestrelDesk", "-C"}, false, false, true},
        {"nothing after -c is examined", {"KestrelDesk", "-c", "-dev", "x.kvq"}, false, false, true},
        {"before -c still counts", {"KestrelDesk", "-dev", "x.kvq", "-c"}, true, true, true},
        {"unknown switches ignored", {"KestrelDesk", "-x", "--dev", "-devx", "-cc"}, false, false, false},
        {"change log ignored here", {"KestrelDesk", "notes.td"}, false, false, false},
    };
    for (const FirstPassCase& c : cases) {
        SCOPED_TRACE(c.name);
        eFirstPass pass = eCommandLine::firstPass(argsOf(c.args));
        EXPECT_EQ(pass.developerMode, c.developer);
        EXPECT_EQ(pass.projectOnCommandLine, c.project);
        EXPECT_EQ(pass.runSelfTest, c.selfTest);
    }
}

TEST(CommandLine, TableSelfTestSwitch)
{
    // The same rules hold for this flag: either case is accepted, "-c" ends the pass before "-t"
    // is seen, and element 0 is not examined.
    EXPECT_TRUE(eCommandLine::firstPass(argsOf({"KestrelDesk", "-t"})).tableSelfTest);
    EXPECT_TRUE(eCommandLine::firstPass(argsOf({"KestrelDesk", "-dev", "-T"})).tableSelfTest);
    EXPECT_FALSE(eCommandLine::firstPass(argsOf({"KestrelDesk", "-c", "-t"})).tableSelfTest);
    EXPECT_FALSE(eCommandLine::firstPass(argsOf({"-t"})).tableSelfTest);
}

// The event trace needs both switches; start-up asks for developerMode beside it.
TEST(CommandLine, TraceEventsSwitch)
{
    const struct {
        std::initializer_list<const char*> args;
        bool trace, developer;
    } cases[] = {
        {{"KestrelDesk", "-traceevents"}, true, false},
        {{"KestrelDesk", "-dev", "-TraceEvents"}, true, true},
        {{"KestrelDesk", "-c", "-traceevents"}, false, false},
        {{"-traceevents"}, false, false},
        {{"KestrelDesk", "-traceevent", "--traceevents"}, false, false},
    };
    for (const auto& c : cases) {
        const eFirstPass pass = eCommandLine::firstPass(argsOf(c.args));
        // The rows have no name, so the last argument labels a failure. This needs at least one
        // argument in every row, as end() - 1 of an empty list is not a valid element.
        EXPECT_EQ(pass.traceEvents, c.trace) << *(c.args.end() - 1);
        EXPECT_EQ(pass.developerMode, c.developer) << *(c.args.end() - 1);
    }
}

// The developer tools that run instead of the program.
TEST(CommandLine, DeveloperToolSwitches)
{
    // The two flags are independent, so one command line may set both. The last row shows that a
    // switch must match as a whole: neither "-canloop" nor the doubled dash in "--telemetry"
    // counts.
    const struct {
        std::initializer_list<const char*> args;
        bool loopBack, telemetry;
    } cases[] = {
        {{"KestrelDeskFull", "-canloopback"}, true, false},
        {{"KestrelDeskFull", "-CanLoopBack"}, true, false},
        {{"KestrelDeskFull", "-telemetry"}, false, true},
        {{"KestrelDeskFull", "-dev", "-TELEMETRY", "-canloopback"}, true, true},
        {{"KestrelDeskFull", "-c", "-canloopback", "-telemetry"}, false, false},
        {{"-canloopback"}, false, false},
        {{"KestrelDeskFull", "--telemetry", "-canloop"}, false, false},
    };
    for (const auto& c : cases) {
        const eFirstPass pass = eCommandLine::firstPass(argsOf(c.args));
        EXPECT_EQ(pass.canLoopBack, c.loopBack) << *(c.args.end() - 1);
        EXPECT_EQ(pass.telemetry, c.telemetry) << *(c.args.end() - 1);
    }
}

// The built-in tests start from the switch only together with "-dev" (start-up checks both).
TEST(CommandLine, UnitTestsSwitch)
{
    // The pass reports the two flags apart: "-UnitTests" alone gives tests true and developer
    // false, and joining them is left to the caller.
    const struct {
        std::initializer_list<const char*> args;
        bool tests, developer;
    } cases[] = {
        {{"KestrelDeskFull-kvq", "-dev", "-unittests"}, true, true},
        {{"KestrelDeskFull-kvq", "-UnitTests"}, true, false},
        {{"KestrelDeskFull-kvq", "-c", "-unittests"}, false, false},
        {{"-unittests"}, false, false},
        {{"KestrelDeskFull-kvq", "-unittest", "--unittests"}, false, false},
    };
    for (const auto& c : cases) {
        const eFirstPass pass = eCommandLine::firstPass(argsOf(c.args));
        EXPECT_EQ(pass.unitTests, c.tests) << *(c.args.end() - 1);
        EXPECT_EQ(pass.developerMode, c.developer) << *(c.args.end() - 1);
    }
}

TEST(CommandLine, SecondPassActions)
{
    using K = eStartupActionKind;
    // The bool in an expected action matters for logs: it is false for the first and true for
    // those after it, so a, b and c give false, true, true even with an ignored argument between
    // them. Extensions match in any case, but the path is passed on as typed, since a file system
    // may tell "B.KVQLOG" from "b.kvqlog".
    struct Case {
        const char* name;
        std::initializer_list<const char*> args;
        std::vector<eStartupAction> expected;
    } cases[] = {
        {"nothing", {"KestrelDesk"}, {}},
        {"program never examined", {"first.kvqlog"}, {}},
        {"one log", {"KestrelDesk", "a.kvqlog"}, {{K::loadLog, "a.kvqlog", false}}},
        {"two logs append false then true",
         {"KestrelDesk", "a.kvqlog", "B.KVQLOG"},
         {{K::loadLog, "a.kvqlog", false}, {K::loadLog, "B.KVQLOG", true}}},
        {"three logs",
         {"KestrelDesk", "a.kvqlog", "x", "b.kvqlog", "c.KvqLog"},
         {{K::loadLog, "a.kvqlog", false}, {K::loadLog, "b.kvqlog", true}, {K::loadLog, "c.KvqLog", true}}},
        {"compare laps any case",
         {"KestrelDesk", "-CompareLaps"},
         {{K::compareLaps, "", false}}},
        {"scope", {"KestrelDesk", "/t/Trig.KVQSCP"}, {{K::loadScope, "/t/Trig.KVQSCP", false}}},
        {"project", {"KestrelDesk", "/t/Car.Kvq"}, {{K::openProject, "/t/Car.Kvq", false}}},
        {"order kept, others ignored",
         {"KestrelDesk", "-dev", "p.kvq", "-comparelaps", "l.kvqlog", "s.kvqscp", "notes.td", "-c"},
         {{K::openProject, "p.kvq", false},
          {K::compareLaps, "", false},
          {K::loadLog, "l.kvqlog", false},
          {K::loadScope, "s.kvqscp", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole vectors are compared, so a missing, extra or reordered action fails the row.
        EXPECT_EQ(eCommandLine::secondPass(argsOf(c.args)), c.expected);
    }
}
