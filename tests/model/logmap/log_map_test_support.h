/*
 * Scripts the log map's surroundings for its tests. A test fills the host's public maps, and the
 * installed host answers lookups from them, with a fixed fallback where there is no entry. The
 * fixture sets the global firmware version and family flags before a test and resets them after
 * it. Definitions go through a real file into the global g_logMap, so a loaded map stays in place
 * until the next load. Boxes raised on the way collect in the shared test prompt, from which the
 * warnings can be read back.
 */
#pragma once
// A log map host of the tests' own (variables, owners, frequencies, enumerations) and helpers
// that load definitions from text.
#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "foundation/unit_table.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Construction installs the object and destruction installs null, whichever host is current by
// then. Keep one instance alive at a time, or the end of one takes away the other.
class eTestLogMapHost : public eLogMapHost {
public:
    eTestLogMapHost() { installLogMapHost(this); }
    ~eTestLogMapHost() override { installLogMapHost(nullptr); }

    uint16_t findVariableSymbol(const wxString& scope, const wxString& variable) override
    {
        // The key is the joined name: scope "a" with variable "b" looks up "a.b".
        const auto it = symbols.find((scope + "." + variable).utf8_string());
        return it == symbols.end() ? 0xFFFF : it->second;
    }
    wxString getSymbolName(uint16_t symbol) override
    {
        const auto it = symbolNames.find(symbol);
        return it == symbolNames.end() ? wxString() : wxString::FromUTF8(it->second.c_str());
    }
    bool knowsVariables() override { return !symbols.empty(); }
    int projectEnumerationCount() override { return enumerations; }
    uint16_t getChannelFrequency(uint16_t channel) override
    {
        const auto it = channelWords.find(channel);
        // An unlisted channel reads as 0x7777, which the request tests use as "not logged" in all
        // four conditions.
        return it == channelWords.end() ? 0x7777 : it->second;
    }
    uint16_t getGroupFrequency(uint16_t slot) override
    {
        const auto it = groupWords.find(slot);
        return it == groupWords.end() ? 0x7777 : it->second;
    }
    int ownerDecimalPlaces(eChannelOwner kind, uint8_t index) override
    {
        const auto it = decimals.find({int(kind), index});
        return it == decimals.end() ? -1 : it->second;
    }
    bool ownerQuantityUnit(eChannelOwner kind, uint8_t index, uint8_t& q, uint8_t& u) override
    {
        const auto it = ownerUnits.find({int(kind), index});
        // Without an entry q and u keep what the caller put there.
        if (it == ownerUnits.end())
            return false;
        q = it->second.first;
        u = it->second.second;
        return true;
    }
    // Enumeration e: a list of (value, text); bitfield flag per list.
    bool isBitfieldAt(int e) override { return bitfields.count(e) != 0; }
    // operator[] adds an empty list for an unknown e, so the count is 0. The text and value
    // lookups index without a check and need k below this count.
    int getItemCountAt(int e) override { return int(items[e].size()); }
    wxString getItemTextAt(int k, int e) override { return wxString::FromUTF8(items[e][size_t(k)].second.c_str()); }
    int getEnumerationItemValue(int k, int e) override { return items[e][size_t(k)].first; }
    wxString getEnumerationNameAt(int e) override { return wxString::FromUTF8(names[e].c_str()); }

    std::map<std::string, uint16_t> symbols;
    std::map<uint16_t, std::string> symbolNames;
    // Not derived from items: a test that adds lists sets this count too.
    int enumerations = 0;
    std::map<uint16_t, uint16_t> channelWords;
    std::map<uint16_t, uint16_t> groupWords;
    std::map<std::pair<int, int>, int> decimals;
    std::map<std::pair<int, int>, std::pair<uint8_t, uint8_t>> ownerUnits;
    std::map<int, std::vector<std::pair<int, std::string>>> items;
    std::map<int, bool> bitfields;
    std::map<int, std::string> names;
};

// Loads at version 84 with no family flag set and a host of the test's own.
class eLogMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test that needs a build family sets the flags in its body, after this reset and before
        // it loads a definition.
        theUnitTable.firmwareConfigVersion = 84;
        g_logMapFamily = {};
        testPrompt().clear();
    }
    void TearDown() override
    {
        theUnitTable.firmwareConfigVersion = 0;
        g_logMapFamily = {};
    }
    // As a member it is installed before SetUp and stays so until TearDown has finished.
    eTestLogMapHost host;
};

// Writes a definition to a fresh file and loads it into g_logMap.
inline bool loadDefinition(const std::string& xml, const std::string& name = "log0_test.xml")
{
    const std::string folder = eTestEnv::freshFolder("logmap");
    const std::string path = folder + "/" + name;
    eTestEnv::writeFile(path, xml);
    return g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str()));
}

// A definition whose channel variables are the given text, with a few units.
inline std::string definitionWith(const std::string& variables, const std::string& paramlists = "")
{
    // The degree sign literals are split before the C because a hex escape takes in all hex digits
    // that follow, and C is one.
    return "<?xml version='1.0' encoding='UTF-8'?><logMap><units>"
           "<quantity name='none'><unit name='' xmlName='none'/></quantity>"
           "<quantity name='Voltage'><unit name='V' xmlName='V'/></quantity>"
           "<quantity name='Time'><unit name='s' xmlName='s'/></quantity>"
           "<quantity name='Temperature'><unit name='\xC2\xB0" "C' xmlName='\xC2\xB0" "C'/></quantity>"
           "</units><frameData><paramlists>" +
           paramlists + "</paramlists><variables>" + variables + "</variables></frameData></logMap>";
}

// Messages of the warning boxes shown since the last clear.
inline std::vector<std::string> warningsShown()
{
    std::vector<std::string> out;
    // Boxes with another caption, such as "Overflow", are left out; the order shown is kept.
    for (const ePromptRecord& r : testPrompt().records())
        if (r.caption == "WARNING")
            out.push_back(r.message.utf8_string());
    return out;
}

inline std::string shippedDefinition() { return eTestEnv::binDir() + "/Xml/KestrelDesk/log/log0_084.xml"; }
inline std::string fixture(const std::string& name)
{
    return eTestEnv::sourceDir() + "/tests/model/logmap/data/" + name;
}
