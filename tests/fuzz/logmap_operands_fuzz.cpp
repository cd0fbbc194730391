// Typed operand texts: any UTF-8 through parseOperand over a map of unlinked channels, channels
// with paramlists, linked channels (named, unnamed and enumerations) and duplicate names. The
// result is 2, a constant of -16383..16383, a channel below the map's size or a member of one,
// or 0xC000 with a message; constants and plain channels that it accepts print back to texts
// that read as the same code.
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "foundation/trace.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        abort();
}

class eFuzzHost : public eLogMapHost {
public:
    uint16_t findVariableSymbol(const wxString&, const wxString&) override { return 0xFFFF; }
    wxString getSymbolName(uint16_t symbol) override
    {
        const auto it = symbols.find(symbol);
        return it == symbols.end() ? wxString() : it->second;
    }
    bool knowsVariables() override { return true; }
    int projectEnumerationCount() override { return 1; }
    uint16_t getChannelFrequency(uint16_t) override { return 0x7777; }
    uint16_t getGroupFrequency(uint16_t) override { return 0x7777; }
    int ownerDecimalPlaces(eChannelOwner, uint8_t) override { return -1; }
    bool ownerQuantityUnit(eChannelOwner, uint8_t, uint8_t&, uint8_t&) override { return false; }
    bool isBitfieldAt(int) override { return false; }
    int getItemCountAt(int e) override { return e == 0 ? int(items.size()) : 0; }
    wxString getItemTextAt(int k, int e) override
    {
        return e == 0 && k >= 0 && k < int(items.size()) ? items[size_t(k)].second : wxString();
    }
    int getEnumerationItemValue(int k, int e) override
    {
        return e == 0 && k >= 0 && k < int(items.size()) ? items[size_t(k)].first : -1;
    }
    std::map<uint16_t, wxString> symbols;
    std::vector<std::pair<int, wxString>> items;
};

// 1,024 channels: every eighth has the paramlist, every sixteenth is linked.
void buildMap(eFuzzHost& host)
{
    g_logMap.entries.clear();
    clearParamLists(g_logMap.paramlists);
    eParamList list;
    list.name = "modes";
    for (int v : {0, 1, 15, 16, 2, 40, 3})
        list.values.add(v);
    for (const char* t : {"Off", "On", "Late", "Big", "Big", "Far"})
        list.texts.add(t);
    appendParamListCopy(g_logMap.paramlists, list);
    host.items = {{0, "N"}, {16, "R"}, {15, "Top"}, {1, "1"}, {2, ""}};
    for (int c = 0; c < logMapChannelCount; ++c) {
        eLogMapEntry e;
        e.name = wxString::Format("ecu.ch%d", c % 1000);
        e.userName = e.name;
        e.elementIndex = int16_t(c / 16);
        if (c % 8 == 3)
            e.setParamList(0, "modes");
        if (c % 16 == 5) {
            e.linkedSymbol = uint16_t(c / 16);
            e.suffix = c % 32 == 5 ? ".t" : "";
            if (c % 64 != 5)
                host.symbols[e.linkedSymbol] = c % 128 == 21 ? wxString("Gear") : wxString::Format("Out%d", c);
            if (c % 3 == 0) {
                e.quantity = 24;
                e.unitIndex = 0;
            }
        }
        g_logMap.entries.add(e);
    }
    ++g_logMap.revision;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    static eFuzzHost host;
    static bool built = (installLogMapHost(&host), buildMap(host), true);
    (void)built;
    wxLogNull quiet;

    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    wxString error = "stale";
    const eOperandCode code = parseOperand(text, error);
    if (code == invalidOperand) {
        check(!error.empty());
        return 0;
    }
    check(error.empty());
    if (code == noOperand && text.empty())
        return 0;
    if (code & 0x8000) {
        int value = code & 0x7FFF;
        if (value & 0x4000)
            value -= 0x8000;
        check(value >= -16383 && value <= 16383);
    } else {
        check((code & 0x3FF) < logMapChannelCount);
        if (code & 0x4000)
            return 0;  // members print their enumeration's text, not always what was typed
        check(code < logMapChannelCount);
    }
    wxString again;
    check(parseOperand(formatOperand(code, false), again) == code);
    return 0;
}
