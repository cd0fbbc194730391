#pragma once
// What the tests of the channel dialogs share: a small log map of "ecu." channels and a screen
// of another DPI.
#include "model/logmap/log_map_test_support.h"
#include "foundation/dialog_sizing.h"
#include "support/ui/screen_dpi.h"

#include <string>

// Channels 0-2 ("zero", "one", "two": 2 is the no-operand code), then ecu.idle (3), ecu.rpm (4),
// ecu.map (5) and the symbols given.
inline bool loadEcuChannels(const std::string& moreSymbols = "")
{
    return loadDefinition(definitionWith(R"(<group name="g">
        <symbol name="zero" type="u8"/><symbol name="one" type="u8"/><symbol name="two" type="u8"/>
        <symbol name="ecu.idle" type="u8"/><symbol name="ecu.rpm" type="u8"/><symbol name="ecu.map" type="u8"/>)" +
                                         moreSymbols + "</group>"));
}

