#pragma once
// Messages between running copies of the program: each copy listens on its own Unix socket
// "<pid>.sock" in a per-user folder ($XDG_RUNTIME_DIR/kestreldesk, else
// /tmp/kestreldesk-<uid>, mode 0700). A request is admitted only from a peer of the same
// user (SO_PEERCRED) and only when what it sent before ending its side of the connection is
// exactly the expected text, UTF-8 with a terminating zero; every admitted connection is
// answered "1". All waits are bounded (1 s to receive at most 512 bytes, 2 s for an answer).
#include <functional>
#include <string>
#include <thread>

class eInstanceSocket {
public:
    // Runs on the listener thread for an exact request; returns when handled (or given up).
    using Handler = std::function<void()>;

    static constexpr int receiveTimeoutMs = 1000;
    static constexpr int answerTimeoutMs = 2000;
    static constexpr size_t maxRequestBytes = 512;

    eInstanceSocket() = default;
    ~eInstanceSocket();
    eInstanceSocket(const eInstanceSocket&) = delete;
    eInstanceSocket& operator=(const eInstanceSocket&) = delete;

    // The per-user folder, created 0700 when missing; empty when it is unsafe (not ours, not
    // a folder, open to others) or cannot be made.
    static std::string folder();
    static std::string socketPath(int pid);

    // Listens on this process's socket for requestText; false when the socket cannot be made.
    bool listen(const std::string& requestText, Handler handler);
    void stop();
    bool listening() const { return worker.joinable(); }

    // Sends text to every other copy and waits for each answer; returns how many answered "1".
    // Sockets nobody listens on any more are removed.
    static int sendToOthers(const std::string& text);

private:
    void run();
    void serve(int connection);

    std::string path;
    std::string request;
    Handler handler;
    int listenFd = -1;
    int stopFd = -1;
    std::thread worker;
};
