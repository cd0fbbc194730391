#include "model/compact/kd_device_tools.h"

#include "model/compact/kd_buffer_protocol.h"
#include "core/communication.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"

#include <wx/defs.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t allIdentifiers = 0xFFFFFFFFu;

} // namespace

wxString eKDTool::resultText(int code) const
{
    if (code == 0)
        return "OK";
    if (code == 255)
        return "<NOT IMPLEMENTED>";
    if (code < 0 || size_t(code) > resultTexts.size())
        return wxString::Format("Error code 0x%02X", unsigned(code));
    return resultTexts[size_t(code) - 1];
}

wxString kdToolEntryText(const eKDToolEntry& entry)
{
    const void* end = std::memchr(entry.text, 0, sizeof entry.text);
    const size_t length = end ? size_t(static_cast<const char*>(end) - entry.text) : sizeof entry.text;
    return wxString::FromUTF8(entry.text, length);
}

std::vector<eKDTool> kdWalkToolTable(const eKDToolEntry* entries, size_t count)
{
    std::vector<eKDTool> tools;
    if (!entries)
        return tools;
    size_t i = 0;
    while (i < count) {
        if (entries[i].isEmpty()) {
            ++i;
            continue;
        }
        eKDTool tool;
        tool.name = kdToolEntryText(entries[i]);
        tool.steps = entries[i].steps;
        tool.enableSlot = entries[i].condition;
        for (++i; i < count && !entries[i].isEmpty(); ++i)
            tool.resultTexts.push_back(kdToolEntryText(entries[i]));
        tools.push_back(std::move(tool));
    }
    return tools;
}

std::vector<eKDToolMenuEntry> kdToolMenuEntries(const std::vector<eKDTool>& tools, const uint8_t* slots)
{
    // Numbered by record: startTool takes the record with that number and sends it to the device.
    std::vector<eKDToolMenuEntry> entries;
    const size_t room = size_t(kdIdLastTool - kdIdFirstTool + 1);
    for (size_t k = 0; k < tools.size() && k < room; ++k)
        entries.push_back({kdIdFirstTool + int(k), tools[k].name, slots && slots[tools[k].enableSlot] != 0});
    return entries;
}

bool kdCheckToolReplyLength(int count, wxString& error)
{
    if (count == eKDToolRun::replySize)
        return true;
    if (count != -1)
        error = wxString::Format("sendToolCommand: got %i bytes, but expected %i bytes.", count, eKDToolRun::replySize);
    return false;
}

int kdToolProgressValue(const eKDTool& tool, const uint8_t reply[3]) { return std::min(int(tool.steps), int(reply[2])); }

wxString kdToolProgressText(const eKDTool& tool, const uint8_t reply[3])
{
    if (reply[1] != 0)
        return tool.name + "\n\n" + tool.resultText(reply[1]);
    const int steps = std::max(1, int(tool.steps));
    return tool.name + "\n\n" + wxString::Format("%i%%", kdToolProgressValue(tool, reply) * 100 / steps);
}

eKDToolRun::eKDToolRun(eKDBufferProtocol& bufferProtocol, eCommunication& communication)
    : protocol(bufferProtocol), comm(communication)
{
}

bool eKDToolRun::sendToolCommand(uint8_t code, uint8_t k, uint8_t reply[replySize])
{
    std::memset(reply, 0, replySize);
    comm.setFilter(kdReplyId, kdReplyId2);
    wxString error;
    if (protocol.sendPacket(code, &k, 1, error)) {
        uint8_t answer[26] = {};
        const int n = protocol.processGetBuffer(code, answer, sizeof answer, replyTimeoutMs, error);
        if (kdCheckToolReplyLength(n, error))
            std::memcpy(reply, answer, replySize);
        else if (error.empty())
            error = wxString::Format("processGetBuffer(0x%02X): failed", unsigned(code));
    }
    comm.setFilter(0, allIdentifiers);
    if (error.empty())
        return true;
    showMessageBox(wxString::Format("Failed to sendToolCommand.\n(%s)", error), wxOK | wxICON_WARNING);
    return false;
}

bool eKDToolRun::sendToolByte(uint8_t code, uint8_t value)
{
    comm.setFilter(kdReplyId, kdReplyId2);
    wxString error;
    const bool ok = protocol.sendSetBuffer(code, &value, 1, error, wxString());
    comm.setFilter(0, allIdentifiers);
    if (!ok)
        tracePrintf("sendToolByte(0x%02X): %s\n", unsigned(code), static_cast<const char*>(error.utf8_str()));
    return ok;
}

eKDToolRun::eOutcome eKDToolRun::run(const eKDTool& tool, int k, const std::function<bool()>& select)
{
    comm.setFilter(kdReplyId, kdReplyId);
    tracePrintf("setDevice\n");
    if (!select()) {
        showMessageBox("Device disconnected", wxOK);
        return disconnected;
    }
    tracePrintf("startTool: %s\n", static_cast<const char*>(tool.name.utf8_str()));
    const uint8_t number = uint8_t(k);
    uint8_t reply[replySize];
    if (!sendToolCommand(KD_BUF_TOOL_START, number, reply))
        return broken;

    bool hasFailed = (reply[0] & failedFlag) != 0;
    if (!hasFailed && reply[2] < tool.steps) {
        const int steps = tool.steps;
        bool stopped = false;
        {
            std::unique_ptr<eIProgress> progress =
                thePrompt().progress(productTitle, tool.name + "\n\n ", steps,
                                     promptProgressAppModal | promptProgressCanAbort | promptProgressAutoHide, nullptr);
            clockSleepMs(pollIntervalMs);
            while (sendToolCommand(KD_BUF_TOOL_STATUS, number, reply)) {
                if (reply[0] & failedFlag) {
                    hasFailed = true;
                    break;
                }
                // A prompt without a dialog runs the tool to its end.
                if (progress && !progress->update(kdToolProgressValue(tool, reply), kdToolProgressText(tool, reply))) {
                    stopped = true;
                    break;
                }
                if (reply[2] >= steps)
                    break;
                clockSleepMs(pollIntervalMs);
            }
        }
        if (stopped && !hasFailed) {
            comm.setFilter(kdReplyId, kdReplyId2);
            wxString error;
            if (!protocol.sendSetBuffer(KD_BUF_TOOL_CANCEL, &number, 1, error, wxString()))
                tracePrintf("abort tool: %s\n", static_cast<const char*>(error.utf8_str()));
            comm.setFilter(0, allIdentifiers);
            return cancelled;
        }
    }
    if (hasFailed) {
        showMessageBox(tool.name + " FAILED\n\n" + tool.resultText(reply[1]), wxOK | wxICON_ERROR);
        return failed;
    }
    if (reply[0] & reportFlag)
        showMessageBox(tool.name + " FINISHED SUCCESSFULLY\n\n" + tool.resultText(reply[1]),
                       wxOK | wxICON_INFORMATION);
    return finished;
}
