#include "support/web_server_peer.h"

#include "support/test_env.h"

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

eWebServerPeer::eWebServerPeer(bool https) : tls(https)
{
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
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t child = -1;
    if (posix_spawn(&child, python.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        pid = child;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toServer = in[1];

    // The server closes down when its standard input ends; the ready line arrives within seconds.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char c = 0;
        if (::read(out[0], &c, 1) != 1)
            break;
        if (c == '\n') {
            if (line.rfind("ready port=", 0) == 0)
                port = std::stoi(line.substr(11));
            break;
        }
        line += c;
    }
    ::close(out[0]);
}

eWebServerPeer::~eWebServerPeer()
{
    if (toServer >= 0)
        ::close(toServer);
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

std::string eWebServerPeer::url(const std::string& path) const
{
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + path;
}
