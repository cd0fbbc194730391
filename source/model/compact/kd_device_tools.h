#pragma once
// A device's own tools: the tool table of its descriptor walked into tool records, and one
// tool run on the bus (start, polls with a progress dialog, abort, the result reported). No
// window: every box and the progress dialog go through the prompt service.
#include "model/compact/kd_descriptor.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class eCommunication;
class eKDBufferProtocol;

// Menu identifiers of the tools: the first tool record gets the first one.
constexpr int kdIdFirstTool = 25234;
constexpr int kdIdLastTool = 90769;

struct eKDTool {
    wxString name;
    uint8_t steps = 0;
    uint8_t enableSlot = 0;  // condition slot of group 0 that enables the tool
    std::vector<wxString> resultTexts;  // result code n uses text n, counting from 1

    wxString resultText(int code) const;
};

// One entry's text: UTF-8 up to its first zero byte, or all 41 bytes.
wxString kdToolEntryText(const eKDToolEntry& entry);

// The tools of a table of count entries, in table order. Empty entries only separate groups,
// however many there are.
std::vector<eKDTool> kdWalkToolTable(const eKDToolEntry* entries, size_t count);

// What the tools menu shows for one tool record.
struct eKDToolMenuEntry {
    int id = 0;
    wxString text;
    bool enabled = false;
};
// slots: the 256 condition slots of group 0 (nullptr: none set).
std::vector<eKDToolMenuEntry> kdToolMenuEntries(const std::vector<eKDTool>& tools, const uint8_t* slots);

// A tool reply must have exactly 3 bytes; another count (not the failure value -1) gives the
// error text.
bool kdCheckToolReplyLength(int count, wxString& error);
// The progress dialog's value and text for a reply during a run.
int kdToolProgressValue(const eKDTool& tool, const uint8_t reply[3]);
wxString kdToolProgressText(const eKDTool& tool, const uint8_t reply[3]);

// One tool run on the device the bus has selected. The window owns the selection: select is
// called to address the device (it answers whether the device did).
class eKDToolRun {
public:
    // Reply flags of a tool command.
    static constexpr uint8_t failedFlag = 0x80;
    static constexpr uint8_t reportFlag = 0x01;
    static constexpr int replySize = 3;
    static constexpr int pollIntervalMs = 10;
    static constexpr int replyTimeoutMs = 500;

    enum eOutcome { disconnected, finished, failed, cancelled, broken };

    eKDToolRun(eKDBufferProtocol& protocol, eCommunication& communication);

    // Start or poll tool k; fills reply. A failure is shown in a warning box.
    bool sendToolCommand(uint8_t code, uint8_t k, uint8_t reply[replySize]);
    // A one-byte set-buffer with its acknowledgement.
    bool sendToolByte(uint8_t code, uint8_t value);

    // Selects the device through select, starts the tool, follows its progress and reports
    // the result. The accepted identifiers are left at 52..52 (the caller reads the device
    // again and then resets them).
    eOutcome run(const eKDTool& tool, int k, const std::function<bool()>& select);

private:
    eKDBufferProtocol& protocol;
    eCommunication& comm;
};
