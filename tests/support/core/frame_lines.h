#pragma once
// Frames as the Python peers read them: one a line, "ID DATA" in hexadecimal.
#include "support/simulated_bus.h"

#include <cstdio>
#include <string>
#include <vector>

inline std::string frameLines(const std::vector<eSimFrame>& frames)
{
    std::string lines;
    for (const eSimFrame& f : frames) {
        char id[8];
        std::snprintf(id, sizeof id, "%03X ", unsigned(f.id));
        lines += id;
        for (int i = 0; i < f.length; ++i) {
            char b[3];
            std::snprintf(b, sizeof b, "%02x", f.data[i]);
            lines += b;
        }
        lines += "\n";
    }
    return lines;
}
