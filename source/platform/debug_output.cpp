#include "platform/debug_output.h"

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
    for (; *text; ++text) {
        uint32_t c = uint32_t(*text);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    debugOutput(out.c_str());
}
