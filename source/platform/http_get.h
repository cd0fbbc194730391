#pragma once
// HTTP GET on libcurl, one request per eHttpGet, run on the thread "httpGet". Only http and
// https, for the address and every redirect (at most 5); certificates are checked as libcurl
// does by default. The body is kept in memory up to a size limit; a status of 400 or above
// fails. The thread never touches the caller's objects: it reports its end through the post
// function, which must carry the notice over to the caller's thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct eHttpGetSettings {
    long connectTimeoutMs = 15000;
    long stallTimeoutMs = 30000;  // no byte for this long ends the transfer (whole seconds)
    std::string caFile;           // empty: the system's certificate store
};

// The settings every new request takes; tests shorten the time-outs.
eHttpGetSettings& httpGetSettings();

// Request states, numbered as the toolkit's web request numbers them.
enum eHttpState : int { httpIdle = 0, httpActive = 2, httpCompleted = 3, httpFailed = 4, httpCancelled = 5 };

class eHttpGet {
public:
    using PostFunction = std::function<void(int state)>;

    // sizeLimit: the largest body accepted; a larger one stops the transfer and completes
    // with tooLarge() set.
    eHttpGet(std::string url, size_t sizeLimit, PostFunction post);
    // Cancels a running transfer and waits for its thread.
    ~eHttpGet();
    eHttpGet(const eHttpGet&) = delete;
    eHttpGet& operator=(const eHttpGet&) = delete;

    void start();
    // Asks the transfer to stop; it then ends as cancelled.
    void cancel();

    int state() const { return currentState.load(); }
    // Bytes of body received so far (any thread), and the announced length (-1 unknown).
    uint64_t receivedBytes() const { return received.load(); }
    int64_t expectedBytes() const { return expected.load(); }

    // Valid once the request has ended.
    const std::vector<unsigned char>& body() const { return content; }
    bool tooLarge() const { return overLimit; }
    // The size that did not fit: the announced length, else the bytes seen when it stopped.
    uint64_t tooLargeSize() const { return overLimitSize; }
    const std::string& errorText() const { return error; }
    const std::string& effectiveUrl() const { return finalUrl; }
    long status() const { return httpStatus; }

private:
    void run();
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, int64_t, int64_t, int64_t, int64_t);

    const std::string url;
    const size_t sizeLimit;
    const PostFunction post;
    const eHttpGetSettings settings;
    std::thread worker;
    std::atomic<int> currentState{httpIdle};
    std::atomic<bool> cancelRequested{false};
    std::atomic<uint64_t> received{0};
    std::atomic<int64_t> expected{-1};
    void* curl = nullptr;

    std::vector<unsigned char> content;
    bool overLimit = false;
    uint64_t overLimitSize = 0;
    bool statusFailed = false;
    std::string reason;
    std::string error;
    std::string finalUrl;
    long httpStatus = 0;
};
