// bin/dbc_tool as a process: the JSON dump of a DBC file (read back by Python's json), the
// conversion to CANX with the shipped units and the unit mapping file beside the DBC file,
// and the refusals (missing file, wrong arguments) with their exit codes.
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string tool() { return eTestEnv::binDir() + "/dbc_tool"; }

TEST(DbcTool, DumpsJsonAndConvertsBesideItsUnitMap)
{
    const std::string folder = eTestEnv::freshFolder("dbc_tool");
    const std::string golden = eTestEnv::sourceDir() + "/tests/fixtures/dbc_golden";
    const std::string dbc = folder + "/golden.dbc";
    eTestEnv::writeFile(dbc, eTestEnv::readFile(golden + "/golden.dbc"));

    const std::string json = folder + "/golden.json";
    ASSERT_EQ(eTestEnv::run("'" + tool() + "' dump '" + dbc + "' > '" + json + "'"), 0);
    std::string fields;
    ASSERT_EQ(eTestEnv::run("/usr/bin/python3 -c \"import json,sys; d=json.load(open('" + json +
                                "')); m=d['messages']; s=m[2]['signals'][0]; print(len(m), m[2]['id'], m[2]['name'], "
                                "s['name'], s['isBigEndian'], s['position'], s['bitCount'], s['factor'], s['offset'], "
                                "s['minimum'], s['maximum'], s['unit'], m[9]['id'], m[8]['name'], [x['muxKind'] for x in m[8]['signals'] if x['name'] == 'Sel'])\"",
                            &fields),
              0);
    EXPECT_EQ(fields, "10 512 FourA c1 1 48 16 0.1 -40 -40 6513.5 rpm 754909185 Muxed [1]\n")
        << "the extended identifier stored with bit 29, last";

    const std::string canx = folder + "/out.canx";
    ASSERT_EQ(eTestEnv::run("'" + tool() + "' canx '" + dbc + "' '" + canx + "' 2>/dev/null"), 0);
    EXPECT_EQ(eTestEnv::readFile(canx), eTestEnv::readFile(golden + "/golden.canx"));

    // A unit mapping file beside the DBC file: "V" becomes millivolts.
    eTestEnv::writeFile(folder + "/golden.unitmap",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UnitMap>\n"
                        "  <unit from=\"V\" to=\"mV\" caseSensitive=\"1\" scale=\"1000\" offset=\"0\"/>\n</UnitMap>\n");
    ASSERT_EQ(eTestEnv::run("'" + tool() + "' canx '" + dbc + "' '" + canx + "' 2>/dev/null"), 0);
    const std::string mapped = eTestEnv::readFile(canx);
    EXPECT_NE(mapped.find("<channel id=\"b1\" type=\"u8\" byteOffset=\"1\" unit=\"mV\" multiplier=\"500\"/>"),
              std::string::npos)
        << mapped;
}

TEST(DbcTool, RefusalsHaveTheirExitCodes)
{
    const std::string folder = eTestEnv::freshFolder("dbc_tool_refusals");
    std::string output;
    EXPECT_EQ(eTestEnv::run("'" + tool() + "' dump '" + folder + "/missing.dbc' 2>&1", &output), 1)
        << output;
    EXPECT_NE(output.find("Failed to open file"), std::string::npos) << output;
    EXPECT_EQ(eTestEnv::run("'" + tool() + "' canx '" + folder + "/missing.dbc' 2>&1", &output), 2);
    EXPECT_NE(output.find("usage:"), std::string::npos) << output;
}

} // namespace
