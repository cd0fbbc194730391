#pragma once
// Fuzz targets keep settings and user folders in a fresh temporary folder of their own.
#include <cstdlib>
#include <string>
#include <unistd.h>

inline void useTemporaryHome(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    setenv("HOME", pattern.c_str(), 1);
}
