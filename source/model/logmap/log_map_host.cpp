/*
 * Gives the log map one object to ask for variable symbols, log rates and enumerations, and lets
 * another host take its place. theLogMapHost chooses at the time of the call between the installed
 * pointer and the built-in default, so a reference fetched before an install still leads to the
 * earlier host. The default copies nothing: symbol and rate questions go to g_memoryMap and
 * enumeration questions to g_logMap.paramlists, so its answers follow whatever those globals hold
 * at that moment.
 */
#include "model/logmap/log_map_host.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"

namespace {

// Variables and symbols come from g_memoryMap. No item adapters yet: no owners, and the log
// map's paramlists are the only enumerations; frequencies are the working image's log rates.
class eDefaultLogMapHost : public eLogMapHost {
public:
    uint16_t findVariableSymbol(const wxString& scope, const wxString& variable) override
    {
        const eMemoryMapVarEntry* v = g_memoryMap.getVar(scope, variable);
        return v ? v->symbol : 0xFFFF;
    }
    wxString getSymbolName(uint16_t symbol) override { return g_memoryMap.getSymbolName(symbol); }
    bool knowsVariables() override { return g_memoryMap.variables.getCount() > 0; }
    int projectEnumerationCount() override
    {
        const eMemoryMapVarEntry* v = g_memoryMap.getVar("functions", "enumerations0");
        return v ? v->arrayCount : 0;
    }
    uint16_t getChannelFrequency(uint16_t channel) override { return g_memoryMap.getChannelFrequency(channel); }
    uint16_t getGroupFrequency(uint16_t slot) override { return g_memoryMap.getGroupFrequency(slot); }
    int ownerDecimalPlaces(eChannelOwner, uint8_t) override { return -1; }
    bool ownerQuantityUnit(eChannelOwner, uint8_t, uint8_t&, uint8_t&) override { return false; }
    bool isBitfieldAt(int e) override
    {
        const eParamList* list = paramList(e);
        return list && list->bitSet;
    }
    int getItemCountAt(int e) override
    {
        const eParamList* list = paramList(e);
        return list ? list->values.getCount() : 0;
    }
    wxString getItemTextAt(int item, int e) override
    {
        const eParamList* list = paramList(e);
        // Checked against texts, not values, because the arrays can differ in length; an item
        // counted by getItemCountAt but lacking a text gives an empty string.
        if (!list || item < 0 || item >= list->texts.getCount())
            return wxString();
        return list->texts[item];
    }
    wxString getEnumerationNameAt(int e) override
    {
        const eParamList* list = paramList(e);
        return list ? list->name : wxString();
    }
    int getEnumerationItemValue(int item, int e) override
    {
        const eParamList* list = paramList(e);
        if (!list || item < 0 || item >= list->values.getCount())
            return -1;
        return list->values[item];
    }

private:
    // Range check shared by the enumeration queries: an index outside paramlists gives nullptr,
    // which they turn into false, 0, an empty string or -1. The pointer leads into paramlists
    // itself, so use it before that array changes.
    static const eParamList* paramList(int e)
    {
        if (e < 0 || e >= g_logMap.paramlists.getCount())
            return nullptr;
        return &g_logMap.paramlists[e];
    }
};

eDefaultLogMapHost defaultHost;
eLogMapHost* installed = nullptr;

} // namespace

eLogMapHost& theLogMapHost() { return installed ? *installed : defaultHost; }

void installLogMapHost(eLogMapHost* host) { installed = host; }
