#pragma once
// A developer tool: the messages and signals of a set of DBC files as the source tables of a
// telemetry stream converter, a Java class and a C++ pair, with each signal's sampling rate
// and slot mask taken from its comment ("10x": ten samples a second).
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eDbcMessage;
struct eDbcSignal;

// The rate a comment asks for: a number before a final "x" (any case, "0x" hexadecimal),
// otherwise 2.
int telemetryRate(const wxString& comment);
// The 10-bit slot mask of a rate (0x200 for the rates without one of their own).
unsigned telemetryMask(int rate);

struct eTelemetryResult {
    int status = 0;           // 0, or 1 when an output could not be created or written, or a
                              // file was left out (a factor or offset of no finite number)
    int64_t streamBits = 0;   // bits a second over all signals
};

// Lists "*.dbc" in <folder>/DBC (not below), loads them in name order and writes
// <folder>/Java/Stream.java, then <folder>/Converter/Source/stream.cpp and stream.h; the
// folders are made when missing. The counts of stream.h are 16-bit constants, 32-bit ones for
// a count past 65,535. Shows the bits per second when the C++ output is done.
eTelemetryResult generateTelemetryStreams(const wxString& developerFolder);
// The same in the folder of the setting "developerFolder"; ends the process with the status.
[[noreturn]] void generateTelemetryStreams();

// One output (Java or C++) through the trace file, into the folder given; false when it
// could not be created or written.
bool writeTelemetryStream(const std::vector<eDbcMessage>& messages, bool java, const wxString& folder,
                          int64_t* streamBits = nullptr);
