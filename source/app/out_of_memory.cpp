/*
 * Formats the time into a stack buffer, left empty when localtime_r fails, then traces and throws
 * std::bad_alloc.
 */
#include "app/out_of_memory.h"

#include "foundation/trace.h"

#include <ctime>
#include <new>

void onOutOfMemory()
{
    char when[101] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(when, 100, "%Y-%m-%d %H:%M:%S", &local);
    tracePrintf("Failed to allocate memory! (%s)\n", when);
    throw std::bad_alloc();
}
