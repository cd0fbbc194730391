#include "koralink_log.h"

#include <cstdarg>
#include <ctime>
#include <string>

namespace {

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Line ends of a text log are CR LF, as everywhere in the program's text files.
void writeText(FILE* file, const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            std::fputc('\r', file);
        std::fputc(*p, file);
    }
}

} // namespace

KoralinkLog::~KoralinkLog()
{
    close();
}

bool KoralinkLog::open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    if (path.empty())
        return false;
    file = std::fopen(path.c_str(), "ab");
    return file != nullptr;
}

void KoralinkLog::close()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

void KoralinkLog::startClock()
{
    std::lock_guard<std::mutex> lock(mutex);
    clockStarted = true;
    lastNs = monotonicNs();
}

void KoralinkLog::printf(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!file)
        return;
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    tm local{};
    localtime_r(&wall.tv_sec, &local);
    double elapsedMs = 0.0;
    const long long now = monotonicNs();
    if (clockStarted) {
        elapsedMs = double(now - lastNs) / 1e6;
        lastNs = now;
    }
    char prefix[96];
    std::snprintf(prefix, sizeof(prefix), "[%i-%02i-%02i %02i:%02i:%02i.%03i] [%8.3f] ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  int(wall.tv_nsec / 1000000), elapsedMs);
    std::fputs(prefix, file);
    writeText(file, text);
    writeText(file, "\n");
    std::fflush(file);
}

std::string narrowFromWide(const wchar_t* text)
{
    std::string out;
    if (!text)
        return out;
    for (const wchar_t* p = text; *p; ++p) {
        uint32_t c = uint32_t(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
