#pragma once
// A log map of unscaled channels named "ch<i>", put straight into the program's log map for
// tests that fill the sample store by hand.
#include "model/logmap/log_map.h"

inline void fillPlainLogMap(int count)
{
    g_logMap.entries.clear();
    for (int i = 0; i < count; ++i) {
        eLogMapEntry e;
        e.name = wxString::Format("ch%d", i);
        e.multiplier = 1;
        e.divider = 1;
        g_logMap.entries.add(e);
    }
}
