// A bench without hardware: the simulated Koralink adapter on a pseudo-terminal, and on its
// CAN side three simulated compact devices of three types (sending their channel frames; the
// logger can be upgraded and has tools) and a seven-colour keypad at node 0x15, all at one
// bit rate. With a command after "--" it runs that command with
// KORALINK_PORT pointing at the adapter and returns its exit status; alone it prints the
// link and serves until interrupted. With --bus-log every frame on the bus is written to that
// file; stderr has only the start-up lines and errors.
//
//     sim_bench [--rate 1000|500|250|125] [--unless-adapter]
//               [--full [--configured] [--password TEXT] [--key-protected] [--keypad TYPE]
//                       [--unanswered-buffer CODE]]
//               [--bus-log FILE] [--no-devices]
//               [-- program [arguments...]]
//
// --full puts the full front end's device alone on the bus instead ("Bench device", firmware
// 84.5, in factory state until a whole configuration arrives), for KestrelDeskFull (make
// run-full); its bootloader takes the bench's firmware files and the device then runs the
// version the file holds. A load of about 1 A at 12 V hangs on its first output pin: the output
// that names O1 reads active, under current or over current by its limits (the built-in
// UTOutputStatus watches it). --configured starts it with a configuration instead of factory
// state: the one a first start uploads from the shipped definition beside sim_bench.
// --password makes it ask for that password, --key-protected for the key handshake, and both
// imply --configured (a device in factory state is asked neither).
// --unanswered-buffer CODE (hexadecimal, such as 4C) makes the device leave every request for
// that buffer unanswered, as a device whose firmware lacks it.
// --keypad TYPE adds a device driving a keypad of that type code at CAN ID 0x18C, for the
// keypad emulator: each key press is answered with an LED frame lighting LED 0 of that key and
// one brightness frame 7F FF.
//
// --no-devices leaves the adapter alone on its bus: nobody acknowledges, its frames never
// leave, and it hears no traffic at any rate (as an adapter plugged into an empty bus).
//
// sim_bench --write-firmware FILE writes the logger's firmware package and ends (the build
// puts it beside the program as bench/Logger_53_2.package); --write-full-firmware TENTHS FILE
// the full-front-end device's firmware file of that version (the build ships 845 as
// Resources/Firmware/KESTREL/KESTREL_84_5.bin and puts 846 beside it as bench/KESTREL_84_6.bin).
//
// --unless-adapter asks the adapter library's port discovery first: when a Koralink adapter
// is plugged in, the program runs on it directly, without the bench (make run).
//
// SIGUSR1 unplugs the adapter (its port hangs up and the link goes), SIGUSR2 plugs one in
// again: a fresh pseudo-terminal under the same link, on the same bus.
#include "support/compact/sim_bench_devices.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
#include "support/compact/sim_upgradable_device.h"
#include "support/core/bench_full_device.h"
#include "support/core/sim_bootloader.h"
#include "support/core/sim_full_device.h"
#include "support/core/sim_keypad_master.h"
#include "support/koralink_can_bridge.h"
#include "support/shipped_definition.h"
#include "support/simulated_bus.h"
#include "support/virtual_clock.h"

#include "koralink_log.h"
#include "port_discovery.h"

#include <algorithm>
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
volatile std::sig_atomic_t unplugRequested = 0;
volatile std::sig_atomic_t plugRequested = 0;
void onUnplug(int) { unplugRequested = 1; }
void onPlug(int) { plugRequested = 1; }

// One command to the adapter simulator and its one answer line.
std::string tellAdapter(int control, int answers, const std::string& command)
{
    const std::string line = command + "\n";
    if (::write(control, line.data(), line.size()) != ssize_t(line.size()))
        return std::string();
    std::string answer;
    for (char c; ::read(answers, &c, 1) == 1 && c != '\n';)
        answer += c;
    return answer;
}

int usage(const char* message)
{
    std::fprintf(stderr, "sim_bench: %s\nusage: sim_bench [--rate 1000|500|250|125] [--unless-adapter] "
                 "[--full [--configured] [--password TEXT] [--key-protected] [--keypad TYPE]] [--bus-log FILE] [--no-devices] "
                 "[-- program [arguments...]]\n",
                 message);
    return 2;
}

// The bus log named by --bus-log; none: frames are not logged.
FILE* busLog = nullptr;

void logFrame(const char* from, const eSimFrame& frame)
{
    if (!busLog)
        return;
    std::string bytes;
    for (int i = 0; i < frame.length && i < 8; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, " %02X", frame.data[i]);
        bytes += b;
    }
    std::fprintf(busLog, "%-8s 0x%03X [%d]%s\n", from, unsigned(frame.id & 0x1FFFFFFFu), frame.length,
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

// The bytes as the whole file; the exit status (1 with a message when it cannot be written).
int writeWholeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* out = std::fopen(path, "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "sim_bench: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

std::string peersFolder()
{
    if (const char* dir = std::getenv("KESTREL_PEERS_DIR"); dir && *dir)
        return dir;
    return KESTREL_PEERS_DIR_DEFAULT;
}

// The first 32 bytes of hex digits a peer command prints (its lines joined), empty when it fails.
std::vector<uint8_t> peerBlock(const std::string& arguments, int lines)
{
    const std::string command = "/usr/bin/python3 '" + peersFolder() + "/blowfish_peer.py' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string hex;
    char line[256];
    for (int i = 0; i < lines && std::fgets(line, sizeof line, pipe); ++i)
        for (const char* c = line; *c && *c != '\n'; ++c)
            hex += *c;
    pclose(pipe);
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size() && out.size() < 32; i += 2)
        out.push_back(uint8_t(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out.size() == 32 ? out : std::vector<uint8_t>();
}

// The stream value the digest prints after its block: line 9 the low word, line 10 the high.
uint64_t peerStreamValue(const std::string& arguments)
{
    const std::string command = "/usr/bin/python3 '" + peersFolder() + "/blowfish_peer.py' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    std::vector<uint32_t> words;
    char line[256];
    while (words.size() < 10 && std::fgets(line, sizeof line, pipe))
        words.push_back(uint32_t(std::strtoul(line, nullptr, 16)));
    pclose(pipe);
    return words.size() == 10 ? uint64_t(words[9]) << 32 | words[8] : 0;
}

// The configuration a first start uploads (the shipped definition's defaults), from the
// definition the build puts beside sim_bench; empty areas when it cannot be read.
eBenchConfigurationAreas shippedConfiguration()
{
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string exe = n > 0 ? std::string(self, size_t(n)) : std::string();
    const std::string folder = exe.substr(0, exe.rfind('/') + 1) + "Xml/KestrelDesk/";
    eBenchConfigurationAreas areas;
    if (n <= 0 || !loadShippedDefinitionFrom(folder)) {
        std::fprintf(stderr, "sim_bench: no shipped definition in %s: the configuration is blank\n", folder.c_str());
        return areas;
    }
    eConfigImage& image = g_memoryMap.working();
    const size_t variables = std::min<size_t>(g_memoryMap.variableQuota, imageLayout::variablesSize);
    areas.variables.assign(image.variables(), image.variables() + variables);
    areas.tables.assign(image.tables(), image.tables() + std::min<size_t>(image.tablesSize(), imageLayout::tablesSize));
    areas.names.assign(image.names(), image.names() + std::min<size_t>(image.namesSize(), imageLayout::namesSize));
    const uint8_t* bank = image.bytes + imageLayout::texturesOffset;
    areas.textures.assign(bank, bank + std::min<size_t>(image.textureBankSize, imageLayout::texturesSize));
    return areas;
}

std::string hexOf(const std::string& text, size_t bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02X", i < text.size() ? unsigned(uint8_t(text[i])) : 0u);
        out += b;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    int speed = 1;
    bool unlessAdapter = false;
    bool fullDevice = false;
    int keypadType = -1;
    bool noDevices = false;
    std::string busLogPath;
    bool keyProtected = false;
    std::vector<uint8_t> unansweredBuffers;
    bool configured = false;
    std::string password;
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
        if (a == "--keypad" && i + 1 < argc) {
            char* end = nullptr;
            keypadType = int(std::strtol(argv[++i], &end, 10));
            if (!end || *end || keypadType < 0 || keypadType > 0xFFFF)
                return usage("--keypad takes a keypad type code");
            continue;
        }
        if (a == "--no-devices") {
            noDevices = true;
            continue;
        }
        if (a == "--write-firmware" && i + 1 < argc) {
            return writeWholeFile(argv[i + 1], benchLoggerFirmware());
        }
        if (a == "--write-full-firmware" && i + 2 < argc) {
            char* end = nullptr;
            const long tenths = std::strtol(argv[i + 1], &end, 10);
            if (!end || *end != 0 || tenths < 10 || tenths > 9999)
                return usage("--write-full-firmware takes a version in tenths (845 is 84.5) and a file");
            return writeWholeFile(argv[i + 2], benchFirmwareFile(uint16_t(tenths)));
        }
        if (a == "--configured") {
            configured = true;
            continue;
        }
        if (a == "--bus-log" && i + 1 < argc) {
            busLogPath = argv[++i];
            continue;
        }
        if (a == "--password" && i + 1 < argc) {
            password = argv[++i];
            continue;
        }
        if (a == "--key-protected") {
            keyProtected = true;
            continue;
        }
        if (a == "--unanswered-buffer" && i + 1 < argc) {
            char* end = nullptr;
            const long code = std::strtol(argv[++i], &end, 16);
            if (!end || *end != 0 || code < 0x40 || code > 0xFF)
                return usage("--unanswered-buffer takes a buffer code in hexadecimal, 40 to FF");
            unansweredBuffers.push_back(uint8_t(code));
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

    if (!busLogPath.empty()) {
        busLog = std::fopen(busLogPath.c_str(), "w");
        if (!busLog) {
            std::fprintf(stderr, "sim_bench: cannot write the bus log %s: %s\n", busLogPath.c_str(), std::strerror(errno));
            return 1;
        }
        std::setvbuf(busLog, nullptr, _IOLBF, 0);
        std::fprintf(stderr, "sim_bench: bus frames go to %s\n", busLogPath.c_str());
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
    std::vector<std::string> adapterArgs = {"/usr/bin/python3", peersFolder() + "/koralink_adapter.py", "--mode", "F",
                                            "--fw", "15.1.0", "--link", link, "--can-socket", socketPath};
    if (noDevices) {
        adapterArgs.push_back("--bus");
        adapterArgs.push_back("empty");
    }
    const pid_t adapterPid = spawn(adapterArgs, {}, control[0], answers[1]);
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
    eSimUpgradableDevice logger("logger", speed);
    describeBenchLogger(logger);
    eSimCanopenKeypad keypad("keypad", 0x15, 994, speed);
    keypad.setText(0x1008, "KeyPad");
    keypad.setText(0x100B, "PKP2600");
    keypad.setValue(0x1009, 0, 'V' << 24 | '1' << 16 | '.' << 8 | '2');
    keypad.setValue(0x100A, 0, 'V' << 24 | '2' << 16 | '.' << 8 | '0');
    eSimFullDevice full("bench");
    describeBenchFullDevice(full);
    eSimBootloader bootloader(full);
    bootBenchFirmware(bootloader);
    if (configured || keyProtected || !password.empty())
        configureBenchFullDevice(full, shippedConfiguration());
    eSimKeypadMaster keypadMaster(eSimKeypadMaster::idsForType(keypadType), "keypad-master");
    keypadMaster.answerPresses = true;
    // The bench's secrets are the program's placeholders; its identifiers 0x1003 and 0x2003
    // and address A 03 51 52 53 54 55 56 03 enter as the device's own.
    std::vector<uint8_t> passwordBlock, keyBlock;
    uint64_t streamValue = 0;
    if (!password.empty()) {
        const std::string digest = "digest 67452301EFCDAB8998BADCFE10325476C3D2E1F0 0123 "
                                   "03100000000000000320000000000000 " + hexOf(password, 16);
        passwordBlock = peerBlock(digest, 8);
        streamValue = peerStreamValue(digest);
        if (passwordBlock.empty() || streamValue == 0)
            return usage("the password block cannot be computed");
    }
    if (keyProtected) {
        const uint8_t secret[32] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA,
                                    0x98, 0x76, 0x54, 0x32, 0x10, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A,
                                    0x69, 0x78, 0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};
        const uint8_t address[8] = {0x03, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x03};
        std::string mixed;
        for (int i = 0; i < 32; ++i) {
            char b[3];
            std::snprintf(b, sizeof b, "%02X", unsigned(secret[i] ^ address[i % 8]));
            mixed += b;
        }
        keyBlock = peerBlock("encrypt 8 243F6A8885A308D313198A2E03707344A4093822299F31D0082EFA98 " + mixed, 1);
        if (keyBlock.empty())
            return usage("the key block cannot be computed");
    }
    protectBenchFullDevice(full, passwordBlock, keyBlock, streamValue);
    for (const uint8_t code : unansweredBuffers)
        full.onBuffer(code, [](uint16_t, uint16_t, std::vector<uint8_t>&) { return false; });
    full.standBenchLog();  // a live log stream from the start; the program asks for none yet
    full.logPeriodUs = 40000;  // one packet per 40 ms frame, as a device streams
    bus.attach(bridge);
    if (fullDevice) {
        bus.attach(full);
        if (keypadType >= 0)
            bus.attach(keypadMaster);
    } else if (!noDevices) {
        bus.attach(first);
        bus.attach(second);
        bus.attach(logger);
        bus.attach(keypad);
        // The devices' channel frames every 20 ms: a listening adapter hears traffic at the
        // bench's rate, and the Channels view has live values.
        first.startChannelFrames(20000);
        second.startChannelFrames(20000);
        logger.startChannelFrames(20000);
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGUSR1, onUnplug);
    std::signal(SIGUSR2, onPlug);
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
        if (unplugRequested) {
            unplugRequested = 0;
            const std::string answer = tellAdapter(control[1], answers[0], "hangup");
            // Unplugged, the device node goes with the port.
            std::error_code ignored;
            std::filesystem::remove(link, ignored);
            std::fprintf(stderr, "sim_bench: adapter unplugged (%s)\n", answer.c_str());
        }
        if (plugRequested) {
            plugRequested = 0;
            const std::string answer = tellAdapter(control[1], answers[0], "reopen");
            std::fprintf(stderr, "sim_bench: adapter plugged in (%s)\n", answer.c_str());
        }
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
        // The device's own state as the program left it, for the tests of the bench.
        std::fprintf(stderr, "sim_bench: full device at exit: firmware %u.%u, %s, bootloader entries %d\n",
                     unsigned(full.firmware / 10), unsigned(full.firmware % 10),
                     bootloader.inBootloader ? "in its bootloader" : "running its firmware",
                     bootloader.bootloaderEntries);
        if (keypadType >= 0)
            bus.detach(keypadMaster);
        bus.detach(full);
    } else if (!noDevices) {
        bus.detach(keypad);
        bus.detach(logger);
        bus.detach(second);
        bus.detach(first);
    }
    bus.detach(bridge);
    ::close(fd);
    cleanUp();
    return exitStatus;
}
