#pragma once
// Drives the simulated Koralink adapter (tests/peers/koralink_adapter.py) from a test: starts
// it on a pseudo-terminal, sends its control commands and reads back what it saw on the wire.
// Point KORALINK_PORT at link(); the link follows the simulator across "reopen".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class eKoralinkAdapterPeer {
public:
    struct Options {
        std::string mode = "F";
        std::string bootloader = "0.4.0";
        std::string firmware = "15.0.0";
        int capacity = 2000; // bytes of wire frames the adapter's transmit buffer holds
        int drainUs = 0;     // time the CAN side takes per frame; 0 = at once
        std::string canSocket;  // the CAN side's Unix socket (eKoralinkCanBridge); empty = none
        bool emptyBus = false;  // no station acknowledges: frames never leave, an error report comes
    };
    struct Frame {
        uint32_t id = 0;
        bool extended = false;
        bool remote = false;
        std::vector<uint8_t> data;
    };
    struct Message {
        double ms = 0; // arrival, milliseconds since the simulator started
        int command = 0;
        int sub = 0;
        std::vector<uint8_t> payload;
    };

    eKoralinkAdapterPeer();
    explicit eKoralinkAdapterPeer(const Options& options);
    ~eKoralinkAdapterPeer();
    eKoralinkAdapterPeer(const eKoralinkAdapterPeer&) = delete;
    eKoralinkAdapterPeer& operator=(const eKoralinkAdapterPeer&) = delete;

    bool running() const { return pid > 0 && !slavePath.empty(); }
    const std::string& link() const { return linkPath; }
    const std::string& slave() const { return slavePath; }

    // One command line; returns the simulator's answer ("ok ..." or "error ...").
    std::string command(const std::string& line);
    // "stats" as numbers by name (missing names read as 0 through count()).
    std::map<std::string, long> stats();
    long count(const std::string& name);
    std::vector<Frame> frames();
    std::vector<Message> messages();
    // Sizes of the read bursts separated by at least gapMs of silence.
    std::vector<long> bursts(int gapMs);

    static std::string field(const std::string& answer, const std::string& key);

private:
    void start(const Options& options);
    std::string readLine(int timeoutMs);

    int pid = -1;
    int toPeer = -1;
    int fromPeer = -1;
    std::string pending;
    std::string linkPath;
    std::string slavePath;
};
