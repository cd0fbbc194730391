// Numbers and functions with operation rows in a saved project: the rows as an independent
// reader of the project format sees them, and the project loaded back.
#include "model/memorymap/memory_map.h"
#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_tables.h"
#include "element_kinds_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Per element with rows: list, program id and type, then type/flags/const1 of each row.
const char* const listPrograms = R"(
import json, sys
document = json.load(sys.stdin)
functions = [s for s in document["scopes"] if s["id"] == "functions"][0]
for array in functions["arrays"]:
    if array["id"] not in ("numbers", "functions", "operations"):
        continue
    if array["id"] == "operations":
        print("plain operations array")
        continue
    for index, item in enumerate(array["items"]):
        for program in item.get("program", []):
            rows = []
            for row in program["rows"]:
                values = {m["id"]: m.get("value", "") for m in row.get("members", [])}
                rows.append("%s/%s/%s" % (values.get("type"), values.get("flags"), values.get("const1")))
            print("%s %d %s %s: %s" % (array["id"], index, program["id"], program["type"], " ".join(rows)))
)";

// The third operand is 2, the code for none, and the multipliers are 1, so rows differ only in
// what the caller passes.
eOperationRow makeRow(uint8_t type, uint8_t flags, uint16_t c1, uint16_t c2, int16_t const1, uint16_t time1 = 0)
{
    eOperationRow r;
    r.type = type;
    r.flags = flags;
    r.channel1 = c1;
    r.channel2 = c2;
    r.channel3 = 2;
    r.const1 = const1;
    r.time1 = time1;
    r.multiplier1 = 1;
    r.multiplier2 = 1;
    r.multiplier3 = 1;
    return r;
}

// The order is that of the elements the test appends: 0 and 1 are numbers, 2 to 4 functions.
std::vector<wxString> formulas()
{
    std::vector<wxString> out;
    for (int i = 0; i < 2; i++)
        out.push_back(getNumberFormula(i));
    for (int i = 0; i < 3; i++)
        out.push_back(getFunctionFormula(i));
    return out;
}

TEST_F(ElementKinds, RowsOfNumbersAndFunctionsSurviveSaveAndLoad)
{
    loadShipped();
    ASSERT_EQ(kind(numberKind).appendItem("n_speed", 0), 0);
    ASSERT_EQ(kind(numberKind).appendItem("n_empty", 0), 1);
    ASSERT_EQ(kind(functionKind).appendItem("f_fan", 0), 0);
    ASSERT_EQ(kind(functionKind).appendItem("f_empty", 0), 1);
    ASSERT_EQ(kind(functionKind).appendItem("f_pump", 0), 2);
    // The operand code of the first number; the next number has the next code, so speed + 1 below
    // is n_empty.
    const uint16_t speed = g_operationTables.numberChannels;
    ASSERT_LT(speed, 1024);
    // The rows of all elements lie one after another, numbers before functions, and flag 4 ends
    // each element's share. f_fan has two rows: flags 1, then 7, whose 2 opens the second term and
    // so gives the "or".
    const eOperationRow rows[] = {
        makeRow(64, 5, 2, 2, 7),                    // n_speed: 7
        placeholderRow(),                           // n_empty
        makeRow(7, 1, speed, 2, 30),                // f_fan: speed > 30 and
        makeRow(9, 7, 0x8001, 0x8000, 0, 50),       //        or 1 and 0, delayed
        placeholderRow(),                           // f_empty
        makeRow(2, 5, uint16_t(speed + 1), 2, 0),   // f_pump: not n_empty
    };
    for (int r = 0; r < 6; r++)
        writeOperationRow(uint16_t(r), rows[r]);
    // The formulas are read through the operation tables, which must first take in the rows just
    // written.
    rebuildOperationTables();
    const std::vector<wxString> before = formulas();
    ASSERT_EQ(before[0], "7");
    // A placeholder row reads as 0 for a number and as "false" for a function.
    ASSERT_EQ(before[1], "0");
    // A time1 of 50 shows as 0.5s, so it counts hundredths of a second.
    EXPECT_EQ(before[2], "(n_speed > 30)  or  (1 and 0, delay true for 0.5s)");
    EXPECT_EQ(before[3], "false");
    EXPECT_EQ(before[4], "not n_empty");

    g_memoryMap.getVar("general", "projectName")->setString(wxString("rows"));
    const std::string folder = eTestEnv::buildDir() + "/test-output/operation_rows";
    // The folder is emptied first, so a file left by an earlier run cannot stand in for one that
    // was not written.
    ASSERT_EQ(eTestEnv::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "'"), 0);
    const std::string file = folder + "/rows.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    // A copy, taken before buildDefaultImage() replaces the working image it is compared with at
    // the end.
    const auto saved = std::make_unique<eConfigImage>(g_memoryMap.working());

    // The script goes into a file because its standard input is taken up by the output of the
    // project reader.
    const std::string script = folder + "/programs.py";
    eTestEnv::writeFile(script, listPrograms);
    // One line per program, each row as type/flags/const1: 7/1/30 is speed > 30. If the file still
    // held the rows as an array of their own, the script would print an extra line and the
    // comparison would fail.
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/project_reader.py' '" +
                                file + "' | " + eTestEnv::python() + " '" + script + "'",
                            &out),
              0)
        << out;
    // Placeholder rows are written too: the rows are read back in file order.
    EXPECT_EQ(out, "numbers 0 value s16: 64/5/7\n"
                   "numbers 1 value s16: 1/4/0\n"
                   "functions 0 value bool: 7/1/30 9/7/0\n"
                   "functions 1 value bool: 1/4/0\n"
                   "functions 2 value bool: 2/5/0\n");
    // xmllint prints nothing for well-formed XML. Its error output is joined in so that a failure
    // shows the reason.
    std::string lint;
    EXPECT_EQ(eTestEnv::run("unzip -p '" + file + "' project.KESTREL | xmllint --noout - 2>&1", &lint), 0) << lint;

    // Back to the defaults, then the file.
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    // Shows that the rows are really gone, so that equal formulas after opening can only come from
    // the file.
    EXPECT_EQ(getFunctionFormula(0), "false");
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    EXPECT_EQ(formulas(), before);
    // Goes further than the formulas: it compares the images, not just the text made from them.
    EXPECT_TRUE(g_memoryMap.imagesEqual(*saved, g_memoryMap.working()));
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
}

} // namespace
