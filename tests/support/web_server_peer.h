#pragma once
// Drives the test web server (tests/peers/web_server.py): starts it on 127.0.0.1 with its own
// file tree, waits for "ready port=N" and stops it when destroyed.
#include <string>

class eWebServerPeer {
public:
    // https: speak TLS with a self-signed certificate made for this run.
    explicit eWebServerPeer(bool https = false);
    ~eWebServerPeer();
    eWebServerPeer(const eWebServerPeer&) = delete;
    eWebServerPeer& operator=(const eWebServerPeer&) = delete;

    bool running() const { return port > 0; }
    int portNumber() const { return port; }
    // "http://127.0.0.1:N" + path (https for a TLS server).
    std::string url(const std::string& path) const;
    // The served tree: <root>/files/devices/...
    const std::string& root() const { return rootFolder; }
    // The server's certificate (TLS only).
    std::string certificate() const { return certFolder + "/cert.pem"; }

private:
    int pid = -1;
    int toServer = -1;
    int port = 0;
    bool tls = false;
    std::string rootFolder;
    std::string certFolder;
};
