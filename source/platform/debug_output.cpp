#include "platform/debug_output.h"
#include "platform/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <unistd.h>

bool debugOutputEnabled()
{
    static const bool enabled = [] {
        const char* v = std::getenv("KESTREL_TRACE_STDERR");
        return v && std::strcmp(v, "1") == 0;
    }();
    return enabled;
}

void debugOutput(const char* text)
{
    if (!text || !debugOutputEnabled())
        return;
    size_t n = std::strlen(text);
    // One write() so that lines of different threads do not interleave.
    while (n > 0) {
        ssize_t w = ::write(2, text, n);
        if (w <= 0)
            return;
        text += w;
        n -= size_t(w);
    }
}

void debugOutputWide(const wchar_t* text)
{
    if (!text || !debugOutputEnabled())
        return;
    // UTF-8 by hand: the C locale cannot convert non-ASCII wide text.
    std::string out;
    for (; *text; ++text)
        appendUtf8(out, uint32_t(*text));
    debugOutput(out.c_str());
}
