// Firmware version texts of any content: the attribute of a firmware's parts, single versions
// and version lists under each digit rule. Values stay within what their parts allow.
#include "core/firmware_version_syntax.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    static bool once = [] {
        installPrompt(&prompt);
        setTraceMuted(true);
        return true;
    }();
    (void)once;
    if (size < 1 || size > 4096)
        return 0;
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data + 1), size - 1);
    eFirmwareVersionAttribute attribute(text);
    (void)attribute.format();

    eVersionSyntax syntax;
    const char* rules[] = {"42", "401", "500"};
    syntax.setDigitsFromNumber(rules[data[0] % 3]);
    const bool threePart = data[0] & 4;
    const ePackedVersion one = syntax.parseVersion(text, threePart, data[0] & 8);
    // Parts of at most three digits: a.b below 1,000,000, a.b.c below 10^9.
    if (one.valid && one.value >= (threePart ? 1000000000u : 1000000u))
        std::abort();
    const eVersionRangeList list = syntax.parseVersionList(text, threePart, data[0] & 8);
    for (const eVersionRange& r : list.ranges)
        if (r.kind == 2 && r.lowest > r.highest)
            std::abort();
    (void)list.contains(one);
    return 0;
}
