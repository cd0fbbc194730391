// A bench without hardware: the simulated Koralink adapter on a pseudo-terminal, and on its
// CAN side two simulated compact devices of two types (sending their channel frames) and a
// seven-colour keypad at node 0x15, all at one bit rate. With a command after "--" it runs that command with
// KORALINK_PORT pointing at the adapter and returns its exit status; alone it prints the
// link and serves until interrupted. Every frame on the bus is logged on stderr.
//
//     sim_bench [--rate 1000|500|250|125] [--unless-adapter] [-- program [arguments...]]
//
// --unless-adapter asks the adapter library's port discovery first: when a Koralink adapter
// is plugged in, the program runs on it directly, without the bench (make run).
#include "support/compact/sim_bench_devices.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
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
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

int usage(const char* message)
{
    std::fprintf(stderr, "sim_bench: %s\nusage: sim_bench [--rate 1000|500|250|125] [--unless-adapter] [-- program "
                 "[arguments...]]\n",
                 message);
    return 2;
}

int speedCodeOfKbps(long kbps)
{
    switch (kbps) {
    case 1000: return 0;
    case 500: return 1;
    case 250: return 2;
    case 125: return 3;
    default: return -1;
    }
}

std::string hex(const uint8_t* data, int length)
{
    std::string out;
    char byte[3];
    for (int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        out += byte;
    }
    return out;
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

// The adapter's end of the bus: frames the adapter sends arrive on the socket and go on the
// simulated bus; frames the simulated stations send go back over the socket.
class eAdapterBridge : public eSimNode {
public:
    // Hears nothing until the adapter names its rate.
    explicit eAdapterBridge(int socketFd) : eSimNode("koralink", -1), fd(socketFd) {}

    void onFrame(const eSimFrame& frame, uint64_t) override
    {
        logFrame("bus", frame);
        char line[128];
        const bool extended = frame.id & (1u << 29);
        std::snprintf(line, sizeof line, "frame id=0x%x ext=%d rtr=%d data=%s gen=%s\n",
                      unsigned(frame.id & 0x1FFFFFFFu), extended ? 1 : 0, frame.remote ? 1 : 0,
                      hex(frame.data, std::min<int>(frame.length, 8)).c_str(), generation.c_str());
        writeAll(line);
    }

    // Reads what the adapter said; false when the adapter went away.
    bool readSocket()
    {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return n < 0 && errno == EAGAIN;
        pending.append(buffer, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            handleLine(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        return true;
    }

private:
    static std::string field(const std::string& line, const std::string& key)
    {
        const size_t at = line.find(" " + key + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t start = at + key.size() + 2;
        return line.substr(start, line.find(' ', start) - start);
    }

    void handleLine(const std::string& line)
    {
        if (line.rfind("rate ", 0) == 0) {
            const int code = speedCodeOfKbps(std::strtol(field(line, "kbps").c_str(), nullptr, 10));
            if (code >= 0)
                speedCode = code;
            generation = field(line, "gen");
            std::fprintf(stderr, "sim_bench: adapter at %s kbit/s\n", field(line, "kbps").c_str());
        } else if (line.rfind("silent ", 0) == 0) {
            listenOnly = line == "silent on";
        } else if (line.rfind("frame ", 0) == 0) {
            eSimFrame frame;
            frame.id = uint32_t(std::strtoul(field(line, "id").c_str(), nullptr, 0));
            if (field(line, "ext") == "1")
                frame.id |= 1u << 29;
            frame.remote = field(line, "rtr") == "1";
            const std::string data = field(line, "data");
            // Checked before it indexes the frame: at most 8 bytes.
            const size_t length = std::min<size_t>(data.size() / 2, 8);
            frame.length = uint8_t(length);
            for (size_t i = 0; i < length; ++i)
                frame.data[i] = uint8_t(std::strtoul(data.substr(2 * i, 2).c_str(), nullptr, 16));
            logFrame("adapter", frame);
            send(frame);
        }
    }

    void writeAll(const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0) {
                if (n < 0 && errno == EAGAIN) {
                    pollfd p{fd, POLLOUT, 0};
                    ::poll(&p, 1, 100);
                    continue;
                }
                return;
            }
            done += size_t(n);
        }
    }

    int fd;
    std::string pending;
    std::string generation = "0";
};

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
        if (a == "--rate" && i + 1 < argc) {
            char* end = nullptr;
            const long kbps = std::strtol(argv[++i], &end, 10);
            speed = end && *end == 0 ? speedCodeOfKbps(kbps) : -1;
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

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("sim_bench: CAN side");
        cleanUp();
        return 1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    eVirtualClock clock;
    eSimulatedBus bus(clock);
    eAdapterBridge bridge(fd);
    eSimCompactDevice first("gauge", speed), second("switchbox", speed);
    describeBenchGauge(first);
    describeBenchSwitchbox(second);
    eSimCanopenKeypad keypad("keypad", 0x15, 994, speed);
    keypad.setText(0x1008, "KeyPad");
    keypad.setText(0x100B, "PKP2600");
    keypad.setValue(0x1009, 0, 'V' << 24 | '1' << 16 | '.' << 8 | '2');
    keypad.setValue(0x100A, 0, 'V' << 24 | '2' << 16 | '.' << 8 | '0');
    bus.attach(bridge);
    bus.attach(first);
    bus.attach(second);
    bus.attach(keypad);
    // The devices' channel frames every 20 ms: a listening adapter hears traffic at the
    // bench's rate, and the Channels view has live values.
    first.startChannelFrames(20000);
    second.startChannelFrames(20000);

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
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 1);
        if ((p.revents & (POLLIN | POLLHUP)) && !bridge.readSocket())
            break;
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                                  started);
        const uint64_t target = startNs + uint64_t(elapsed.count());
        if (target > clock.nowNs())
            clock.advance(target - clock.nowNs());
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
    bus.detach(keypad);
    bus.detach(second);
    bus.detach(first);
    bus.detach(bridge);
    ::close(fd);
    cleanUp();
    return exitStatus;
}
