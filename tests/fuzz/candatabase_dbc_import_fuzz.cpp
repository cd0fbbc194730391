// Any bytes as a DBC file to import: every record gets a channel name of at most 30
// characters, no two records the same one, and the filter and warnings hold for each.
#include "model/candatabase/dbc_import.h"
#include "model/projectitems/adapter_manager.h"
#include "support/silent_prompt.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    eDbcImport import;
    import.dbc.read(reinterpret_cast<const char*>(data), size);
    import.makeRecords();
    std::set<std::wstring> names;
    const std::vector<wxString> words{"a", "e"};
    for (const eDbcImportRecord& r : import.records) {
        if (r.channelName.empty() || r.channelName.length() > maxChannelNameLength)
            std::abort();
        if (!names.insert(r.channelName.ToStdWstring()).second)
            std::abort();
        if (eDbcImport::matchesFilter(r, {}) != true)
            std::abort();
        (void)eDbcImport::matchesFilter(r, words);
        if (r.channelName != r.signalName && !eDbcImport::hasWarning(r))
            std::abort();
    }
    wxString first;
    (void)import.countWideSignals(first);
    return 0;
}
