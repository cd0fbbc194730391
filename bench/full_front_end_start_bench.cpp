// From exec of KestrelDeskFull to its frame shown and connected ("... Device name: ..." in the
// title), on tools/sim_bench --full (the bench's full-front-end device behind the simulated
// Koralink adapter) through the real libKORALINK.so. Beside the total stand the waits the
// program is given: the start-up splash's 1,000 ms, the 10 ms pause before the enumeration and
// the enumeration's last 50 ms read. The difference is what the program adds. Goal: at most
// 0.5 s.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string binFolder()
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string path = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    return path.substr(0, path.rfind('/'));
}

pid_t spawnWith(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int stdoutFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid, int signal)
{
    if (pid > 0) {
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
    }
}

// sim_bench --full alone, serving its adapter; link is empty when it did not start.
struct eFullBench {
    pid_t pid = -1;
    std::string link;
    eFullBench()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = spawnWith({binFolder() + "/sim_bench", "--full"}, {}, out[1]);
        close(out[1]);
        std::string line;
        for (char c; line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1;)
            line += c;
        close(out[0]);
        if (line.rfind("link=", 0) == 0)
            link = line.substr(5, line.size() - 6);
    }
    ~eFullBench() { stop(pid, SIGINT); }
};

// A top-level window whose title begins with the text.
bool windowTitled(Display* display, const char* prefix)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            found = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
            XFree(name);
        }
    }
    XFree(children);
    return found;
}

void BM_ExecToFrameConnected(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const double givenWaits = 1.000 + 0.010 + 0.050;
    double total = 0;
    for (auto _ : state) {
        eFullBench bench;
        if (bench.link.empty()) {
            state.SkipWithError("sim_bench did not start");
            break;
        }
        const std::string home = std::filesystem::temp_directory_path() / ("bench-full-" + std::to_string(getpid()));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/documents");
        const auto start = std::chrono::steady_clock::now();
        const pid_t program = spawnWith({binFolder() + "/KestrelDeskFull"},
                                        {"KORALINK_PORT=" + bench.link, "HOME=" + home, "XDG_CONFIG_HOME=" + home,
                                         "KESTREL_DOCUMENTS_DIR=" + home + "/documents", "GDK_BACKEND=x11"},
                                        -1);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            shown = windowTitled(display, "Zentravol Kestrel Desk. Device name: ");
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stop(program, SIGKILL);
        std::filesystem::remove_all(home);
        if (!shown) {
            state.SkipWithError("the frame did not come up connected");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    XCloseDisplay(display);
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["total_s"] = mean;
    state.counters["given_waits_s"] = givenWaits;
    state.counters["difference_s"] = mean - givenWaits;
    state.counters["difference_per_goal_0.5s"] = (mean - givenWaits) / 0.5;
}

} // namespace

BENCHMARK(BM_ExecToFrameConnected)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
