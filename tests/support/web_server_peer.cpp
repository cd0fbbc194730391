/*
 * Runs the Python server as a child process and reads the first line of its output to learn the
 * port. Without a ready line the port stays 0, which running() reports as false. The destructor
 * closes the child's input, sends SIGTERM and waits for the exit.
 */
#include "support/web_server_peer.h"

#include "support/peer_process.h"
#include "support/test_env.h"

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

eWebServerPeer::eWebServerPeer(bool https) : tls(https)
{
    // The process id keeps test programs running side by side apart, the serial number several
    // servers within one program.
    static int serial = 0;
    const std::string folder = eTestEnv::freshFolder("web-server-" + std::to_string(getpid()) + "-" +
                                                     std::to_string(++serial));
    rootFolder = folder + "/root";
    certFolder = folder;
    eTestEnv::run("mkdir -p '" + rootFolder + "'");
    const std::string python = eTestEnv::python();
    std::vector<std::string> args = {python, eTestEnv::sourceDir() + "/tests/peers/web_server.py", "--root",
                                     rootFolder};
    if (https) {
        args.push_back("--https");
        args.push_back(certFolder);
    }
    int fromServer = -1;
    pid = spawnPeer(args, toServer, fromServer);

    // The server closes down when its standard input ends; the ready line arrives within seconds.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fromServer, POLLIN, 0};
        // Waiting at most 200 ms lets the loop check the deadline again even when the server stays
        // silent.
        if (poll(&p, 1, 200) <= 0)
            continue;
        char c = 0;
        if (::read(fromServer, &c, 1) != 1)
            break;
        if (c == '\n') {
            // The prefix is 11 characters long, so "ready port=8123" gives 8123.
            if (line.rfind("ready port=", 0) == 0)
                port = std::stoi(line.substr(11));
            break;
        }
        line += c;
    }
    if (fromServer >= 0)
        ::close(fromServer);
}

eWebServerPeer::~eWebServerPeer()
{
    if (toServer >= 0)
        ::close(toServer);
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        // Reaps the child, which would otherwise remain as a zombie.
        waitpid(pid, &status, 0);
    }
}

std::string eWebServerPeer::url(const std::string& path) const
{
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + path;
}
