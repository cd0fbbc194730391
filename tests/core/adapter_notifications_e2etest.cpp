// Adapter arrival through an injected udev-like source reopening the real Koralink connector
// (libKORALINK.so and the simulated adapter) from the posted event, and the adapter release
// between two running copies of the program over the per-user instance socket.
#include "core/adapter_notifications.h"
#include "core/communication.h"

#include "platform/instance_socket.h"
#include "support/injected_hotplug_source.h"
#include "support/koralink_adapter_peer.h"
#include "support/simulated_bus.h"
#include "support/test_env.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks that adapter changes noticed on another thread reach the connectors through the GUI
// thread's event queue, and that a second running copy can make this one give up its adapter. The
// tests stand in for the GUI loop: waitForPostedEvent() sees that something was queued without
// running it, runPostedEvents() runs it, and state is checked in between. For the second copy the
// binary starts itself again with a role in an environment variable, which SecondCopy.Acts reads;
// both copies find the sockets through the same XDG_RUNTIME_DIR.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Waits until something has been posted to the GUI thread's queue.
bool waitForPostedEvent(int ms = 3000)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        if (wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->HasPendingEvents())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void runPostedEvents()
{
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
}

const char* childRole() { return std::getenv("KESTREL_INSTANCE_CHILD"); }

// Runs this test binary again as a second copy of the program, with one role; the GUI
// thread of this copy goes on handling posted work until the child ends.
int runSecondCopy(const std::string& role, std::string& output)
{
    const std::string outFile = eTestEnv::freshFolder("second-copy-" + role) + "/out.txt";
    std::string self(4096, '\0');
    // readlink() adds no terminating zero, so the string is cut to the returned length. On failure
    // it becomes empty, the spawn fails and -1 is returned.
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    self.resize(n > 0 ? size_t(n) : 0);
    std::vector<std::string> args = {self, "--gtest_filter=SecondCopy.*"};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Set before the spawn, since environ is what the child receives, and removed afterwards so
    // that this process does not take itself for the second copy.
    setenv("KESTREL_INSTANCE_CHILD", role.c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Comes after the open: descriptor 2 becomes a copy of 1, so error output lands in the same
    // file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("KESTREL_INSTANCE_CHILD");
    if (spawned != 0)
        return -1;
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(30);
    // Waiting without blocking is needed, as the child's request takes effect here through posted
    // events. A child still alive after 30 s is killed and then reaped by the blocking waitpid();
    // having no exit code, it gives -1.
    while (waitpid(child, &status, WNOHANG) == 0) {
        runPostedEvents();
        if (Clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    output = eTestEnv::readFile(outFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AdapterNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (childRole())
            GTEST_SKIP() << "this process is the second copy";
        runtime = eTestEnv::freshFolder("runtime");
        // A private runtime folder keeps the sockets of other running copies out of the test; the
        // spawned child inherits the setting.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        notifications.stop();
        runPostedEvents();
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("KORALINK_PORT");
    }

    std::string runtime;
    eAdapterNotifications notifications;
};

} // namespace

TEST_F(AdapterNotifications, AdapterArrivalReopensTheKoralinkAdapterThroughThePostedEvent)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";
    eKoralinkAdapterPeer peer(options);
    ASSERT_TRUE(peer.running());
    setenv("KORALINK_PORT", peer.link().c_str(), 1);

    eCommunication comm;
    comm.connectAdapter();
    ASSERT_TRUE(comm.isAdapterOpen());
    ASSERT_EQ(comm.activeConnector(), &comm.koralinkConnector());
    KoralinkConnector& koralink = comm.koralinkConnector();

    auto source = std::make_unique<eInjectedHotplugSource>();
    // Taken before the source is moved into notifications; from then on it is the test's way to
    // feed events in.
    auto injector = source->injector();
    // The constant 0 means no time spent suspended, so no resume interferes here.
    notifications.start(comm, nullptr, std::move(source), [] { return int64_t(0); });

    // Another USB device: no reaction.
    injector->inject("add", "046d", "c52b");
    injector->inject("remove", "0483", "5740");
    ASSERT_TRUE(waitForPostedEvent());
    EXPECT_TRUE(koralink.isOpen()) << "nothing happens on the hot-plug thread itself";
    runPostedEvents();
    EXPECT_FALSE(koralink.isOpen());

    // Plugged in again: a fresh port behind the same name.
    ASSERT_EQ(peer.command("reopen").rfind("ok", 0), 0u);
    // Forgets the commands counted so far, so that the version requests counted below can come
    // from the reopening alone.
    peer.command("clear");
    injector->inject("add", "0483", "5740");
    ASSERT_TRUE(waitForPostedEvent());
    EXPECT_FALSE(koralink.isOpen());
    EXPECT_EQ(peer.count("c03"), 0);
    runPostedEvents();
    EXPECT_TRUE(koralink.isOpen());
    EXPECT_GE(peer.count("c03"), 1) << "the adapter was asked for its version again";
    EXPECT_TRUE(comm.isAdapterOpen());
    EXPECT_FALSE(comm.isAdapterLost());

    // Pulled again: closed again.
    comm.closeKoralinkAdapter();
    EXPECT_FALSE(koralink.isOpen());
}

TEST_F(AdapterNotifications, ResumeClosesAndReopensTheAdapter)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";
    eKoralinkAdapterPeer peer(options);
    ASSERT_TRUE(peer.running());
    setenv("KORALINK_PORT", peer.link().c_str(), 1);
    eCommunication comm;
    comm.connectAdapter();
    ASSERT_EQ(comm.activeConnector(), &comm.koralinkConnector());

    std::atomic<int64_t> suspended{0};
    notifications.start(comm, nullptr, std::make_unique<eInjectedHotplugSource>(), [&] { return suspended.load(); });
    // Lets the watcher read 0 first; the jump below shows only against an earlier reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.command("clear");
    // 60 s in nanoseconds. The ll suffix matters: 60 * 1000000000 does not fit in a 32-bit int.
    suspended = 60ll * 1000000000;
    ASSERT_TRUE(waitForPostedEvent(3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    runPostedEvents();
    // The adapter was open before too, so isOpen() alone does not prove a reopening; a version
    // request since the clear does.
    EXPECT_TRUE(comm.koralinkConnector().isOpen());
    EXPECT_GE(peer.count("c03"), 1) << "closed on suspend, opened again on resume";
}

TEST_F(AdapterNotifications, TheSecondCopysReleaseRequestClosesTheConnectorsAndSetsTheAdapterLostFlag)
{
    eVirtualClock clock;
    eSimulatedBus bus{clock};
    eSimulatedBusAdapter adapter{bus, "PCAN-USB"};
    std::vector<std::string> calls;
    adapter.callLog = &calls;
    eCommunication comm;
    comm.addConnectorInFront(&adapter);
    comm.connectAdapter();
    ASSERT_TRUE(comm.isAdapterOpen());
    ASSERT_TRUE(adapter.isOpen());
    notifications.start(comm, nullptr, nullptr);
    ASSERT_TRUE(notifications.isListening());

    std::string output;
    // Garbage goes first, while the lost flag is still false; after a real request the flag could
    // not show that garbage was ignored.
    EXPECT_EQ(runSecondCopy("garbage", output), 0) << output;
    // An exit code of 0 would also come from a child that skipped its test; this line of output
    // shows that one ran and passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_FALSE(comm.isAdapterLost()) << "garbage is ignored";
    EXPECT_TRUE(adapter.isOpen());

    calls.clear();
    EXPECT_EQ(runSecondCopy("request", output), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_TRUE(comm.isAdapterLost());
    EXPECT_FALSE(adapter.isOpen());
    EXPECT_EQ(calls, std::vector<std::string>{"close PCAN-USB"});
    comm.clearConnectorsInFront();
}

TEST_F(AdapterNotifications, WithOnlyThisCopyRunningNothingIsSentAndStaleSocketsGo)
{
    eCommunication comm;
    notifications.start(comm, nullptr, nullptr);
    ASSERT_TRUE(notifications.isListening());
    // A copy that ended without removing its socket.
    const std::string stale = eInstanceSocket::folder() + "/999999.sock";
    {
        // bind() creates the socket file and close() leaves it behind, as with a copy that died.
        // Nobody listens on it, so connecting to it fails.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    ASSERT_EQ(access(stale.c_str(), F_OK), 0);
    // The result counts the copies reached: neither the stale socket nor this copy's own is among
    // them. The attempt also removes the stale file, as the next check shows.
    EXPECT_EQ(eInstanceSocket::sendToOthers(eAdapterNotifications::releaseRequestText), 0);
    EXPECT_NE(access(stale.c_str(), F_OK), 0);
    runPostedEvents();
    EXPECT_FALSE(comm.isAdapterLost());
    // The folder is the user's alone.
    struct stat st {};
    ASSERT_EQ(stat(eInstanceSocket::folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(eInstanceSocket::folder(), runtime + "/kestreldesk");
}

TEST_F(AdapterNotifications, AnotherUserCannotReachTheSocket)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    eCommunication comm;
    notifications.start(comm, nullptr, nullptr);
    // The address is filled in before the fork, because snprintf() is not among the calls allowed
    // in the child.
    const std::string path = eInstanceSocket::socketPath(getpid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // The child reports through its exit code: 2 if the ids could not be changed, 1 if the
    // connection was made, 0 if connect() failed. It gives up the group first, as a process that
    // is no longer root may not change it. _exit() keeps the test program's exit handlers from
    // running twice.
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe after fork in a process with threads.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const char request[] = "com.zentravol:detachCanbusAdapter";
            [[maybe_unused]] ssize_t n = write(fd, request, sizeof request);
            _exit(1);
        }
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i) {
        runPostedEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user connected to the socket";
    runPostedEvents();
    EXPECT_FALSE(comm.isAdapterLost());
}

// The second copy's side; runs only in the child process.
TEST(SecondCopy, Acts)
{
    const char* role = childRole();
    if (!role)
        GTEST_SKIP() << "runs as the second copy only";
    if (std::string(role) == "request") {
        EXPECT_EQ(eInstanceSocket::sendToOthers(eAdapterNotifications::releaseRequestText), 1);
        return;
    }
    // Garbage: each is answered "1" and ignored.
    const std::string exact = eAdapterNotifications::releaseRequestText;
    // Accepted is the exact text plus one zero byte and nothing after it; each entry misses that
    // in its own way, down to an empty message. Nine entries waiting at most 3 s each for the
    // answer make 27 s, below the parent's limit of 30 s.
    const std::vector<std::string> garbage = {
        exact,                                   // no terminating zero
        exact + std::string(1, '\0') + exact + std::string(1, '\0'),  // twice
        exact + " " + std::string(1, '\0'),      // one character more
        exact.substr(0, exact.size() - 1) + std::string(1, '\0'),
        "COM.ZENTRAVOL:DETACHCANBUSADAPTER" + std::string(1, '\0'),
        std::string(1, '\0'),
        std::string(600, 'x'),
        exact + std::string(1, '\0') + "more",
        "",
    };
    std::string target;
    // The parent that spawned this process owns the socket, which is named after its process id.
    target = eInstanceSocket::folder() + "/" + std::to_string(getppid()) + ".sock";
    for (size_t i = 0; i < garbage.size(); ++i) {
        SCOPED_TRACE(i);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", target.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (!garbage[i].empty()) {
            ASSERT_EQ(send(fd, garbage[i].data(), garbage[i].size(), MSG_NOSIGNAL), ssize_t(garbage[i].size()));
        }
        // Closes the sending side only: the receiver sees the end of a message that has no
        // terminating zero, and the answer can still come back.
        shutdown(fd, SHUT_WR);
        char answer = 0;
        timeval tv{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        EXPECT_EQ(recv(fd, &answer, 1, 0), 1);
        EXPECT_EQ(answer, '1');
        close(fd);
    }
}
