// Any bytes as a unit mapping file: the guarded loader refuses what is too deep or too long,
// the rules read from the rest are sorted and convert without crashing.
#include "model/candatabase/unit_map.h"
#include "foundation/number_functions.h"
#include "support/silent_prompt.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    static const std::string path = "/tmp/candatabase_unit_map_fuzz_" + std::to_string(getpid()) + ".unitmap";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    eUnitMap map;
    const bool loaded = map.load(wxString::FromUTF8(path));
    if (!loaded && !map.rules.empty())
        std::abort();
    for (size_t i = 1; i < map.rules.size(); ++i)
        if (compareNatural(map.rules[i - 1].from, map.rules[i].from) > 0)
            std::abort();
    for (const eUnitMapRule& rule : map.rules) {
        eUnitMapResult result;
        map.convert(result, rule.from);
    }
    if (map.notConverted.size() > map.rules.size())
        std::abort();
    std::remove(path.c_str());
    return 0;
}
