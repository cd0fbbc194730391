#include "foundation/process_exit.h"

#include "foundation/trace.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex handlerMutex;
std::function<void(int)> exitHandler;
} // namespace

void setProcessExitHandler(std::function<void(int)> handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    exitHandler = std::move(handler);
}

void exitProcess(int code)
{
    openTraceFile(nullptr);
    std::function<void(int)> handler;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        handler = exitHandler;
    }
    if (handler)
        handler(code);
    std::fflush(nullptr);
    std::_Exit(code);
}
