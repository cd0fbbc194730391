#pragma once
// The library's own log file: one line per call, with local time and the milliseconds since
// the previous line. Without an open file nothing is written and nothing fails.
#include <cstdio>
#include <mutex>
#include <string>

class KoralinkLog {
public:
    ~KoralinkLog();

    // Closes a file that is open, then opens path for appending; false when it cannot be opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file != nullptr; }

    // The reference point of the elapsed column.
    void startClock();

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::mutex mutex;
    FILE* file = nullptr;
    bool clockStarted = false;
    long long lastNs = 0;
};

// UTF-8 of a wide (UTF-32 on this system) text.
std::string narrowFromWide(const wchar_t* text);
