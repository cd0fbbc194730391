#pragma once
// Processes of the benchmarks that run the program on tools/sim_bench: the folder of the
// executables, spawning with extra environment, and sim_bench itself serving its adapter.
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The folder of the running executable (where sim_bench and the programs are built).
inline std::string benchBinFolder()
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string path = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    return path.substr(0, path.rfind('/'));
}

// Starts the program with the environment plus extraEnv; stdout to stdoutFd (or inherited),
// stderr to /dev/null. -1 when it cannot be started.
inline pid_t spawnBenchProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                               int stdoutFd)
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

inline void stopBenchProcess(pid_t pid, int signal)
{
    if (pid > 0) {
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
    }
}

// sim_bench alone with the options, serving its adapter until the object goes; link is
// empty when it did not start.
struct eSimBenchProcess {
    pid_t pid = -1;
    std::string link;

    explicit eSimBenchProcess(const std::vector<std::string>& options)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        std::vector<std::string> args = {benchBinFolder() + "/sim_bench"};
        args.insert(args.end(), options.begin(), options.end());
        pid = spawnBenchProcess(args, {}, out[1]);
        close(out[1]);
        std::string line;
        for (char c; line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1;)
            line += c;
        close(out[0]);
        if (line.rfind("link=", 0) == 0)
            link = line.substr(5, line.size() - 6);
    }
    ~eSimBenchProcess() { stopBenchProcess(pid, SIGINT); }
    eSimBenchProcess(const eSimBenchProcess&) = delete;
    eSimBenchProcess& operator=(const eSimBenchProcess&) = delete;
};
