#pragma once
// Every path that ends the program early goes through exitProcess: it closes the trace
// file (so that nothing traced is lost) and ends the process with the given status.
// Tests replace the final step.
#include <functional>

[[noreturn]] void exitProcess(int code);

// The handler receives the code; it must not return (tests throw eProcessExit).
// An empty function restores the default (std::_Exit).
void setProcessExitHandler(std::function<void(int)> handler);

struct eProcessExit {
    int code;
};
