// The calibration library file: the presets read from real and broken files, the token
// reader's corner cases and the messages the program log gets.
#include "model/calibrationmanager/calibration_manager.h"

#include "support/hostile_xml.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// A data folder holding the library file with the given body inside a root element.
std::string libraryFolder(const std::string& name, const std::string& body)
{
    // The folder is fresh on each call, so a library left by an earlier case under the same name
    // cannot be read by mistake.
    const std::string folder = eTestEnv::freshFolder(name);
    // mkdir creates one level at a time, so the parent has to come first.
    mkdir((folder + "/Xml").c_str(), 0777);
    mkdir((folder + "/Xml/KestrelDesk").c_str(), 0777);
    eTestEnv::writeFile(folder + "/Xml/KestrelDesk/sensors.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<library>" + body + "</library>\n");
    return folder;
}

// Copies the fixed array into a vector, so that one comparison covers the whole record and a
// failure prints both sides.
std::vector<int32_t> raw(const eInjectorsCal& record) { return {std::begin(record.values), std::end(record.values)}; }

// Looks for the text anywhere in a message, but counts status messages only: the same words at
// another log level give false.
bool logged(const eLogCapture& log, const std::string& text)
{
    for (const auto& record : log.records)
        if (record.first == wxLOG_Status && record.second.find(text) != std::string::npos)
            return true;
    return false;
}

class CalibrationManagerTest : public ::testing::Test {
protected:
    void TearDown() override { manager.clear(); }
    // The test framework builds a new fixture for each test, so no lists pass from one test to
    // another. Within a test the same manager is initialised again and again, which also shows
    // that a load replaces what the one before left.
    eCalibrationManager manager;
};

// The data text goes unescaped into a quoted XML attribute, so it must hold no double quote or
// markup. The values list all twelve entries, trailing zeros included, because the whole record is
// compared.
struct CoilDataCase {
    const char* label;
    const char* data;
    std::vector<int32_t> values;
};

TEST_F(CalibrationManagerTest, CoilDataTextsGiveTheirTwelveRawValues)
{
    // Tokens are hexadecimal: "A  14" gives 10 and 20. Missing values are 0, and those after the
    // twelfth (D, E, F) are dropped. A run of spaces ends one token, but a leading space leaves an
    // empty first token that reads as 0 and shifts the rest. Numbers past 32 bits stop at the
    // limit: 80000000 is 2147483648 and becomes 2147483647. The smallest value is written as a
    // subtraction because 2147483648 does not fit an int literal.
    const CoilDataCase cases[] = {
        {"five numbers", "1 2 3 4 5", {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"fifteen numbers", "1 2 3 4 5 6 7 8 9 A B C D E F", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"two spaces", "A  14", {0x0A, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"leading space", " A  14", {0, 0x0A, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"past the range", "80000000 -80000001 0x7fffffff", {2147483647, -2147483647 - 1, 2147483647, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"prefix and sign", "0x10 -0X1f +ff", {16, -31, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const CoilDataCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The tab goes into the attribute as a character reference: a literal one is
        // normalised to a space by every XML parser.
        std::string data = c.data;
        if (const size_t tab = data.find('\t'); tab != std::string::npos)
            data.replace(tab, 1, "&#9;");
        const std::string folder =
            libraryFolder("coil_data", "<coils><coil name=\"c\"><v data=\"" + data + "\"/></coil></coils>");
        manager.initialize(wxString::FromUTF8(folder));
        // An assertion that ends the test, since the next line indexes the list.
        ASSERT_EQ(manager.coils.getCount(), 1);
        EXPECT_EQ(raw(manager.coils[0]), c.values);
    }
}

// A value that is no hexadecimal number would read as 0: the entry is left out, its line
// and the value named, and the entries beside it are read.
TEST_F(CalibrationManagerTest, ValuesNotHexadecimalSkipTheEntryByLine)
{
    // Each token is put behind "1 2 3 4 ", hence "value 5", counted from 1. The reference &#9;
    // arrives as a real tab, which does not separate values, so the message names "A", tab and
    // "14" as one value. "0x" and "-" are a prefix and a sign without digits.
    const std::pair<const char*, const char*> cases[] = {
        {"zz", "value 5 \"zz\""},  {"1A2G", "value 5 \"1A2G\""}, {"A&#9;14", "value 5 \"A\t14\""},
        {"0x", "value 5 \"0x\""},  {"-", "value 5 \"-\""},       {"12.5", "value 5 \"12.5\""},
    };
    for (const auto& [token, named] : cases) {
        SCOPED_TRACE(token);
        eLogCapture log;
        const std::string folder = libraryFolder(
            "coil_hex", std::string("<coils>\n<coil name=\"bad\"><v data=\"1 2 3 4 ") + token +
                            "\"/></coil>\n<coil name=\"good\"><v data=\"A B\"/></coil></coils>");
        manager.initialize(wxString::FromUTF8(folder));
        // One entry left means that the bad one was dropped whole, not kept with its first four
        // values.
        ASSERT_EQ(manager.coils.getCount(), 1);
        EXPECT_EQ(manager.coils[0].name, "good");
        EXPECT_EQ(raw(manager.coils[0]), (std::vector<int32_t>{10, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(logged(log, std::string("Line 3: coil \"bad\": ") + named + " is no hexadecimal number, skipped"));
    }
}

TEST_F(CalibrationManagerTest, ShippedLibraryFillsEveryList)
{
    eLogCapture log;
    manager.initialize(wxString::FromUTF8(eTestEnv::sourceDir() + "/resources"));
    EXPECT_EQ(manager.tempSensors.getCount(), 3);
    EXPECT_EQ(manager.injectors.getCount(), 3);
    EXPECT_EQ(manager.coils.getCount(), 4);
    EXPECT_EQ(manager.pressureSensors.getCount(), 3);
    EXPECT_EQ(manager.mafSensors.getCount(), 2);
    // The count check above records a failure and goes on; this one stops the test before the
    // first coil is indexed.
    ASSERT_GE(manager.coils.getCount(), 1);
    EXPECT_EQ(manager.coils[0].getName(), "Pencil coil, small");
    // "A0" in twentieths: 8 ms.
    EXPECT_FLOAT_EQ(manager.coils[0].getValue(0), 8.0f);
    EXPECT_TRUE(logged(log, "4 coils definitions found"));
}

TEST_F(CalibrationManagerTest, GroupsEntriesAndDefaults)
{
    eLogCapture log;
    // Mixes what must be read with what must be passed over: two coil groups, entries without a
    // name, without data or with empty data, elements of a foreign name, and a group of an unknown
    // name.
    const std::string folder = libraryFolder(
        "groups",
        "<coils><coil name=\"first\"><v data=\"32\"/></coil><coil><v data=\"1\"/></coil>"
        "<coil name=\"no data\"><v/></coil><coil name=\"empty\"><v data=\"\"/></coil><other name=\"x\"><v data=\"5\"/></other></coils>"
        "<injectors><coil name=\"not an injector\"><v data=\"1\"/></coil><injector><v data=\"5DC\"/></injector></injectors>"
        "<unknown><coil name=\"elsewhere\"><v data=\"1\"/></coil></unknown>"
        "<coils><coil name=\"second group\"><v data=\"2\"/></coil></coils>"
        "<pressureSensors><sensor name=\"bare\"><v/></sensor><sensor name=\"no child\"/>"
        "<sensor name=\"some\"><v temp1=\"10\" value2=\"-20\"/></sensor></pressureSensors>"
        "<tempSensors><sensor><v/></sensor><sensor name=\"set\"><v temp1=\"-30\" temp2=\"20\" temp3=\"100\" "
        "value1=\"40000\" value2=\"2500\" value3=\"180\"/></sensor></tempSensors>"
        "<mafSensors><sensor name=\"maf\"><v data=\"3E8 7D0\"/></sensor></mafSensors>");
    manager.initialize(wxString::FromUTF8(folder));

    // "no data", "empty", the "other" element and the coil in the unknown group are left out. The
    // nameless coil stays under a default name, and the second group adds to the first instead of
    // replacing it.
    ASSERT_EQ(manager.coils.getCount(), 3);
    EXPECT_EQ(manager.coils[0].getName(), "first");
    EXPECT_EQ(manager.coils[1].getName(), "undefined coil");
    EXPECT_EQ(manager.coils[2].getName(), "second group");
    EXPECT_FLOAT_EQ(manager.coils[0].getValue(0), 2.5f);  // 0x32 = 50 twentieths
    // The number logged is a running total: 2 after the first group, 3 after the second.
    EXPECT_TRUE(logged(log, "2 coils definitions found"));
    EXPECT_TRUE(logged(log, "3 coils definitions found"));

    // The coil inside the injector group is ignored, so the nameless injector is the only entry.
    ASSERT_EQ(manager.injectors.getCount(), 1);
    EXPECT_EQ(manager.injectors[0].getName(), "undefined sensor");
    EXPECT_FLOAT_EQ(manager.injectors[0].getValue(0), 1.5f);  // 0x5DC = 1500 thousandths

    ASSERT_EQ(manager.pressureSensors.getCount(), 3);
    // A value element without attributes and a sensor without any child both end up with the
    // defaults.
    for (int i = 0; i < 2; ++i) {
        const ePressureSensorCal& p = manager.pressureSensors[i];
        EXPECT_EQ((std::vector<int32_t>{p.temp1, p.temp2, p.value1, p.value2}), (std::vector<int32_t>{128, 1152, 0, 2560}));
    }
    // Defaults apply to each attribute by itself: temp1 and value2 come from the file, temp2 and
    // value1 keep 1152 and 0.
    const ePressureSensorCal& some = manager.pressureSensors[2];
    EXPECT_EQ((std::vector<int32_t>{some.temp1, some.temp2, some.value1, some.value2}),
              (std::vector<int32_t>{10, 1152, 0, -20}));

    ASSERT_EQ(manager.tempSensors.getCount(), 2);
    const eTempSensorCal& d = manager.tempSensors[0];
    EXPECT_EQ(d.name, "undefined sensor");
    EXPECT_EQ((std::vector<int32_t>{d.temp1, d.temp2, d.temp3, d.value1, d.value2, d.value3}),
              (std::vector<int32_t>{-40, 0, 120, 50000, 4000, 200}));
    const eTempSensorCal& s = manager.tempSensors[1];
    EXPECT_EQ((std::vector<int32_t>{s.temp1, s.temp2, s.temp3, s.value1, s.value2, s.value3}),
              (std::vector<int32_t>{-30, 20, 100, 40000, 2500, 180}));

    // Two values in the file still give twenty points. 0x7D0 is 2000 thousandths, so point 1 is
    // 2.0, and points without a value read as 0.
    ASSERT_EQ(manager.mafSensors.getCount(), 1);
    EXPECT_EQ(manager.mafSensors[0].getPointCount(), 20);
    EXPECT_FLOAT_EQ(manager.mafSensors[0].getValue(1), 2.0f);
    EXPECT_FLOAT_EQ(manager.mafSensors[0].getValue(19), 0.0f);
}

TEST_F(CalibrationManagerTest, ValuesNotDecimalSkipTheEntryByName)
{
    // A fraction, trailing letters, no digits at all, a number past 32 bits and a double sign. The
    // oversized decimal drops its entry, whereas an oversized hexadecimal coil value is held at
    // the limit.
    const char* const texts[] = {"0.5", "12a", "", " ", "99999999999", "--1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        eLogCapture log;
        const std::string folder = libraryFolder(
            "decimal", std::string("<pressureSensors><sensor name=\"bad one\"><v temp2=\"") + text +
                           "\"/></sensor><sensor name=\"good\"><v temp2=\" -7\"/></sensor></pressureSensors>");
        manager.initialize(wxString::FromUTF8(folder));
        ASSERT_EQ(manager.pressureSensors.getCount(), 1);
        EXPECT_EQ(manager.pressureSensors[0].name, "good");
        // The good entry is written as " -7": a leading space and a single sign are accepted in a
        // decimal.
        EXPECT_EQ(manager.pressureSensors[0].temp2, -7);
        EXPECT_TRUE(logged(log, "bad one"));
    }
}

TEST_F(CalibrationManagerTest, CommentBeforeTheValuesTakesTheirPlace)
{
    // The values are taken from the first child of an entry. In "c" that is the comment, so the
    // coil is left out; the line break and spaces before the values of "d" do not count as a
    // child.
    const std::string folder = libraryFolder(
        "comment", "<coils><coil name=\"c\"><!-- note --><v data=\"1\"/></coil><coil name=\"d\">\n  <v data=\"2\"/></coil></coils>");
    manager.initialize(wxString::FromUTF8(folder));
    ASSERT_EQ(manager.coils.getCount(), 1);
    EXPECT_EQ(manager.coils[0].getName(), "d");
}

TEST_F(CalibrationManagerTest, UnreadableFilesLeaveEmptyListsAndOneMessage)
{
    struct Case {
        const char* label;
        std::string bytes;  // empty: no file at all
    };
    // The last two files are well formed and hold an ordinary coil; what makes them unreadable is
    // the nesting of 400 elements in one and an attribute of more than a million characters in the
    // other.
    const Case cases[] = {
        {"no file", ""},
        {"not well formed", "<library><coils><coil name=\"c\"><v data=\"1\"/></coils>"},
        {"too deep", "<library>" + nestedElements(400) + "<coils><coil name=\"c\"><v data=\"1\"/></coil></coils></library>"},
        {"long token", "<library><coils><coil name=\"c\"><v data=\"1 " + repeatText("1", (size_t(1) << 20) + 16) +
                           "\"/></coil></coils></library>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case loads a good file first, so that the empty lists checked below prove that a
        // failed load clears the old entries.
        const std::string folder = libraryFolder("unreadable", "<coils><coil name=\"old\"><v data=\"1\"/></coil></coils>");
        manager.initialize(wxString::FromUTF8(folder));
        ASSERT_EQ(manager.coils.getCount(), 1);
        const std::string path = folder + "/Xml/KestrelDesk/sensors.xml";
        if (c.bytes.empty())
            std::remove(path.c_str());
        else
            eTestEnv::writeFile(path, c.bytes);
        // The capture starts after the good load, so the messages of that load are not in it.
        eLogCapture log;
        manager.initialize(wxString::FromUTF8(folder));
        EXPECT_EQ(manager.tempSensors.getCount(), 0);
        EXPECT_EQ(manager.injectors.getCount(), 0);
        EXPECT_EQ(manager.coils.getCount(), 0);
        EXPECT_EQ(manager.pressureSensors.getCount(), 0);
        EXPECT_EQ(manager.mafSensors.getCount(), 0);
        // The same message covers a missing file and one that exists but cannot be parsed.
        EXPECT_TRUE(logged(log, "XML file " + path + " not found! eCalibrationManager initialization aborted"));
    }
}

TEST(CalibrationTokens, RunsOfSpacesEndOneToken)
{
    // Three spaces between "a" and "b" separate two tokens without empty ones in between. Four
    // tokens are asked for and the text has three, so the last one is empty.
    const eArray<wxString> tokens = splitCalibrationTokens("a   b c", 4);
    ASSERT_EQ(tokens.getCount(), 4);
    EXPECT_EQ(tokens[0], "a");
    EXPECT_EQ(tokens[1], "b");
    EXPECT_EQ(tokens[2], "c");
    EXPECT_EQ(tokens[3], "");
}

} // namespace
