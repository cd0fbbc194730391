#include "support/koralink_adapter_peer.h"

#include "support/peer_process.h"
#include "support/test_env.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, separator))
        if (!item.empty())
            out.push_back(item);
    return out;
}

std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace

eKoralinkAdapterPeer::eKoralinkAdapterPeer()
{
    start(Options{});
}

eKoralinkAdapterPeer::eKoralinkAdapterPeer(const Options& options)
{
    start(options);
}

void eKoralinkAdapterPeer::start(const Options& options)
{
    static int serial = 0;
    const std::string folder = eTestEnv::freshFolder("koralink-peer-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    linkPath = folder + "/ttyKORALINK";
    const std::string script = eTestEnv::sourceDir() + "/tests/peers/koralink_adapter.py";
    const std::string python = eTestEnv::python();
    std::vector<std::string> args = {python, script, "--mode", options.mode, "--bl", options.bootloader, "--fw",
                                     options.firmware, "--capacity", std::to_string(options.capacity),
                                     "--drain-us", std::to_string(options.drainUs), "--link", linkPath};
    if (!options.canSocket.empty()) {
        args.push_back("--can-socket");
        args.push_back(options.canSocket);
    }
    if (options.emptyBus) {
        args.push_back("--bus");
        args.push_back("empty");
    }
    pid = spawnPeer(args, toPeer, fromPeer);
    if (pid <= 0)
        return;
    const std::string ready = readLine(10000);
    slavePath = field(ready, "slave");
}

eKoralinkAdapterPeer::~eKoralinkAdapterPeer()
{
    if (pid > 0) {
        command("quit");
        ::close(toPeer);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            usleep(10000);
        }
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    } else if (toPeer >= 0) {
        ::close(toPeer);
    }
    if (fromPeer >= 0)
        ::close(fromPeer);
}

std::string eKoralinkAdapterPeer::readLine(int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return line;
        }
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0 || fromPeer < 0)
            return "error no answer";
        pollfd p{fromPeer, POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(fromPeer, buffer, sizeof(buffer));
        if (n <= 0)
            return "error simulator ended";
        pending.append(buffer, size_t(n));
    }
}

std::string eKoralinkAdapterPeer::command(const std::string& line)
{
    if (toPeer < 0)
        return "error not running";
    const std::string text = line + "\n";
    if (::write(toPeer, text.data(), text.size()) != ssize_t(text.size()))
        return "error write";
    return readLine(10000);
}

std::string eKoralinkAdapterPeer::field(const std::string& answer, const std::string& key)
{
    for (const auto& word : split(answer, ' ')) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos && word.compare(0, eq, key) == 0)
            return word.substr(eq + 1);
    }
    return {};
}

std::map<std::string, long> eKoralinkAdapterPeer::stats()
{
    std::map<std::string, long> out;
    for (const auto& word : split(command("stats"), ' ')) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos)
            out[word.substr(0, eq)] = std::stol(word.substr(eq + 1));
    }
    return out;
}

long eKoralinkAdapterPeer::count(const std::string& name)
{
    const auto all = stats();
    const auto it = all.find(name);
    return it == all.end() ? 0 : it->second;
}

std::vector<eKoralinkAdapterPeer::Frame> eKoralinkAdapterPeer::frames()
{
    std::vector<Frame> out;
    for (const auto& item : split(field(command("frames"), "list"), ';')) {
        const auto parts = split(item + ":", ':');
        Frame f;
        f.id = uint32_t(std::stoul(parts.at(0), nullptr, 16));
        f.extended = parts.at(1) == "1";
        f.remote = parts.at(2) == "1";
        if (parts.size() > 3)
            f.data = fromHex(parts[3]);
        out.push_back(f);
    }
    return out;
}

std::vector<eKoralinkAdapterPeer::Message> eKoralinkAdapterPeer::messages()
{
    std::vector<Message> out;
    for (const auto& item : split(field(command("msgs"), "list"), ';')) {
        const auto parts = split(item + ":", ':');
        Message m;
        m.ms = std::stod(parts.at(0));
        m.command = int(std::stoul(parts.at(1), nullptr, 16));
        m.sub = std::stoi(parts.at(2));
        if (parts.size() > 3)
            m.payload = fromHex(parts[3]);
        out.push_back(m);
    }
    return out;
}

std::vector<long> eKoralinkAdapterPeer::bursts(int gapMs)
{
    std::vector<long> out;
    for (const auto& s : split(field(command("bursts gap=" + std::to_string(gapMs)), "sizes"), ','))
        out.push_back(std::stol(s));
    return out;
}
