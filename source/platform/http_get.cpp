#include "platform/http_get.h"

#include <pthread.h>

#include <curl/curl.h>

#include <algorithm>

eHttpGetSettings& httpGetSettings()
{
    static eHttpGetSettings settings;
    return settings;
}

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

eHttpGet::eHttpGet(std::string address, size_t limit, PostFunction postFunction)
    : url(std::move(address)), sizeLimit(limit), post(std::move(postFunction)), settings(httpGetSettings())
{
    initialiseCurl();
}

eHttpGet::~eHttpGet()
{
    cancel();
    if (worker.joinable())
        worker.join();
}

void eHttpGet::start()
{
    if (worker.joinable())
        return;
    currentState = httpActive;
    post(httpActive);
    worker = std::thread([this] {
        pthread_setname_np(pthread_self(), "httpGet");
        run();
    });
}

void eHttpGet::cancel() { cancelRequested = true; }

size_t eHttpGet::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto& request = *static_cast<eHttpGet*>(self);
    const size_t length = size * count;
    std::string line(data, length);
    // Each response of a redirect chain begins with its status line; keep the last reason.
    if (line.rfind("HTTP/", 0) == 0) {
        const size_t code = line.find(' ');
        const size_t text = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
        request.reason = text == std::string::npos ? std::string() : line.substr(text + 1);
        while (!request.reason.empty() && (request.reason.back() == '\r' || request.reason.back() == '\n'))
            request.reason.pop_back();
    }
    return length;
}

size_t eHttpGet::onBody(char* data, size_t size, size_t count, void* self)
{
    auto& request = *static_cast<eHttpGet*>(self);
    const size_t length = size * count;
    if (request.cancelRequested)
        return 0;
    if (request.content.empty()) {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(request.curl), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) {
            request.statusFailed = true;
            return 0;
        }
        curl_off_t announced = -1;
        curl_easy_getinfo(static_cast<CURL*>(request.curl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        request.expected = int64_t(announced);
        if (announced >= 0 && uint64_t(announced) > request.sizeLimit) {
            request.overLimit = true;
            request.overLimitSize = uint64_t(announced);
            return 0;
        }
    }
    const uint64_t total = uint64_t(request.content.size()) + length;
    if (total > request.sizeLimit) {
        request.overLimit = true;
        request.overLimitSize = request.expected >= 0 ? uint64_t(request.expected.load()) : total;
        return 0;
    }
    request.content.insert(request.content.end(), data, data + length);
    request.received = total;
    return length;
}

int eHttpGet::onProgress(void* self, int64_t, int64_t, int64_t, int64_t)
{
    return static_cast<eHttpGet*>(self)->cancelRequested ? 1 : 0;
}

void eHttpGet::run()
{
    CURL* handle = curl_easy_init();
    curl = handle;
    int endState = httpFailed;
    if (!handle) {
        error = "out of memory";
    } else {
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, (settings.stallTimeoutMs + 999) / 1000));
        if (!settings.caFile.empty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile.c_str());
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &eHttpGet::onHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &eHttpGet::onBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &eHttpGet::onProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);

        const CURLcode code = curl_easy_perform(handle);
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &httpStatus);
        const char* effective = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            finalUrl = effective;
        if (cancelRequested) {
            endState = httpCancelled;
            error = "cancelled";
        } else if (statusFailed || (code == CURLE_OK && httpStatus >= 400)) {
            error = "HTTP " + std::to_string(httpStatus) + (reason.empty() ? "" : " " + reason);
        } else if (overLimit) {
            endState = httpCompleted;
        } else if (code == CURLE_OK) {
            endState = httpCompleted;
        } else {
            error = curl_easy_strerror(code);
        }
        if (endState != httpCompleted || overLimit)
            content.clear();
        curl = nullptr;
        curl_easy_cleanup(handle);
    }
    currentState = endState;
    post(endState);
}
