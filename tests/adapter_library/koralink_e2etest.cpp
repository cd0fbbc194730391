// The built libKORALINK.so, loaded with dlopen as the program loads it, against the simulated
// adapter on a pseudo-terminal.
#include "koralink.h"

#include "support/koralink_adapter_peer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime provides this function. It replaces malloc with its own allocator,
// so glibc's statistics would not show the library's allocations; allocatedBytes uses this count
// instead.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The functions are looked up at run time, so they are null until load() has bound them. The
// library is not unloaded again, and whatever state it holds carries over from one test to the
// next in the same process.
struct eKoralinkApi {
    void* handle = nullptr;
    int (*createLogFile)(const wchar_t*) = nullptr;
    int (*initialize)(int, int) = nullptr;
    int (*uninitialize)() = nullptr;
    int (*getVersion)(uint8_t*, uint8_t*, uint8_t*) = nullptr;
    int (*setSpeed)(int) = nullptr;
    int (*setParameter)(unsigned, int) = nullptr;
    int (*getParameter)(int, int*) = nullptr;
    int (*flush)() = nullptr;
    int (*read)(KoralinkCanMessage*, uint32_t*, uint8_t*) = nullptr;
    int (*write)(const KoralinkCanMessage*) = nullptr;
    int (*waitWriteFinish)(int) = nullptr;
    int (*startBootloader)() = nullptr;
    int (*updateSoftware)(const wchar_t*, KoralinkProgressFunction, int) = nullptr;

    // The pointer type is deduced from the member passed in, so the cast takes the signature
    // declared above. dlsym cannot check it: a member whose signature differs from the exported
    // function would still bind.
    template <typename F>
    bool bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(handle, name));
        return f != nullptr;
    }

    bool load()
    {
        // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here
        // and not in the middle of a test. RTLD_LOCAL keeps the library's symbols out of later
        // lookups by other modules.
        handle = dlopen((eTestEnv::binDir() + "/libKORALINK.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        // The chain stops at the first name that is missing, which leaves the later members null.
        return bind(createLogFile, "KORALINK_createLogFile") && bind(initialize, "KORALINK_initialize") &&
               bind(uninitialize, "KORALINK_uninitialize") && bind(getVersion, "KORALINK_getVersion") &&
               bind(setSpeed, "KORALINK_setSpeed") && bind(setParameter, "KORALINK_setParameter") &&
               bind(getParameter, "KORALINK_getParameter") && bind(flush, "KORALINK_flush") &&
               bind(read, "KORALINK_read") && bind(write, "KORALINK_write") &&
               bind(waitWriteFinish, "KORALINK_waitWriteFinish") && bind(startBootloader, "KORALINK_startBootloader") &&
               bind(updateSoftware, "KORALINK_updateSoftware");
    }
};

// Both statics are set on the first call, so the library is loaded once per process however many
// tests use it. A failed load is not tried again, and it is reported at each call.
eKoralinkApi& api()
{
    static eKoralinkApi instance;
    static bool loaded = instance.load();
    if (!loaded)
        ADD_FAILURE() << "cannot load libKORALINK.so: " << dlerror();
    return instance;
}

// Each char is widened by itself, which is right for ASCII text. Characters beyond ASCII have to
// be added as wide literals, as the log file test does.
std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// dlc takes the size of the data, but at most eight bytes are copied. To get a frame whose dlc
// does not match its data, change dlc afterwards, as ReadAndWriteStatuses does.
KoralinkCanMessage canFrame(uint32_t id, std::vector<uint8_t> data, bool extended = false)
{
    KoralinkCanMessage m{};
    m.id = id;
    m.extended = extended ? 1 : 0;
    m.dlc = uint8_t(data.size());
    for (size_t i = 0; i < data.size() && i < 8; ++i)
        m.data[i] = data[i];
    return m;
}

// Frames of 21 wire bytes each: nothing in them needs stuffing.
KoralinkCanMessage numberedFrame(int n)
{
    // Identifiers run from 0x100 to 0x5FF and then repeat: frame 1280 has 0x100 again, like frame
    // 0. Frame 1142 has 0x576.
    return canFrame(0x100 + uint32_t(n % 0x500), {uint8_t(n >> 8 & 0x3F), uint8_t(n & 0x3F), 1, 2, 3, 4, 5, 6});
}

template <typename Pred>
bool waitFor(Pred pred, int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts. With a time-out of 0 this is the one check made.
    return pred();
}

long elapsedMs(Clock::time_point since)
{
    // The cast cuts off fractions: 9.9 ms counts as 9. The steady clock is not moved by changes to
    // the system time.
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

std::vector<std::string> logLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(eTestEnv::readFile(path));
    std::string line;
    // getline takes away the line feed but leaves the carriage return, which logTexts expects at
    // the end of each line.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The text of each log line, without its time columns; "" for the empty lines.
std::vector<std::string> logTexts(const std::string& path)
{
    // The pattern requires the date and time, a second column in seconds with three decimals, and
    // the closing carriage return; the text between them is the captured group. It is static so
    // that it is compiled once.
    static const std::regex prefix(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[ *\d+\.\d{3}\] (.*)\r$)");
    std::vector<std::string> out;
    for (const auto& line : logLines(path)) {
        std::smatch m;
        // A line that does not fit is not dropped: it gets a marker that tests can search for and
        // that keeps it from equalling a wanted text.
        if (std::regex_match(line, m, prefix))
            out.push_back(m[1]);
        else if (line == "\r")
            out.push_back("");
        else
            out.push_back("<malformed> " + line);
    }
    return out;
}

// Other lines may stand between the wanted ones, but the order must hold: a, x, b contains a, b
// but not b, a. Lines are compared whole. A line repeated in the wanted list must appear that many
// times, and an empty list is found in any log.
bool containsInOrder(const std::vector<std::string>& texts, const std::vector<std::string>& wanted)
{
    size_t at = 0;
    for (const auto& t : texts)
        if (at < wanted.size() && t == wanted[at])
            ++at;
    return at == wanted.size();
}

bool contains(const std::vector<std::string>& texts, const std::string& wanted)
{
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// The library's worker thread, found by its name.
std::string workerTask()
{
    // Linux lists a process's threads here, one folder each, with the thread's name in comm.
    // Thread names are limited to 15 characters, which this one just fills. The result is empty if
    // no thread has the name, and the last match if several do.
    DIR* dir = opendir("/proc/self/task");
    std::string found;
    while (dirent* e = dir ? readdir(dir) : nullptr) {
        if (e->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + e->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "KORALINK_Serial")
            found = task;
    }
    if (dir)
        closedir(dir);
    return found;
}

long contextSwitches(const std::string& task)
{
    std::ifstream in(task + "/status");
    std::string line;
    long total = 0;
    // rfind with position 0 tests how the line begins. Without that anchor, "voluntary" would also
    // be found inside "nonvoluntary". The two counters are added, so the total grows whether the
    // thread went to sleep or was pushed off the processor.
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stol(line.substr(line.find(':') + 1));
    return total;
}

long cpuTicks(const std::string& task)
{
    std::ifstream in(task + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the thread name in parentheses and may itself hold blanks or
    // parentheses, so splitting starts behind the last one. Skipping ") " leads to field 3, which
    // is why the count below starts at 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        // Fields 14 and 15 are the user and system time, in clock ticks and not in milliseconds.
        if (i == 14)
            utime = std::stol(f);
        if (i == 15) {
            stime = std::stol(f);
            break;
        }
    }
    return utime + stime;
}

// Queues count numbered frames, from first on.
::testing::AssertionResult writeNumberedFrames(int first, int count)
{
    // writeNumberedFrames(1000, 143) queues frames 1000 to 1142. The first refused write ends the
    // loop, and the frames before it stay queued. Success means that the library accepted the
    // frames, not that they have been sent.
    for (int i = first; i < first + count; ++i) {
        const KoralinkCanMessage m = numberedFrame(i);
        const int status = api().write(&m);
        if (status != KORALINK_STAT_OK)
            return ::testing::AssertionFailure() << "write of frame " << i << " gave " << status;
    }
    return ::testing::AssertionSuccess();
}

size_t allocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The tests share one loaded library, so each must start and end uninitialised. The usual order in
// a test is startPeer, which names the port, then startLog if the log matters, then initialize.
// Tests run in one process one after another and pass settings to the library through environment
// variables.
class KoralinkE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, api().handle);
        // A test that broke off early may have left the library initialised; this closes its port
        // and its log before the new test sets up its own.
        api().uninitialize();
        eTestEnv::useEmptySysfs();
        // A folder named after the test keeps its log lines apart from those of other tests.
        logPath = eTestEnv::freshFolder(std::string("log-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "/koralink.log";
    }

    void TearDown() override
    {
        // The library closes its port while the far end still exists; only then does the simulator
        // go. The variable is removed last, so that a later test does not try to open a link that
        // is gone.
        api().uninitialize();
        peer.reset();
        unsetenv("KORALINK_PORT");
    }

    eKoralinkAdapterPeer& startPeer(const eKoralinkAdapterPeer::Options& options = {})
    {
        // The port variable can be set only once the simulator exists, since the link's name comes
        // from it. Call this before initialize. A second call replaces the earlier simulator, and
        // references to that one are then no longer valid.
        peer = std::make_unique<eKoralinkAdapterPeer>(options);
        EXPECT_TRUE(peer->running());
        setenv("KORALINK_PORT", peer->link().c_str(), 1);
        return *peer;
    }

    void startLog() { ASSERT_EQ(0, api().createLogFile(wide(logPath).c_str())); }

    // Waits until the adapter has put count frames on the bus.
    bool framesOnBus(long count, int timeoutMs = 10000)
    {
        return waitFor([&] { return peer->count("frames") >= count; }, timeoutMs);
    }

    std::unique_ptr<eKoralinkAdapterPeer> peer;
    std::string logPath;
};

} // namespace

TEST_F(KoralinkE2E, ExportsExactlyTheThirteenFunctions)
{
    std::string output;
    ASSERT_EQ(0, eTestEnv::run("nm -D --defined-only " + eTestEnv::binDir() + "/libKORALINK.so", &output));
    std::istringstream in(output);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string address, type, name;
        // Type T marks a global function in the code section. Symbols of other types are left out,
        // so the comparison covers ordinary exported functions.
        if (words >> address >> type >> name && type == "T")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "KORALINK_createLogFile", "KORALINK_flush",         "KORALINK_getParameter",    "KORALINK_getVersion",
        "KORALINK_initialize",    "KORALINK_read",          "KORALINK_setParameter",    "KORALINK_setSpeed",
        "KORALINK_startBootloader", "KORALINK_uninitialize", "KORALINK_updateSoftware", "KORALINK_waitWriteFinish",
        "KORALINK_write"};
    EXPECT_EQ(expected, names);
    // The dynamic section names the shared libraries that must be loaded along with this one;
    // neither of these two texts may appear there.
    ASSERT_EQ(0, eTestEnv::run("readelf -d " + eTestEnv::binDir() + "/libKORALINK.so", &output));
    EXPECT_EQ(std::string::npos, output.find("kestrel")) << output;
    EXPECT_EQ(std::string::npos, output.find("libwx")) << output;
    // The library's own class keeps out of the program's binding class of the same name.
    ASSERT_EQ(0, eTestEnv::run("nm -C " + eTestEnv::binDir() + "/libKORALINK.so", &output));
    // This check comes first because without symbol names the next one would pass without testing
    // anything. The leading blank matters in both: "koralink::KoralinkLibrary::" has a colon
    // before the class name, so it does not match " KoralinkLibrary::".
    EXPECT_NE(std::string::npos, output.find(" koralink::KoralinkLibrary::initialize(")) << "symbols not found";
    EXPECT_EQ(std::string::npos, output.find(" KoralinkLibrary::")) << "a class at global scope";
}

TEST_F(KoralinkE2E, WrongApiVersionChangesNothingAndLogsNothing)
{
    startPeer();
    startLog();
    const std::string before = eTestEnv::readFile(logPath);
    EXPECT_EQ(KORALINK_STAT_WRONG_API_VER, api().initialize(KORALINK_SPEED_1M, 1509));
    EXPECT_EQ(before, eTestEnv::readFile(logPath));
    // Not one message reached the adapter, so the version is checked before the version query goes
    // out.
    EXPECT_EQ(0, peer->count("msgs"));
    const auto texts = logTexts(logPath);
    // These four lines come from createLogFile. The whole log is compared, so any line added by
    // the refused call would show.
    EXPECT_EQ((std::vector<std::string>{"*************************", "*** APPLICATION START ***",
                                        "*************************", ""}),
              texts);
}

TEST_F(KoralinkE2E, SuccessfulInitialisationOnTheWireAndInTheLog)
{
    auto& sim = startPeer();
    startLog();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_500K, KORALINK_API_VERSION));
    const auto stats = sim.stats();
    EXPECT_EQ(10, stats.at("speed"));
    EXPECT_EQ(1, stats.at("p224"));
    EXPECT_EQ(1, stats.at("p2"));
    EXPECT_EQ(0, stats.at("p1"));
    const auto messages = sim.messages();
    std::vector<int> commands;
    for (const auto& m : messages)
        commands.push_back(m.command);
    // One version query, three parameters, then the speed. The order counts: the adapter is fully
    // set up before it is given a bus speed.
    EXPECT_EQ((std::vector<int>{0x03, 0x11, 0x11, 0x11, 0x10}), commands);
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(5u, messages.size());
    // A parameter message holds the number in one byte and the value in four, high byte first:
    // 0xE0 is parameter 224, set to 1.
    EXPECT_EQ((std::vector<uint8_t>{0xE0, 0, 0, 0, 1}), messages[1].payload);
    EXPECT_EQ((std::vector<uint8_t>{0x02, 0, 0, 0, 1}), messages[2].payload);
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0, 0, 0, 0}), messages[3].payload);
    EXPECT_EQ((std::vector<uint8_t>{10}), messages[4].payload);

    // The buffers start with values that differ from the expected ones, so an output that was not
    // written is noticed.
    uint8_t mode = 0, bl[3] = {9, 9, 9}, fw[3] = {9, 9, 9};
    EXPECT_EQ(KORALINK_STAT_OK, api().getVersion(&mode, bl, fw));
    EXPECT_EQ('F', mode);
    // The length is given because the version holds zero bytes, which would end a string
    // comparison early. The three bytes are major, minor and patch: 0.4.0 for the bootloader and
    // 15.0.0 for the firmware.
    EXPECT_EQ(0, std::memcmp(bl, "\x00\x04\x00", 3));
    EXPECT_EQ(0, std::memcmp(fw, "\x0F\x00\x00", 3));
    // Null pointers are allowed for outputs the caller does not want.
    EXPECT_EQ(KORALINK_STAT_OK, api().getVersion(nullptr, nullptr, nullptr));

    const auto texts = logTexts(logPath);
    for (const auto& t : texts)
        EXPECT_EQ(std::string::npos, t.find("<malformed>")) << t;
    EXPECT_TRUE(containsInOrder(texts, {"*** Initialize ***", "CAN Speed: 500kbps", "Silent mode: 0",
                                        "Operating system: Linux", "Device port name: " + sim.link(),
                                        "*** Init: OK ***", ""}));
}

TEST_F(KoralinkE2E, InitialisationFailures)
{
    struct eCase {
        const char* name;
        std::string setup; // a simulator command, or "" ; "nodevice", "missing" handled here
        int speed;
        int status;
        std::vector<std::string> logTail;
    };
    const std::string sysfsEmpty = eTestEnv::freshFolder("sysfs-empty");
    // Three kinds of failure are covered: the call's own argument, a port that cannot be found or
    // opened, and an adapter that opens but does not answer properly. Command 0 is the
    // acknowledgement, so dropping it leaves set-speed without its answer, while the version query
    // before it still succeeds.
    std::vector<eCase> cases = {
        {"bad speed code", "", 3, KORALINK_STAT_WRONG_CS,
         {"Init error: KORALINK_STAT_WRONG_CS", "*** Init: FAIL ***", "", "*** Uninit ***", ""}},
        {"no adapter", "nodevice", 14, KORALINK_STAT_DEV_NOT_FOUND,
         {"Init error: KORALINK_STAT_DEV_NOT_FOUND", "*** Init: FAIL ***", "", "*** Uninit ***", ""}},
        {"port does not exist", "missing", 14, KORALINK_STAT_CREATE_FILE_ERR,
         {"Init error: KORALINK_STAT_CREATE_FILE_ERR [(2) No such file or directory]", "*** Init: FAIL ***"}},
        {"held by another program (flock and exclusive)", "hold mode=both", 14, KORALINK_STAT_CREATE_FILE_ERR,
         {"*** Init: FAIL ***"}},
        // flock alone also stops root, whom the exclusive flag does not stop.
        {"held by another program (flock only)", "hold mode=flock", 14, KORALINK_STAT_CREATE_FILE_ERR,
         {"Init error: KORALINK_STAT_CREATE_FILE_ERR [(11) Resource temporarily unavailable]", "*** Init: FAIL ***"}},
        {"no version reply", "fault cmd=3 action=drop count=-1", 14, KORALINK_STAT_GET_VER_ERR,
         {"Init error: KORALINK_STAT_GET_VER_ERR", "*** Init: FAIL ***"}},
        {"corrupted version reply", "fault cmd=3 action=corrupt count=-1", 14, KORALINK_STAT_GET_VER_ERR,
         {"Init error: KORALINK_STAT_GET_VER_ERR", "*** Init: FAIL ***"}},
        {"set-speed not acknowledged", "fault cmd=0 action=drop count=-1", 14, KORALINK_STAT_ERROR,
         {"Init error: KORALINK_STAT_ERROR", "*** Init: FAIL ***"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own simulator, so a fault or a hold set for one case does not reach
        // the next.
        auto& sim = startPeer();
        startLog();
        // The simulator runs here too, but nothing points to it: with no port named, the library
        // has to search the sysfs tree, and that one is empty.
        if (c.setup == "nodevice") {
            unsetenv("KORALINK_PORT");
            setenv("KORALINK_SYSFS_ROOT", sysfsEmpty.c_str(), 1);
        } else if (c.setup == "missing") {
            setenv("KORALINK_PORT", (sim.link() + "-gone").c_str(), 1);
        } else if (!c.setup.empty()) {
            ASSERT_EQ("ok", sim.command(c.setup));
        }
        EXPECT_EQ(c.status, api().initialize(c.speed, KORALINK_API_VERSION));
        // Undoes the tree chosen by the "no adapter" case before the next case starts.
        eTestEnv::useEmptySysfs();
        const auto texts = logTexts(logPath);
        EXPECT_TRUE(containsInOrder(texts, c.logTail)) << eTestEnv::readFile(logPath);
        // Failed initialisation leaves nothing behind: not initialised, the port free again.
        EXPECT_EQ(KORALINK_STAT_NOT_INITIALIZED, api().flush());
        // The first unhold ends a hold that belongs to the case itself. The simulator can then
        // take the lock only if the library has given up its own, and the second unhold releases
        // it again.
        sim.command("unhold");
        EXPECT_EQ("ok", sim.command("hold mode=flock"));
        sim.command("unhold");
        // The log is closed as well: later calls add nothing.
        const std::string logged = eTestEnv::readFile(logPath);
        // In a running session setSpeed writes a block of lines, so an unchanged file shows that
        // the log is closed.
        api().setSpeed(14);
        EXPECT_EQ(logged, eTestEnv::readFile(logPath));
        if (c.status == KORALINK_STAT_WRONG_CS) {
            // Discovery, open, version query and parameters ran before the speed was refused.
            EXPECT_EQ(1, sim.count("c03"));
            EXPECT_EQ(3, sim.count("c11"));
            EXPECT_EQ(0, sim.count("c10"));
        }
        api().uninitialize();
        peer.reset();
    }
}

// The exclusive flag alone stops everyone but root: as root, the open runs in a child that
// has become another user (65534) and opens the terminal device itself.
TEST_F(KoralinkE2E, HeldExclusivelyByAnotherProgram)
{
    auto& sim = startPeer();
    startLog();
    ASSERT_EQ("ok", sim.command("hold mode=excl"));
    int status = -1;
    if (geteuid() != 0) {
        status = api().initialize(14, KORALINK_API_VERSION);
    } else {
        // The link is resolved to the device itself, so that the other user needs no access to the
        // folder the link is in.
        const std::string device = std::filesystem::canonical(sim.link()).string();
        // With the permissions opened for everybody, a refusal comes from the exclusive flag and
        // not from the file's mode.
        ASSERT_EQ(0, chmod(device.c_str(), 0666));
        setenv("KORALINK_PORT", device.c_str(), 1);
        // The change of user happens in a child because it cannot be undone: the parent has to
        // stay root for the tests that follow.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Groups go first and the user last. Once the process is no longer root, it may not
            // change its groups any more.
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(250);
            // The status travels as the exit code, of which eight bits reach the parent. _exit
            // skips the exit handlers and static destructors, so the child does not clean up
            // things that belong to the parent's test run.
            _exit(api().initialize(14, KORALINK_API_VERSION));
        }
        int wstatus = 0;
        ASSERT_EQ(child, waitpid(child, &wstatus, 0));
        ASSERT_TRUE(WIFEXITED(wstatus));
        status = WEXITSTATUS(wstatus);
        setenv("KORALINK_PORT", sim.link().c_str(), 1);
    }
    EXPECT_EQ(KORALINK_STAT_CREATE_FILE_ERR, status) << "250: could not become another user";
    EXPECT_TRUE(containsInOrder(logTexts(logPath), {"Init error: KORALINK_STAT_CREATE_FILE_ERR [(16) Device or resource busy]",
                                                    "*** Init: FAIL ***"}))
        << eTestEnv::readFile(logPath);
    sim.command("unhold");
}

TEST_F(KoralinkE2E, AdapterWithoutWorkingDriverGives23)
{
    // A sysfs tree with the adapter on USB but no tty for it.
    const std::filesystem::path root = eTestEnv::freshFolder("sysfs-nodriver");
    const auto usb = root / "devices" / "pci0000:00" / "usb1" / "1-1";
    std::filesystem::create_directories(usb);
    std::filesystem::create_directories(root / "bus" / "usb" / "devices");
    // The tty folder exists but is empty: the USB device is there to be found, yet no port belongs
    // to it.
    std::filesystem::create_directories(root / "class" / "tty");
    eTestEnv::writeFile((usb / "product").string(), "ZENTRAVOL Koralink\n");
    eTestEnv::writeFile((usb / "idVendor").string(), "0483\n");
    eTestEnv::writeFile((usb / "idProduct").string(), "5740\n");
    // The link is relative, as in a real sysfs. It is resolved from bus/usb/devices, so three
    // steps up lead to the root of the tree.
    std::filesystem::create_directory_symlink("../../../devices/pci0000:00/usb1/1-1", root / "bus" / "usb" / "devices" / "1-1");
    setenv("KORALINK_SYSFS_ROOT", root.c_str(), 1);
    startLog();
    EXPECT_EQ(KORALINK_STAT_DRIVER_ERR, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    const auto texts = logTexts(logPath);
    EXPECT_TRUE(containsInOrder(texts, {"Device port name: driver error", "*** Init: FAIL ***"}));
    // This failure is reported on the port name line instead of on an "Init error" line.
    for (const auto& t : texts)
        EXPECT_EQ(std::string::npos, t.find("Init error")) << t;
    eTestEnv::useEmptySysfs();
}

TEST_F(KoralinkE2E, StatusesBeforeInitialisation)
{
    // The variables start with values other than zero, so the checks after the table show that the
    // failed calls cleared them.
    KoralinkCanMessage m = canFrame(0x123, {1, 2});
    uint32_t ts = 7;
    uint8_t err = 7;
    int value = 7;
    struct eCase {
        const char* name;
        int status;
        int expected;
    };
    // The calls are made while this table is being built, in the order written, which C++
    // guarantees for a braced list. The loop below just compares the stored statuses. New rows
    // that depend on the library's state therefore have to stand in the right place.
    const eCase cases[] = {
        {"read", api().read(&m, &ts, &err), KORALINK_STAT_NOT_INITIALIZED},
        {"write", api().write(&m), KORALINK_STAT_NOT_INITIALIZED},
        {"flush", api().flush(), KORALINK_STAT_NOT_INITIALIZED},
        {"getVersion", api().getVersion(nullptr, nullptr, nullptr), KORALINK_STAT_NOT_INITIALIZED},
        {"getParameter", api().getParameter(1, &value), KORALINK_STAT_NOT_INITIALIZED},
        {"waitWriteFinish", api().waitWriteFinish(10), KORALINK_STAT_NOT_INITIALIZED},
        {"setSpeed", api().setSpeed(KORALINK_SPEED_1M), KORALINK_STAT_NOT_INITIALIZED},
        {"setParameter (kept as 0)", api().setParameter(KORALINK_PARAM_SILENT, 1), KORALINK_STAT_OK},
        {"startBootloader", api().startBootloader(), KORALINK_STAT_NOT_INITIALIZED},
        {"updateSoftware", api().updateSoftware(L"/nonexistent", nullptr, 0), KORALINK_STAT_NOT_INITIALIZED},
        {"uninitialize", api().uninitialize(), KORALINK_STAT_OK},
        {"uninitialize again", api().uninitialize(), KORALINK_STAT_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.status);
    }
    // read clears its outputs and getParameter its value even when they fail, so a caller does not
    // go on with old contents.
    EXPECT_EQ(0u, ts);
    EXPECT_EQ(0, err);
    EXPECT_EQ(0, value);
    EXPECT_EQ(0u, m.id);

    // The silent flag set before initialisation was not remembered: the next start sends 0.
    auto& sim = startPeer();
    startLog();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    EXPECT_EQ(0, sim.count("p1"));
    EXPECT_TRUE(contains(logTexts(logPath), "Silent mode: 0"));
}

TEST_F(KoralinkE2E, ReadAndWriteStatuses)
{
    auto& sim = startPeer();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));

    // The frame is a good one made bad in a single field, so the length of 9 is the reason for the
    // refusal. No transmit message reaches the adapter, and waitWriteFinish finds nothing to wait
    // for.
    KoralinkCanMessage tooLong = canFrame(0x10, {1, 2, 3, 4, 5, 6, 7, 8});
    tooLong.dlc = 9;
    EXPECT_EQ(KORALINK_STAT_PARAM_OUT_OF_RANGE, api().write(&tooLong));
    EXPECT_EQ(KORALINK_STAT_OK, api().waitWriteFinish(500));
    EXPECT_EQ(0, sim.count("c02"));

    KoralinkCanMessage m;
    uint32_t ts;
    uint8_t err;
    // With the memory filled beforehand, the zeros found afterwards must come from read. The whole
    // structure is compared, its pad byte included.
    std::memset(&m, 0xAA, sizeof(m));
    ts = 0xAAAAAAAA;
    err = 0xAA;
    EXPECT_EQ(KORALINK_STAT_RX_EMPTY, api().read(&m, &ts, &err));
    const KoralinkCanMessage zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &m, sizeof(m)));
    EXPECT_EQ(0u, ts);
    EXPECT_EQ(0, err);
    EXPECT_EQ(KORALINK_STAT_RX_EMPTY, api().read(nullptr, nullptr, nullptr));

    struct eCase {
        const char* name;
        std::string inject;
        int status;
        uint32_t id;
        uint8_t extended, remote, dlc;
        std::vector<uint8_t> data;
        uint32_t timeStamp;
        uint8_t errorByte;
    };
    // The first case shows that an error byte does not suppress the frame: status, identifier,
    // data and time stamp all arrive in the same call. In the last case the data consists of
    // delimiter and escape values, so it also covers removing the stuffing on the receive side.
    const std::vector<eCase> cases = {
        {"error byte 0x0C: frame delivered with 33", "inject id=0x321 data=0a0b ts=0x01020304 err=0x0C",
         KORALINK_STAT_XFER_ERR, 0x321, 0, 0, 2, {0x0A, 0x0B}, 0x01020304, 0x0C},
        {"extended frame with time stamp", "inject id=0x18FF1234 ext=1 data=0102030405060708 ts=99",
         KORALINK_STAT_OK, 0x18FF1234, 1, 0, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 99, 0},
        {"remote frame", "inject id=0x7E rtr=1 ts=5", KORALINK_STAT_OK, 0x7E, 0, 1, 0, {}, 5, 0},
        {"sub 0, length 12: clipped to 8, no time stamp", "inject id=0x7D sub=0 dlc=12 data=7e7d7e7d01020304",
         KORALINK_STAT_OK, 0x7D, 0, 0, 8, {0x7E, 0x7D, 0x7E, 0x7D, 1, 2, 3, 4}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ("ok", sim.command(c.inject));
        int status = KORALINK_STAT_RX_EMPTY;
        // The lambda keeps the last status, because a second read would already look for the next
        // frame. Any status but "empty" ends the wait, so the case with the error byte gets
        // through as well.
        ASSERT_TRUE(waitFor([&] { return (status = api().read(&m, &ts, &err)) != KORALINK_STAT_RX_EMPTY; }, 2000));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.id, m.id);
        EXPECT_EQ(c.extended, m.extended);
        EXPECT_EQ(c.remote, m.remote);
        EXPECT_EQ(c.dlc, m.dlc);
        EXPECT_EQ(c.data, std::vector<uint8_t>(m.data, m.data + m.dlc));
        for (int i = m.dlc; i < 8; ++i)
            EXPECT_EQ(0, m.data[i]);
        EXPECT_EQ(0, m.pad);
        EXPECT_EQ(c.timeStamp, ts);
        EXPECT_EQ(c.errorByte, err);
    }

    // Garbage, a fragment and a corrupted frame on the line: only the good frame arrives.
    ASSERT_EQ("ok", sim.command("raw hex=55aa7e01027e"));
    ASSERT_EQ("ok", sim.command("fault cmd=1 action=corrupt count=1"));
    ASSERT_EQ("ok", sim.command("inject id=0x111 data=01"));
    ASSERT_EQ("ok", sim.command("inject id=0x222 data=02"));
    ASSERT_TRUE(waitFor([&] { return api().read(&m, nullptr, nullptr) != KORALINK_STAT_RX_EMPTY; }, 2000));
    EXPECT_EQ(0x222u, m.id);
    // Gives a frame that arrives late time to appear before the queue is declared empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(KORALINK_STAT_RX_EMPTY, api().read(&m, nullptr, nullptr));

    EXPECT_EQ(KORALINK_STAT_OK, api().uninitialize());
    EXPECT_EQ(KORALINK_STAT_OK, api().uninitialize());
}

TEST_F(KoralinkE2E, FramesThroughTheAdapterAndTheScriptedPeer)
{
    auto& sim = startPeer();
    // The simulated bus answers a frame with identifier 0x32 by one with 0x34 and the data e2 02.
    ASSERT_EQ("ok", sim.command("peer respond match=0x32 id=0x34 data=e202"));
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_500K, KORALINK_API_VERSION));
    // The last two data bytes are the delimiter and the escape, and the next frame's identifier
    // ends in 0x7E, so both messages need stuffing.
    const KoralinkCanMessage request = canFrame(0x32, {0xE2, 1, 0x7E, 0x7D});
    const KoralinkCanMessage ext = canFrame(0x1ABCDE7E, {}, true);
    ASSERT_EQ(KORALINK_STAT_OK, api().write(&request));
    ASSERT_EQ(KORALINK_STAT_OK, api().write(&ext));
    // Waiting first makes it sound to look at the bus: the list below is read once and not polled.
    EXPECT_EQ(KORALINK_STAT_OK, api().waitWriteFinish(1000));
    const auto frames = sim.frames();
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(0x32u, frames[0].id);
    EXPECT_EQ((std::vector<uint8_t>{0xE2, 1, 0x7E, 0x7D}), frames[0].data);
    EXPECT_EQ(0x1ABCDE7Eu, frames[1].id);
    EXPECT_TRUE(frames[1].extended);

    KoralinkCanMessage reply;
    uint32_t ts = 0;
    ASSERT_TRUE(waitFor([&] { return api().read(&reply, &ts, nullptr) == KORALINK_STAT_OK; }, 2000));
    EXPECT_EQ(0x34u, reply.id);
    EXPECT_EQ(2, reply.dlc);
    EXPECT_EQ(0xE2, reply.data[0]);
    EXPECT_NE(0u, ts); // the adapter stamps frames once errors and time stamps are on

    int value = 5;
    EXPECT_EQ(KORALINK_STAT_OK, api().getParameter(KORALINK_PARAM_ERRORS_AND_TIMESTAMPS, &value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(KORALINK_STAT_OK, api().setParameter(KORALINK_PARAM_SILENT, 1));
    EXPECT_EQ(1, sim.count("p1"));
    EXPECT_EQ(KORALINK_STAT_OK, api().getParameter(KORALINK_PARAM_SILENT, &value));
    EXPECT_EQ(1, value);
    // The silent flag is kept across a restart and sent again.
    api().uninitialize();
    // Clears the record of the first session, so that the messages looked at below belong to the
    // restart alone.
    ASSERT_EQ("ok", sim.command("clear"));
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_500K, KORALINK_API_VERSION));
    const auto messages = sim.messages();
    ASSERT_GE(messages.size(), 4u);
    // Entry 3 is the third parameter message, behind the version query and two other parameters.
    // Its value is now 1, where a first start sends 0.
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0, 0, 0, 1}), messages[3].payload);
    // The library would carry the flag into later tests of this process, and those expect silent
    // mode to be off.
    api().setParameter(KORALINK_PARAM_SILENT, 0);
}

TEST_F(KoralinkE2E, SpeedAndParameterLogLines)
{
    auto& sim = startPeer();
    startLog();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    EXPECT_EQ(KORALINK_STAT_WRONG_CS, api().setSpeed(5));
    EXPECT_EQ(KORALINK_STAT_NOT_SUPP_FW_VER, api().setParameter(224, 1));
    EXPECT_EQ(KORALINK_STAT_OK, api().setSpeed(KORALINK_SPEED_125K));
    // One lost acknowledgement makes the next speed change fail. After that the library no longer
    // claims to know the speed, so the log says "None" until the following change succeeds.
    ASSERT_EQ("ok", sim.command("fault cmd=0 action=drop count=1"));
    EXPECT_EQ(KORALINK_STAT_ERROR, api().setSpeed(KORALINK_SPEED_250K));
    EXPECT_EQ(KORALINK_STAT_OK, api().setSpeed(KORALINK_SPEED_500K));
    EXPECT_EQ(10, sim.count("speed"));
    const auto texts = logTexts(logPath);
    // The refused code 5 leaves the current speed at 1Mbps, which is why the next block still
    // starts from it. A change that succeeds writes two flushes before its result.
    EXPECT_TRUE(containsInOrder(texts, {
        "*** Set Speed ***", "Current Speed: 1Mbps", "New Speed: Not Recognized", "*** Set Speed: FAIL ***", "",
        "*** Set Parameter ***", "Param name: DeviceBuffNewStrategy", "Param value: 1",
        "*** Set Speed ***", "Current Speed: 1Mbps", "New Speed: 125kbps", "*** Flush ***", "*** Flush ***",
        "*** Set Speed: OK ***", "",
        "*** Set Speed ***", "Current Speed: 125kbps", "New Speed: 250kbps", "*** Set Speed: FAIL ***", "",
        "*** Set Speed ***", "Current Speed: None", "New Speed: 500kbps", "*** Set Speed: OK ***"}))
        << eTestEnv::readFile(logPath);
    // The refused parameter wrote only its three opening lines.
    const auto at = std::find(texts.begin(), texts.end(), "Param name: DeviceBuffNewStrategy");
    // The search result is used as a position next, so it has to be a real one.
    ASSERT_NE(texts.end(), at);
    // at is the name line, at + 1 the value line, and at + 2 already the next call's first line:
    // no result and no empty line in between.
    EXPECT_EQ("*** Set Speed ***", *(at + 2));
}

TEST_F(KoralinkE2E, OldFirmwareGates)
{
    eKoralinkAdapterPeer::Options old;
    old.firmware = "0.6.0";
    auto& sim = startPeer(old);
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    // No parameters at all on this firmware.
    EXPECT_EQ(0, sim.count("c11"));
    int value = 3;
    EXPECT_EQ(KORALINK_STAT_NOT_SUPP_FW_VER, api().getParameter(1, &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(KORALINK_STAT_NOT_SUPP_FW_VER, api().waitWriteFinish(10));
    EXPECT_EQ(KORALINK_STAT_NOT_SUPP_FW_VER, api().setParameter(1, 1));
    // Set-speed goes out without waiting for an acknowledgement.
    ASSERT_EQ("ok", sim.command("fault cmd=0 action=drop count=-1"));
    const auto start = Clock::now();
    EXPECT_EQ(KORALINK_STAT_OK, api().setSpeed(KORALINK_SPEED_250K));
    const long took = elapsedMs(start);
    constexpr long pauseMs = 10;     // the pause that stands in for the acknowledgement
    constexpr long marginMs = 140;   // far below the acknowledgement wait it replaces
    // Both bounds are needed: the lower one shows that the pause was made, the upper one that no
    // acknowledgement was awaited.
    EXPECT_GE(took, pauseMs);
    EXPECT_LT(took, pauseMs + marginMs);
    // The call returned without hearing from the adapter, so the arrival of the new speed, code 7,
    // has to be polled for.
    EXPECT_TRUE(waitFor([&] { return sim.count("speed") == 7; }, 1000));
}

// The three texts are what the simulator reports about itself, and generation is the pacing the
// library should choose from them.
struct eGenerationCase {
    const char* name;
    const char* mode;
    const char* bootloader;
    const char* firmware;
    int generation;
};

// Takes the simulator and log handling from KoralinkE2E, and adds one run per table entry, read
// with GetParam().
class KoralinkGenerations : public KoralinkE2E, public ::testing::WithParamInterface<eGenerationCase> {};

// The pacing is told apart on the wire: the oldest never asks for the buffer status; the
// middle one asks alone, 10 ms after its frames; the newest asks right behind its frames.
TEST_P(KoralinkGenerations, ChosenFromTheReportedVersions)
{
    const auto& c = GetParam();
    eKoralinkAdapterPeer::Options options;
    options.mode = c.mode;
    options.bootloader = c.bootloader;
    options.firmware = c.firmware;
    // Far more than the test sends, so the adapter's buffer does not hold the stream back: what
    // limits it is the library's own credit.
    options.capacity = 100000;
    auto& sim = startPeer(options);
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    // The flush gives back the full credit of 2000, less its own 8 bytes.
    ASSERT_EQ(KORALINK_STAT_OK, api().flush());
    // The flush must have arrived before the counters are cleared, or it would be counted with the
    // frames below.
    ASSERT_TRUE(waitFor([&] { return sim.count("c05") == 1; }, 1000));
    ASSERT_EQ("ok", sim.command("clear"));
    // Without status replies the sender gets no new credit. It has to stop after its first chunk,
    // which makes the size of that chunk and the requests behind it visible.
    ASSERT_EQ("ok", sim.command("fault cmd=7 action=drop count=-1"));
    // More than the credit of 1992 bytes, so one chunk cannot carry them all.
    constexpr int frames = 120; // 2520 bytes on the wire
    for (int i = 0; i < frames; ++i) {
        const KoralinkCanMessage m = numberedFrame(i);
        ASSERT_EQ(KORALINK_STAT_OK, api().write(&m));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const long statusRequests = sim.count("c07");
    const long firstChunk = sim.count("max_window");
    // Milliseconds from the last frame to the first status request behind it.
    double requestDelay = -1;
    double lastFrameMs = -1;
    for (const auto& m : sim.messages()) {
        // Each frame moves the mark, so the delay is measured from the frame directly before the
        // request. A request with no frame before it is ignored.
        if (m.command == 0x02)
            lastFrameMs = m.ms;
        if (m.command == 0x07 && lastFrameMs >= 0) {
            requestDelay = m.ms - lastFrameMs;
            break;
        }
    }
    // With replies coming in again, the frames held back must still go out, in order and complete.
    ASSERT_EQ("ok", sim.command("fault clear"));
    ASSERT_TRUE(framesOnBus(frames, 5000));
    switch (c.generation) {
    case 1:
        EXPECT_EQ(0, statusRequests);
        break;
    case 2:
        // Alone, after a pause of 10 ms, and again while no answer comes.
        EXPECT_GE(statusRequests, 2);
        // A little under the 10 ms of the pause, to allow for how the two arrival times are taken.
        EXPECT_GE(requestDelay, 8.0);
        // Whole frames ending before index 1992 - 54 - 1.
        EXPECT_EQ(1933, firstChunk);
        break;
    default:
        // Right behind the frames, in the same write; asked again only after a long silence.
        EXPECT_GE(statusRequests, 1);
        EXPECT_LE(statusRequests, 6);
        EXPECT_GE(requestDelay, 0.0);
        // Less than half of the middle generation's pause, so the two cannot be confused.
        EXPECT_LT(requestDelay, 5.0);
        EXPECT_EQ(1933, firstChunk);
        break;
    }
    const auto onBus = sim.frames();
    ASSERT_EQ(size_t(frames), onBus.size());
    for (int i = 0; i < frames; ++i) {
        const KoralinkCanMessage m = numberedFrame(i);
        EXPECT_EQ(m.id, onBus[i].id) << i;
        EXPECT_EQ(std::vector<uint8_t>(m.data, m.data + 8), onBus[i].data) << i;
    }
}

// For mode F the firmware version decides: 0.4.0 gives generation 1, 0.5.0 up to 14.9.0 generation
// 2, and 15.0.0 generation 3. For mode B the bootloader version decides, whatever the firmware
// says: 0.2.9 with firmware 15.0.0 is still generation 1. The name of a case becomes part of the
// test's name, where googletest allows letters, digits and underscores, so the versions are
// written with underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, KoralinkGenerations,
    ::testing::Values(eGenerationCase{"F_0_4_0", "F", "0.0.0", "0.4.0", 1},
                      eGenerationCase{"F_0_5_0", "F", "0.0.0", "0.5.0", 2},
                      eGenerationCase{"F_14_9_0", "F", "0.4.0", "14.9.0", 2},
                      eGenerationCase{"F_15_0_0", "F", "0.4.0", "15.0.0", 3},
                      eGenerationCase{"B_0_2_9", "B", "0.2.9", "15.0.0", 1},
                      eGenerationCase{"B_0_3_1", "B", "0.3.1", "0.5.0", 2},
                      eGenerationCase{"B_0_4_0", "B", "0.4.0", "0.0.0", 3},
                      eGenerationCase{"B_1_0_0", "B", "1.0.0", "0.0.0", 3},
                      // Neither bootloader nor firmware: the newest pacing, whatever the versions.
                      eGenerationCase{"other_mode", "X", "0.0.0", "0.4.0", 3}),
    [](const ::testing::TestParamInfo<eGenerationCase>& info) { return std::string(info.param.name); });

// Capacity is the size of the adapter's transmit buffer in bytes, and drainUs sets how slowly the
// simulator empties it. A larger value keeps the buffer full for longer.
struct eCreditCase {
    const char* name;
    const char* firmware;
    int capacity;
    int drainUs;
    const char* fault; // "" or a simulator fault command
};

class KoralinkCredit : public KoralinkE2E, public ::testing::WithParamInterface<eCreditCase> {};

// The simulator counts every transmit frame that arrives beyond the last reported free space
// minus 54 bytes, and every frame its buffer could not take.
TEST_P(KoralinkCredit, NeverExceedsTheReportedSpace)
{
    const auto& c = GetParam();
    eKoralinkAdapterPeer::Options options;
    options.firmware = c.firmware;
    options.capacity = c.capacity;
    options.drainUs = c.drainUs;
    auto& sim = startPeer(options);
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    // Clears what initialisation left in the counters. The fault is set after it, so it meets the
    // status replies of the stream itself.
    ASSERT_EQ("ok", sim.command("clear"));
    if (*c.fault) {
        ASSERT_EQ("ok", sim.command(c.fault));
    }
    // About 31,500 bytes, more than fifteen times the buffer of 2000, so the stream cannot finish
    // on its first credit and depends on the status replies.
    constexpr int frames = 1500;
    for (int i = 0; i < frames; ++i) {
        const KoralinkCanMessage m = numberedFrame(i);
        ASSERT_EQ(KORALINK_STAT_OK, api().write(&m));
    }
    // No flush needed: a lost status reply must not stall the stream.
    EXPECT_TRUE(framesOnBus(frames, 20000));
    // A debugging aid: with this variable set, the last 3000 characters of the simulator's message
    // record go to stderr.
    if (getenv("KORALINK_TEST_DUMP")) {
        const std::string m = sim.command("msgs");
        std::fprintf(stderr, "%s\n", m.substr(m.size() > 3000 ? m.size() - 3000 : 0).c_str());
    }
    EXPECT_EQ(KORALINK_STAT_OK, api().waitWriteFinish(2000));
    const auto stats = sim.stats();
    EXPECT_EQ(0, stats.at("violations")) << "largest window " << stats.at("max_window");
    EXPECT_EQ(0, stats.at("overflow"));
    // For a buffer of 2000 bytes, no more than 1946 may be under way on one report.
    EXPECT_LE(stats.at("max_window"), c.capacity - 54);
    const auto onBus = sim.frames();
    ASSERT_EQ(size_t(frames), onBus.size());
    // The count has been checked, so samples are enough to find lost, doubled or swapped frames:
    // one of these would shift the identifiers behind it.
    for (int i = 0; i < frames; i += 97)
        EXPECT_EQ(numberedFrame(i).id, onBus[i].id) << i;
}

// Firmware 15.0.0 stands for the newest pacing and 1.2.0 for the middle one. The oldest is not
// here because it has no flow control to test.
INSTANTIATE_TEST_SUITE_P(
    Pacing, KoralinkCredit,
    ::testing::Values(eCreditCase{"newest", "15.0.0", 2000, 100, ""},
                      eCreditCase{"newest_small_buffer", "15.0.0", 2000, 400, ""},
                      eCreditCase{"newest_lost_status_replies", "15.0.0", 2000, 100, "fault cmd=7 action=drop count=4"},
                      eCreditCase{"newest_corrupted_status_replies", "15.0.0", 2000, 100,
                                  "fault cmd=7 action=corrupt count=3"},
                      // Answers later than the resend: the late one must not count for the newer request.
                      eCreditCase{"newest_late_status_replies", "15.0.0", 2000, 400,
                                  "fault cmd=7 action=delay ms=160 count=6"},
                      eCreditCase{"middle", "1.2.0", 2000, 100, ""},
                      eCreditCase{"middle_lost_status_replies", "1.2.0", 2000, 100, "fault cmd=7 action=drop count=4"},
                      eCreditCase{"middle_late_status_replies", "1.2.0", 2000, 400,
                                  "fault cmd=7 action=delay ms=160 count=6"}),
    [](const ::testing::TestParamInfo<eCreditCase>& info) { return std::string(info.param.name); });

struct eFlushCase {
    const char* name;
    const char* firmware;
};

// Run once for each of the two pacings that ask for the buffer status.
class KoralinkStatusAcrossFlush : public KoralinkE2E, public ::testing::WithParamInterface<eFlushCase> {};

// A status request still unanswered when the queues are flushed: its answer, arriving after
// the next batch, reports the space of before and must not be taken for the newest batch.
TEST_P(KoralinkStatusAcrossFlush, TheAnswerOwedFromBeforeIsSkipped)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = GetParam().firmware;
    // A slow bus keeps the adapter's buffer occupied, so an old report of free space differs from
    // the true one and acting on it would show as a violation.
    options.drainUs = 3000;
    auto& sim = startPeer(options);
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    ASSERT_EQ("ok", sim.command("clear"));
    // Armed before the frames are written, because the request follows them at once. The reply is
    // kept back, not lost, and can be released later.
    ASSERT_EQ("ok", sim.command("fault cmd=7 action=withhold count=1"));
    // 3,000 bytes: more than the first credit, so the pump asks for the buffer status.
    ASSERT_TRUE(writeNumberedFrames(0, 143));
    ASSERT_TRUE(waitFor([&] { return sim.count("c07") >= 1; }, 2000));
    ASSERT_EQ(KORALINK_STAT_OK, api().flush());
    ASSERT_TRUE(waitFor([&] { return sim.count("c05") >= 1; }, 2000));
    // The next batch goes out on the credit after the flush; its own request is held back too.
    ASSERT_EQ("ok", sim.command("fault cmd=7 action=withhold count=1"));
    // Taken before the batch: the wait below must see a new request and not the one from before
    // the flush.
    const long requestsBefore = sim.count("c07");
    ASSERT_TRUE(writeNumberedFrames(1000, 143));
    ASSERT_TRUE(waitFor([&] { return sim.count("c07") > requestsBefore; }, 2000));
    // Now the answer from before the flush: the adapter's buffer had room then.
    ASSERT_EQ("ok", sim.command("release count=1"));
    // Time for the library to act on the old reply. If it took that reply for the newest batch, it
    // would send too much now, before the true answer is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ("ok", sim.command("release"));
    ASSERT_TRUE(framesOnBus(long(sim.count("frames")) + 1, 5000));
    EXPECT_EQ(KORALINK_STAT_OK, api().waitWriteFinish(5000));
    const auto stats = sim.stats();
    // Shows that the situation really arose: at least one outdated reply reached the library.
    // Without it the two checks below would prove little.
    EXPECT_GE(stats.at("stale_status"), 1);
    EXPECT_EQ(0, stats.at("violations")) << "largest window " << stats.at("max_window");
    EXPECT_EQ(0, stats.at("overflow"));
    // Nothing of the second batch is lost.
    const auto onBus = sim.frames();
    ASSERT_FALSE(onBus.empty());
    // The second batch runs from 1000 to 1142, so its last frame must also be the last on the bus.
    EXPECT_EQ(numberedFrame(1142).id, onBus.back().id);
}

INSTANTIATE_TEST_SUITE_P(Pacing, KoralinkStatusAcrossFlush,
                         ::testing::Values(eFlushCase{"newest", "15.0.0"}, eFlushCase{"middle", "1.2.0"}),
                         [](const ::testing::TestParamInfo<eFlushCase>& info) { return std::string(info.param.name); });

// The oldest firmware has no flow control: writes of at most 2000 bytes (cut anywhere, even
// inside a frame), each followed by a pause of 1 ms per 70 bytes.
TEST_F(KoralinkE2E, OldestGenerationWritesAtMost2000BytesThenPauses)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "0.4.0";
    // Larger than all the frames together, so the buffer cannot overflow although this generation
    // does not ask how full it is.
    options.capacity = 10000000;
    auto& sim = startPeer(options);
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    // While the adapter does not read, the port fills and a long queue builds up behind it.
    ASSERT_EQ("ok", sim.command("stall on"));
    constexpr int frames = 7000;
    for (int i = 0; i < 6000; ++i) {
        const KoralinkCanMessage m = numberedFrame(i);
        ASSERT_EQ(KORALINK_STAT_OK, api().write(&m));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 6000; i < frames; ++i) {
        const KoralinkCanMessage m = numberedFrame(i);
        ASSERT_EQ(KORALINK_STAT_OK, api().write(&m));
    }
    // Clears the record while the adapter is still stalled, so that the bursts are counted from
    // the moment it reads again.
    ASSERT_EQ("ok", sim.command("clear"));
    ASSERT_EQ("ok", sim.command("stall off"));
    ASSERT_TRUE(framesOnBus(frames, 20000));
    // A silence of 15 ms or more separates two bursts. The pause after a full write is about 28 ms
    // (2000 / 70), so neighbouring writes are told apart.
    const std::string answer = sim.command("bursts gap=15");
    std::vector<long> sizes, gaps;
    // The answer holds two comma-separated lists, and the address of the target vector tells which
    // of them to fetch. The values are rounded to whole numbers.
    for (auto* list : {&sizes, &gaps}) {
        std::istringstream in(eKoralinkAdapterPeer::field(answer, list == &sizes ? "sizes" : "gaps"));
        std::string item;
        while (std::getline(in, item, ','))
            list->push_back(std::lround(std::stod(item)));
    }
    // The first burst is what the port held; the last is the remainder.
    ASSERT_GE(sizes.size(), 5u) << answer;
    // The loop leaves out the first and the last burst; each one between them must be a full
    // write.
    for (size_t i = 1; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(2000, sizes[i]) << i;
    // gaps[i] follows sizes[i]; the first follows the port's backlog, not a write of ours.
    // A late read on a loaded machine shortens one gap and lengthens the one before it, so
    // each gap has a floor and the pauses together must add up to 1 ms per 70 bytes.
    ASSERT_GE(gaps.size(), 3u) << answer;
    long total = 0;
    for (size_t i = 1; i < gaps.size(); ++i) {
        // Half of the nominal 28 ms, so 14 ms for a single gap.
        EXPECT_GE(gaps[i], (2000 / 70) / 2) << answer;
        total += gaps[i];
    }
    // On average at least 25 ms per gap. With four gaps, three are counted and must add up to 75
    // ms or more.
    EXPECT_GE(total, long(gaps.size() - 1) * (2000 / 70 - 3)) << answer;
    EXPECT_EQ(0, sim.count("c07"));
    const auto onBus = sim.frames();
    ASSERT_EQ(size_t(frames), onBus.size());
    for (int i = 0; i < frames; i += 331)
        EXPECT_EQ(numberedFrame(i).id, onBus[i].id) << i;
}

TEST_F(KoralinkE2E, FlushDuringALongOldestGenerationWriteReturnsPromptly)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "0.4.0";
    options.capacity = 10000000;
    auto& sim = startPeer(options);
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    // The adapter stops reading: the port's buffers fill and the write stays outstanding.
    ASSERT_EQ("ok", sim.command("stall on"));
    // About 420,000 bytes, far more than the port's buffers take while nobody reads.
    ASSERT_TRUE(writeNumberedFrames(0, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    EXPECT_EQ(KORALINK_STAT_OK, api().flush());
    // No time-out applies: the flush cancels the write at once. The bound is margin alone
    // (ASan on a loaded machine), far below the seconds the stalled write would take.
    EXPECT_LT(elapsedMs(start), 600);
    ASSERT_EQ("ok", sim.command("stall off"));
    // What was queued is gone; the adapter still answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The cancelled write may have ended inside a frame, and the connection must still carry a
    // question and its answer after that.
    EXPECT_EQ(KORALINK_STAT_OK, api().getVersion(nullptr, nullptr, nullptr));
    const long sent = sim.count("c02");
    EXPECT_LT(sent, 20000);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The count of transmit messages no longer grows, so nothing from before the flush is still
    // being sent.
    EXPECT_EQ(sent, sim.count("c02"));
}

// An adapter that stopped reading: what is still queued is given up at close, and logged.
TEST_F(KoralinkE2E, OutputStillQueuedIsDiscardedAtClose)
{
    auto& sim = startPeer();
    startLog();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    ASSERT_EQ("ok", sim.command("stall on"));
    ASSERT_TRUE(writeNumberedFrames(0, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    EXPECT_EQ(KORALINK_STAT_OK, api().uninitialize());
    EXPECT_LT(elapsedMs(start), 1000);
    const auto texts = logTexts(logPath);
    long discarded = 0;
    // sscanf returns 1 when the line fits and the number was read. Other lines leave discarded at
    // 0, so a missing log line fails the check below.
    for (const auto& t : texts)
        if (std::sscanf(t.c_str(), "Output discarded at close: %ld bytes", &discarded) == 1)
            break;
    // 5,000 frames of 21 bytes; the pseudo-terminal holds a few kilobytes of them.
    EXPECT_GT(discarded, 50000);
    EXPECT_LE(discarded, 5000 * 21);
    EXPECT_TRUE(containsInOrder(texts, {"*** Init: OK ***", "*** Uninit ***"}));
}

TEST_F(KoralinkE2E, FarEndHangsUpMidSession)
{
    auto& sim = startPeer();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    for (int i = 0; i < 10; ++i) {
        const KoralinkCanMessage m = numberedFrame(i);
        ASSERT_EQ(KORALINK_STAT_OK, api().write(&m));
    }
    // The ten frames are through before the line is cut, which gives the count of 11 at the end of
    // the test a firm start.
    ASSERT_EQ(KORALINK_STAT_OK, api().waitWriteFinish(1000));
    ASSERT_EQ("ok", sim.command("hangup"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // The worker must still be running after the hang-up; its load is measured while it has no
    // port to serve.
    const std::string task = workerTask();
    ASSERT_FALSE(task.empty());
    const long switches = contextSwitches(task);
    const long ticks = cpuTicks(task);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // About one wake-up per 10 ms wait; a busy loop would show thousands.
    EXPECT_LE(contextSwitches(task) - switches, 250);
    // With the usual 100 ticks per second, 20 ticks are a fifth of the measured second.
    EXPECT_LE(cpuTicks(task) - ticks, 20);

    // Later calls fail cleanly: a write says so as the other calls do, and writes to the lost
    // port are not kept until uninitialise.
    const KoralinkCanMessage m = numberedFrame(1);
    const size_t heldBefore = allocatedBytes();
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(KORALINK_STAT_ERROR, api().write(&m));
    // Kept frames would need at least 2,100,000 bytes, so the limit of 500,000 leaves room for
    // other allocations and still shows a queue that grows.
    EXPECT_LT(allocatedBytes(), heldBefore + 500000) << "100,000 frames of 21 bytes";
    EXPECT_EQ(KORALINK_STAT_GET_VER_ERR, api().getVersion(nullptr, nullptr, nullptr));
    EXPECT_EQ(KORALINK_STAT_ERROR, api().waitWriteFinish(50));
    EXPECT_EQ(KORALINK_STAT_ERROR, api().setSpeed(KORALINK_SPEED_500K));
    // read reports an empty queue and not an error, so a program that just reads does not learn
    // from it that the port is lost.
    EXPECT_EQ(KORALINK_STAT_RX_EMPTY, api().read(nullptr, nullptr, nullptr));
    int value = 0;
    EXPECT_EQ(KORALINK_STAT_ERROR, api().getParameter(1, &value));
    EXPECT_EQ(KORALINK_STAT_OK, api().uninitialize());

    // The port comes back: a new initialisation works.
    EXPECT_EQ(0u, sim.command("reopen").rfind("ok", 0));
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    ASSERT_EQ(KORALINK_STAT_OK, api().write(&m));
    EXPECT_EQ(KORALINK_STAT_OK, api().waitWriteFinish(1000));
    // Ten frames from before the hang-up and one after it, since the simulator's count runs on.
    EXPECT_TRUE(framesOnBus(11, 2000));
}

TEST_F(KoralinkE2E, InitialiseWhileInitialisedKeepsOnePortAndOneWorker)
{
    auto& sim = startPeer();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    // No uninitialize in between: the second call has to give up the first port and worker by
    // itself. The other speed shows that its settings were really sent.
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_500K, KORALINK_API_VERSION));
    int workers = 0;
    DIR* dir = opendir("/proc/self/task");
    while (dirent* e = readdir(dir)) {
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        // The entries "." and ".." are not skipped here. They do not count, because neither leads
        // to a comm file with the worker's name.
        if (std::getline(comm, name) && name == "KORALINK_Serial")
            ++workers;
    }
    closedir(dir);
    EXPECT_EQ(1, workers);
    EXPECT_EQ(KORALINK_STAT_OK, api().getVersion(nullptr, nullptr, nullptr));
    // 10 is the code of the second call's 500 kbps.
    EXPECT_EQ(10, sim.count("speed"));
}

TEST_F(KoralinkE2E, LogFileOpensWidePathsAndReportsFailure)
{
    // A missing folder is not created, and a null path is refused; both give the same status.
    EXPECT_EQ(KORALINK_STAT_ERROR, api().createLogFile(L"/nonexistent-folder/koralink.log"));
    EXPECT_EQ(KORALINK_STAT_ERROR, api().createLogFile(nullptr));
    const std::string folder = eTestEnv::freshFolder("log-wide");
    EXPECT_EQ(KORALINK_STAT_OK, api().createLogFile((wide(folder) + L"/Ko\u0159alink \u00e9t\u00e9.log").c_str()));
    // The same name in UTF-8, byte by byte. The literal is split after \x99 because the following
    // "a" is a hex digit and would be read as part of the escape.
    const std::string utf8 = folder + "/Ko\xc5\x99" "alink \xc3\xa9t\xc3\xa9.log";
    ASSERT_TRUE(std::filesystem::exists(utf8));
    startPeer();
    ASSERT_EQ(KORALINK_STAT_OK, api().initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION));
    api().uninitialize();
    // Appending: a second start adds to the same file.
    EXPECT_EQ(KORALINK_STAT_OK, api().createLogFile((wide(folder) + L"/Ko\u0159alink \u00e9t\u00e9.log").c_str()));
    api().uninitialize();
    const auto texts = logTexts(utf8);
    EXPECT_EQ(2, std::count(texts.begin(), texts.end(), "*** APPLICATION START ***"));
    // The last "*** Uninit ***" belongs to the second start, so uninitialize writes its line even
    // when nothing was initialised.
    EXPECT_TRUE(containsInOrder(texts, {"*** Init: OK ***", "*** Uninit ***", "*** APPLICATION START ***", "*** Uninit ***"}));
}
