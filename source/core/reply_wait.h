#pragma once
// The GUI thread waits for a device's reply frames in short slices, so that its event loop
// keeps going (menus open, windows repaint) while a device is slow or silent. What runs
// between two slices is the front end's: the core only calls it. The time-outs stay those
// of the protocol; only the waiting is cut up.
#include <cstdint>

class eCommunication;

using eReplyWaitPump = void (*)();
// Whether the pump would let events through now; when not, a wait is one read as ever.
using eReplyWaitReady = bool (*)();

// Installs the pump (nullptr removes it). Called on the GUI thread.
void setReplyWaitPump(eReplyWaitPump pump, eReplyWaitReady ready);

// True while the pump runs (the communication timer skips its ticks meanwhile).
bool replyWaitPumping();

// The longest the GUI thread waits for frames without running the pump.
constexpr int replyWaitSliceMs = 40;

// Reads up to count 8-byte frames into area within timeoutMs; the number read (0 when none
// came). The first frames that arrive end the wait. On the GUI thread with a pump installed
// the wait is sliced with the pump between the slices; elsewhere it is one read.
int readFramesWithin(eCommunication& comm, uint8_t* area, int count, int timeoutMs);
