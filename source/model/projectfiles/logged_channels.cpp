// The log rates of channels and channel groups in projects: written from the working image's
// rate tables, applied back with the 1000-byte limit per log frame.
#include "model/logmap/channel_names.h"
#include "model/logmap/log_frequency.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/projectfiles/project_parts.h"
#include "core/operand_parser.h"
#include "foundation/trace.h"

#include <wx/xml/xml.h>

#include <array>
#include <vector>

namespace {
using namespace imageLayout;
const char* const conditionNames[4] = {"base", "cond2", "cond3", "cond4"};
constexpr uint32_t notLoggedEntry = 0x07070707;

wxString loggedChannelName(uint16_t channel)
{
    eIOperandParser* parser = theOperandParser();
    return parser ? parser->formatOperand(channel, false) : formatOperand(channel, false);
}

// A channel number below 1024, or -1.
int32_t channelOfName(const wxString& id)
{
    uint16_t code;
    if (eIOperandParser* parser = theOperandParser()) {
        wxString error;
        code = parser->parseOperand(id, error);
    } else {
        code = g_logMap.findChannel(id);
    }
    return code < logMapChannelCount ? int32_t(code) : -1;
}

void addCodes(wxXmlNode* node, const uint8_t* codes)
{
    for (int k = 0; k < 4; k++)
        node->AddAttribute(conditionNames[k], logFrequencyName(codes[k]));
}

void readCodes(const wxXmlNode* node, uint8_t* codes)
{
    for (int k = 0; k < 4; k++)
        codes[k] = parseLogFrequency(node->GetAttribute(conditionNames[k], ""));
}

void setEntry(uint8_t* entry, uint32_t value)
{
    for (int k = 0; k < 4; k++)
        entry[k] = uint8_t(value >> (8 * (3 - k)));
}

bool isElementNode(const wxXmlNode* node, const char* name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

bool groupHasEntry(const eLogGroup& group)
{
    return group.groupFrequencyIndex >= 0 && group.groupFrequencyIndex < int32_t(groupRateCount);
}
} // namespace

wxXmlNode* loggedChannelsXml()
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "loggedChannels");
    eConfigImage& image = g_memoryMap.working();
    const int32_t count = std::min(g_logMap.getChannelCount(), logMapChannelCount);
    eChildAppender children(node);
    for (int32_t n = 4; n < count; n++) {
        const eLogMapEntry& entry = g_logMap.channel(uint32_t(n));
        if (!entry.isNamed() || entry.name.StartsWith("placeholder") || entry.clientFlag || entry.hidden)
            continue;
        auto* channel = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
        channel->AddAttribute("id", loggedChannelName(uint16_t(n)));
        addCodes(channel, image.channelRate(uint32_t(n)));
        children.add(channel);
    }
    return node;
}

wxXmlNode* loggedGroupsXml()
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "loggedGroups");
    eConfigImage& image = g_memoryMap.working();
    for (const eLogGroup& group : g_logMap.groups) {
        if (!groupHasEntry(group))
            continue;
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "group");
        element->AddAttribute("id", group.name);
        addCodes(element, image.groupRate(uint32_t(group.groupFrequencyIndex)));
        node->AddChild(element);
    }
    return node;
}

void eMemoryMap::loadLoggedChannels(wxXmlNode* node, eMigrationReport* report)
{
    const uint64_t total = stopwatchNow();
    const uint64_t parse = stopwatchNow();
    struct eListed {
        uint8_t codes[4] = {7, 7, 7, 7};
        bool listed = false;
        wxString name;
    };
    std::vector<eListed> work(logMapChannelCount);
    double parseSeconds = 0;
    int usageComputations = 0;
    auto note = [&](const wxString& text) {
        if (report)
            report->addNote(text);
    };
    auto fits = [&]() {
        usageComputations++;
        return g_logMap.calculateLogFrameUsage(nullptr) <= uint32_t(logFrameMaxBytes);
    };
    if (node) {
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (!isElementNode(child, "channel"))
                continue;
            const wxString id = child->GetAttribute("id", "undefined param");
            const int32_t n = channelOfName(id);
            if (n < 0) {
                note(wxString::Format("Channel '%s' not found. Skipped.", id));
                continue;
            }
            readCodes(child, work[size_t(n)].codes);
            work[size_t(n)].listed = true;
            work[size_t(n)].name = id;
        }
        parseSeconds = stopwatchSeconds(parse);
        for (uint32_t n = 0; n < channelRateCount; n++)
            setEntry(workingImage.channelRate(n), notLoggedEntry);
        for (uint32_t n = 0; n < channelRateCount; n++) {
            const eListed& w = work[n];
            if (!w.listed || (w.codes[0] == 7 && w.codes[1] == 7 && w.codes[2] == 7 && w.codes[3] == 7))
                continue;
            std::copy(w.codes, w.codes + 4, workingImage.channelRate(n));
            if (!fits()) {
                setEntry(workingImage.channelRate(n), notLoggedEntry);
                note(wxString::Format("Logging of channel '%s' has been disabled.", w.name));
            }
        }
    }
    const int32_t known = std::min(g_logMap.getChannelCount(), logMapChannelCount);
    for (int32_t n = 0; n < known; n++) {
        if (work[size_t(n)].listed)
            continue;
        const int32_t code = g_logMap.channel(uint32_t(n)).logFrequency;
        if (code < 0 || code >= 7)
            continue;
        uint8_t* entry = workingImage.channelRate(uint32_t(n));
        std::fill(entry, entry + 4, uint8_t(code));
        if (!fits()) {
            setEntry(entry, notLoggedEntry);
            note(wxString::Format("Logging of channel '%s' has not been enabled.", loggedChannelName(uint16_t(n))));
        }
    }
    tracePrintf("loadLoggedChannels: total:%.3f s, parse:%.3f s, %i clpses\n", stopwatchSeconds(total), parseSeconds,
                usageComputations);
    tracePrintf("\n");
}

void eMemoryMap::loadLoggedGroups(wxXmlNode* node, eMigrationReport*)
{
    if (!node)
        return;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (!isElementNode(child, "group"))
            continue;
        const wxString id = child->GetAttribute("id", "undefined param");
        const eLogGroup* group = g_logMap.findGroup(id);
        if (!group) {
            tracePrintf("group '%s' not found\n", static_cast<const char*>(id.utf8_str()));
        } else if (!groupHasEntry(*group)) {
            tracePrintf("group '%s' found, but has no 'groupFreqIndex'\n", static_cast<const char*>(id.utf8_str()));
        } else {
            uint8_t codes[4];
            readCodes(child, codes);
            std::copy(codes, codes + 4, workingImage.groupRate(uint32_t(group->groupFrequencyIndex)));
        }
    }
}
