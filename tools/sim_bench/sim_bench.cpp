// A bench without hardware: the simulated Koralink adapter on a pseudo-terminal, and on its
// CAN side two simulated compact devices of two types (sending their channel frames) and a
// seven-colour keypad at node 0x15, all at one bit rate. With a command after "--" it runs that command with
// KORALINK_PORT pointing at the adapter and returns its exit status; alone it prints the
// link and serves until interrupted. Every frame on the bus is logged on stderr.
//
//     sim_bench [--rate 1000|500|250|125] [--unless-adapter] [--full] [-- program [arguments...]]
//
// --full puts the full front end's device alone on the bus instead ("Bench device", firmware
// 84.5), for KestrelDeskFull (make run-full).
//
// --unless-adapter asks the adapter library's port discovery first: when a Koralink adapter
// is plugged in, the program runs on it directly, without the bench (make run).
#include "support/compact/sim_bench_devices.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
#include "support/core/sim_full_device.h"
#include "support/koralink_can_bridge.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include "koralink_log.h"
#include "port_discovery.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

int usage(const char* message)
{
    std::fprintf(stderr, "sim_bench: %s\nusage: sim_bench [--rate 1000|500|250|125] [--unless-adapter] [--full] [-- "
                 "program [arguments...]]\n",
                 message);
    return 2;
}

void logFrame(const char* from, const eSimFrame& frame)
{
    std::string bytes;
    for (int i = 0; i < frame.length && i < 8; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, " %02X", frame.data[i]);
        bytes += b;
    }
    std::fprintf(stderr, "sim_bench: %-8s 0x%03X [%d]%s\n", from, unsigned(frame.id & 0x1FFFFFFFu), frame.length,
                 bytes.c_str());
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int stdinFd,
            int stdoutFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    for (const std::string& e : extraEnv)
        envStrings.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string peersFolder()
{
    if (const char* dir = std::getenv("KESTREL_PEERS_DIR"); dir && *dir)
        return dir;
    return KESTREL_PEERS_DIR_DEFAULT;
}

} // namespace

int main(int argc, char** argv)
{
    int speed = 1;
    bool unlessAdapter = false;
    bool fullDevice = false;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            for (++i; i < argc; ++i)
                command.emplace_back(argv[i]);
            if (command.empty())
                return usage("no program after --");
            break;
        }
        if (a == "--unless-adapter") {
            unlessAdapter = true;
            continue;
        }
        if (a == "--full") {
            fullDevice = true;
            continue;
        }
        if (a == "--rate" && i + 1 < argc) {
            char* end = nullptr;
            const long kbps = std::strtol(argv[++i], &end, 10);
            speed = end && *end == 0 ? eKoralinkCanBridge::speedCodeOfKbps(kbps) : -1;
            if (speed < 0)
                return usage("the rate is one of 1000, 500, 250, 125");
            continue;
        }
        return usage(("unknown option " + a).c_str());
    }

    if (unlessAdapter) {
        if (command.empty())
            return usage("--unless-adapter needs a program after --");
        KoralinkLog log;
        PortDiscovery discovery(log);
        const std::string port = discovery.matchAdapterDevice();
        if (!port.empty()) {
            std::fprintf(stderr, "sim_bench: Koralink adapter at %s, no bench\n", port.c_str());
            std::vector<char*> args;
            for (std::string& c : command)
                args.push_back(c.data());
            args.push_back(nullptr);
            execvp(args[0], args.data());
            std::perror("sim_bench: exec");
            return 127;
        }
    }

    char folderTemplate[] = "/tmp/sim_bench.XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("sim_bench: mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    const std::string link = folder + "/koralink";
    const std::string socketPath = folder + "/can";

    int control[2], answers[2];
    if (pipe2(control, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
        std::perror("sim_bench: pipe");
        return 1;
    }
    const pid_t adapterPid = spawn({"/usr/bin/python3", peersFolder() + "/koralink_adapter.py", "--mode", "F",
                                    "--fw", "15.1.0", "--link", link, "--can-socket", socketPath},
                                   {}, control[0], answers[1]);
    ::close(control[0]);
    ::close(answers[1]);
    if (adapterPid < 0) {
        std::fprintf(stderr, "sim_bench: cannot start the adapter simulator\n");
        return 1;
    }
    auto cleanUp = [&] {
        const char quit[] = "quit\n";
        if (::write(control[1], quit, sizeof quit - 1) < 0) {
        }
        ::close(control[1]);
        int status = 0;
        waitpid(adapterPid, &status, 0);
        std::filesystem::remove_all(folder);
    };

    // "ready slave=... link=... pid=..." once the adapter listens.
    std::string ready;
    for (char c; ready.find('\n') == std::string::npos && ::read(answers[0], &c, 1) == 1;)
        ready += c;
    if (ready.rfind("ready ", 0) != 0) {
        std::fprintf(stderr, "sim_bench: the adapter simulator did not start\n");
        cleanUp();
        return 1;
    }

    const int fd = eKoralinkCanBridge::connectTo(socketPath);
    if (fd < 0) {
        std::perror("sim_bench: CAN side");
        cleanUp();
        return 1;
    }

    eVirtualClock clock;
    eSimulatedBus bus(clock);
    eKoralinkCanBridge bridge(fd, logFrame, [](const std::string& kbps) {
        std::fprintf(stderr, "sim_bench: adapter at %s kbit/s\n", kbps.c_str());
    });
    eSimCompactDevice first("gauge", speed), second("switchbox", speed);
    describeBenchGauge(first);
    describeBenchSwitchbox(second);
    eSimCanopenKeypad keypad("keypad", 0x15, 994, speed);
    keypad.setText(0x1008, "KeyPad");
    keypad.setText(0x100B, "PKP2600");
    keypad.setValue(0x1009, 0, 'V' << 24 | '1' << 16 | '.' << 8 | '2');
    keypad.setValue(0x100A, 0, 'V' << 24 | '2' << 16 | '.' << 8 | '0');
    eSimFullDevice full("bench");
    full.setName("Bench device");
    full.firmware = 845;
    full.standBenchLog();  // a live log stream from the start; the program asks for none yet
    bus.attach(bridge);
    if (fullDevice) {
        bus.attach(full);
    } else {
        bus.attach(first);
        bus.attach(second);
        bus.attach(keypad);
        // The devices' channel frames every 20 ms: a listening adapter hears traffic at the
        // bench's rate, and the Channels view has live values.
        first.startChannelFrames(20000);
        second.startChannelFrames(20000);
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    pid_t program = -1;
    if (!command.empty()) {
        program = spawn(command, {"KORALINK_PORT=" + link}, -1, -1);
        if (program < 0) {
            std::fprintf(stderr, "sim_bench: cannot run %s\n", command[0].c_str());
            ::close(fd);
            cleanUp();
            return 127;
        }
    } else {
        std::printf("link=%s\n", link.c_str());
        std::fflush(stdout);
    }

    // The bus's virtual clock follows real time.
    const auto started = std::chrono::steady_clock::now();
    const uint64_t startNs = clock.nowNs();
    int exitStatus = 0;
    while (!stopRequested) {
        if (!bridge.pump(clock, started, startNs))
            break;
        if (program > 0) {
            int status = 0;
            if (waitpid(program, &status, WNOHANG) == program) {
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                program = -1;
                break;
            }
        }
    }
    if (program > 0) {
        kill(program, SIGTERM);
        int status = 0;
        waitpid(program, &status, 0);
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (fullDevice) {
        bus.detach(full);
    } else {
        bus.detach(keypad);
        bus.detach(second);
        bus.detach(first);
    }
    bus.detach(bridge);
    ::close(fd);
    cleanUp();
    return exitStatus;
}
