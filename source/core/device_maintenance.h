#pragma once
// Exchanges of the main frame's device commands: restart, real-time clock, waiting for the
// current device to answer again, and the encryption key phrase.
#include <cstdint>

class eCommunication;
class eTransport;
struct eBlowfishContext;

// The clock item's fields in the local time.
struct eDeviceClock {
    uint16_t year;
    uint8_t month;  // 1..12
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint16_t millisecond;
};

// Item 08 with the value 1: the device restarts. The caller holds the adapter lock.
bool sendRebootItem(eTransport& transport);
// The restart exchange under the adapter lock: the communication thread's streaming off, item
// 08, restartMs for the device to come up, then selected again and its key checked quietly.
// True when it answered; streaming stays off for the caller to switch on when done.
bool rebootAndReconnect(eCommunication& comm, eTransport& transport, uint64_t restartMs);
// Item A3: year (big-endian), month, day, hour, minute, second, tenths of a second.
bool sendDeviceClock(eTransport& transport, const eDeviceClock& when);
// Selects the current device until it answers or timeoutMs passed. The caller holds the lock.
bool connectDevice(eCommunication& comm, int timeoutMs);
// The key phrase: item B2 with the context, its enable byte set.
bool programKeyPhrase(eCommunication& comm, eTransport& transport, const eBlowfishContext& context);
