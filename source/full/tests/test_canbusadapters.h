#pragma once
// A developer self-test of two CAN adapters on one bus (the Koralink adapter and a PEAK
// adapter): numbered frames one way and back, ten times, every frame checked for its bytes
// and its place. It reports through the trace.
#include <cstdint>

class UsbInterface;

// Opens both adapters, runs the passes and gives the status: 0 when every frame arrived
// whole and in order, 1 after a failed check or an adapter that did not open (both are then
// closed). The connectors are the test's own unless handed in.
int runAdapterLoopBackTest(UsbInterface& koralink, UsbInterface& peak);
// The test with its own connectors; ends the process with the status.
[[noreturn]] void runAdapterLoopBackTest();

// One pass: the sender's whole burst, then the receiver's reads. False after a failed check.
bool runLoopBackDirection(UsbInterface& receiver, UsbInterface& sender, unsigned repeat);

// The failure report: the expression, its line and this file, then both adapters closed.
void myassertFailed(const char* expression, const char* file, int line);
