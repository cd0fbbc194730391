// The tool table walk and the result texts, on tables built byte by byte.
#include "model/compact/kd_device_tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

eKDToolEntry entry(const std::string& text, uint8_t steps = 0, uint8_t slot = 0)
{
    eKDToolEntry e{};
    std::memcpy(e.text, text.data(), std::min(text.size(), sizeof e.text));
    e.steps = steps;
    e.condition = slot;
    return e;
}

const eKDToolEntry empty{};

} // namespace

TEST(eKDToolTable, groupsGiveToolsWithTheirResultTextsAndMenuEntriesNumberedByRecord)
{
    const std::vector<eKDToolEntry> table = {entry("Calibrate", 3, 2), entry("Wait"), entry("Done"), empty,
                                             entry("Reset", 1, 5)};
    const std::vector<eKDTool> tools = kdWalkToolTable(table.data(), table.size());
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].name, "Calibrate");
    EXPECT_EQ(tools[0].steps, 3);
    EXPECT_EQ(tools[0].resultTexts, (std::vector<wxString>{"Wait", "Done"}));
    EXPECT_EQ(tools[1].name, "Reset");
    EXPECT_TRUE(tools[1].resultTexts.empty());

    uint8_t slots[256] = {};
    slots[2] = 1;
    auto entries = kdToolMenuEntries(tools, slots);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 25234);
    EXPECT_EQ(entries[0].text, "Calibrate");
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_EQ(entries[1].id, 25235);
    EXPECT_FALSE(entries[1].enabled);
    slots[2] = 0;
    slots[5] = 1;
    entries = kdToolMenuEntries(tools, slots);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_TRUE(entries[1].enabled);
    EXPECT_FALSE(kdToolMenuEntries(tools, nullptr)[0].enabled);
}

TEST(eKDToolTable, leadingAndDoubledEmptyEntriesDoNotShiftTheNumbers)
{
    const std::vector<std::vector<eKDToolEntry>> layouts = {
        {empty, entry("Calibrate", 3, 2), empty, entry("Reset", 1, 5)},
        {entry("Calibrate", 3, 2), empty, empty, entry("Reset", 1, 5), empty},
        {empty, empty, entry("Calibrate", 3, 2), empty, empty, empty, entry("Reset", 1, 5)},
    };
    for (const auto& table : layouts) {
        const auto entries = kdToolMenuEntries(kdWalkToolTable(table.data(), table.size()), nullptr);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].id, 25234);
        EXPECT_EQ(entries[0].text, "Calibrate");
        EXPECT_EQ(entries[1].id, 25235);
        EXPECT_EQ(entries[1].text, "Reset");
    }
}

TEST(eKDToolTable, emptyTablesAndTextsThatFillTheWholeField)
{
    EXPECT_TRUE(kdWalkToolTable(nullptr, 4).empty());
    const std::vector<eKDToolEntry> blanks = {empty, empty};
    EXPECT_TRUE(kdWalkToolTable(blanks.data(), blanks.size()).empty());

    eKDToolEntry full = entry(std::string(41, 'x'), 2, 0);
    full.unused = 'y';  // byte 41 is no part of the text
    const auto tools = kdWalkToolTable(&full, 1);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].name, wxString(std::string(41, 'x')));
    EXPECT_EQ(kdToolEntryText(entry("K\xC3\xA4lte")), wxString::FromUTF8("K\xC3\xA4lte"));
}

TEST(eKDToolTable, resultTexts)
{
    eKDTool tool;
    tool.resultTexts = {"Wait", "Done"};
    const std::vector<std::pair<int, wxString>> cases = {
        {0, "OK"}, {1, "Wait"}, {2, "Done"}, {3, "Error code 0x03"}, {42, "Error code 0x2A"},
        {254, "Error code 0xFE"}, {255, "<NOT IMPLEMENTED>"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(tool.resultText(code), text) << code;
}

#include "compact/kd_upgrade_wizard_rows.h"

TEST(eKDUpgradeRows, experimentalNamesOrderAndTheDeviceFolder)
{
    const std::vector<std::pair<const char*, bool>> firmware = {
        {"dev_2.0_beta.bin", true},    {"dev_2.0-BETA.BIN", true},   {"x_experimental.bin", true},
        {"x-Experimental.bin", true},  {"dev_1.10.bin", false},      {"beta.bin", false},
        {"dev_beta.bin.bak", false},   {".bin", false}};
    for (const auto& [name, experimental] : firmware)
        EXPECT_EQ(kdIsExperimentalFile(name, false), experimental) << name;
    EXPECT_TRUE(kdIsExperimentalFile("p_beta.package", true));
    EXPECT_FALSE(kdIsExperimentalFile("p_beta.package", false));

    std::vector<LinkRow> links;
    for (const char* name : {"dev_1.9.bin", "dev_1.10.bin", "Dev_1.2.BIN", "notes.txt", "devChangelog.TD", "p.package"})
        links.push_back({name, "2023-05-01", ""});
    eKDUpgradeListing listing = kdUpgradeListing(links, "dev", false);
    ASSERT_EQ(listing.rows.size(), 3u);
    EXPECT_EQ(listing.rows[0].name, "dev_1.10.bin");
    EXPECT_EQ(listing.rows[1].name, "dev_1.9.bin");
    EXPECT_EQ(listing.rows[2].name, "Dev_1.2.BIN");
    EXPECT_FALSE(listing.hasChangelog);
    links.push_back({"devChangelog.td", "", ""});
    EXPECT_TRUE(kdUpgradeListing(links, "dev", false).hasChangelog);
    EXPECT_EQ(kdUpgradeListing(links, "dev", true).rows.size(), 1u);

    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x\ny"})
        EXPECT_EQ(kdDeviceFolderName(wxString::FromUTF8(bad)), wxString()) << bad;
    EXPECT_EQ(kdDeviceFolderName("KVQ16"), "KVQ16");
}
