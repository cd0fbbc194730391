#pragma once
// Collects what the calling thread traces while the object lives, through a trace file of
// its own in a fresh folder. One at a time.
#include "foundation/trace.h"
#include "support/test_env.h"

#include <string>

class eTraceCapture {
public:
    eTraceCapture() : path(eTestEnv::freshFolder("trace-capture") + "/trace.txt") { openTraceFile(path.c_str()); }
    ~eTraceCapture()
    {
        if (open)
            openTraceFile(nullptr);
    }
    eTraceCapture(const eTraceCapture&) = delete;
    eTraceCapture& operator=(const eTraceCapture&) = delete;

    // Ends the capture (at the first call) and gives what was traced.
    const std::string& text()
    {
        if (open) {
            openTraceFile(nullptr);
            open = false;
            captured = eTestEnv::readTextFile(path);
        }
        return captured;
    }

private:
    std::string path;
    std::string captured;
    bool open = true;
};
