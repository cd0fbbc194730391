#include "foundation/thread_name.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

std::string ownComm()
{
    const long tid = syscall(SYS_gettid);
    std::string comm = eTestEnv::readFile("/proc/self/task/" + std::to_string(tid) + "/comm");
    while (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    return comm;
}

} // namespace

TEST(ThreadName, ShowsInProcTaskComm)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"commThread", "commThread"},
        {"packetSender", "packetSender"},
        {"KORALINK_SerialWorker", "KORALINK_Serial"},  // Linux keeps 15 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        std::thread worker([&] {
            setThreadName(c.name);
            seen = ownComm();
        });
        worker.join();
        EXPECT_EQ(seen, c.shown);
    }
}

TEST(ThreadName, NamesOnlyTheCallingThread)
{
    const std::string before = ownComm();
    std::thread worker([] { setThreadName("emulator"); });
    worker.join();
    EXPECT_EQ(ownComm(), before);
}
