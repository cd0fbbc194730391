#include "compact/kd_transmit_list.h"

#include "compact/kd_frame_statistics.h"
#include "core/communication.h"
#include "foundation/configuration.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/confbase.h>

#include <algorithm>

namespace {

bool isBlank(wxUniChar c) { return c == ' ' || c == '\t'; }
bool isLetter(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHex(wxUniChar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
unsigned hexValue(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a') + 10;
    return unsigned(c - 'A') + 10;
}

void dropTrailingBlanks(const wxString& text, size_t& end)
{
    while (end > 0 && isBlank(text[end - 1]))
        --end;
}

// The decimal number at the start of the text (blanks, a sign, digits); no digits give 0.
// Long digit runs stop growing at the 32-bit range instead of overflowing.
int64_t leadingNumber(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + int64_t(text[i] - '0'), 0xFFFFFFFFll);
    return negative ? -value : value;
}

} // namespace

wxString formatTransmitEntry(const eKDFrameEntry& entry)
{
    wxString text = formatHexId(entry.id) + wxString::Format("  %i  ", int(entry.length));
    if (entry.remote) {
        text += "RTR";
    } else {
        for (unsigned i = 0; i < dataByteCount(entry.length); ++i)
            text += wxString::Format("%02X ", unsigned(entry.data[i]));
    }
    text += wxString::Format(" manual=%i,cycle=%iHz,paused=%i", entry.cyclic ? 0 : 1, int(entry.frequency),
                             int(entry.paused));
    if (!entry.comment.empty())
        text += "  #" + entry.comment;
    return text;
}

bool parseTransmitEntry(eKDFrameEntry& entry, const wxString& text)
{
    size_t end = text.length();
    const size_t hash = text.find('#');
    wxString comment;
    if (hash != wxString::npos) {
        comment = text.substr(hash + 1);
        end = hash;
    }

    // Key and value pairs, from the end.
    int64_t manual = 0, paused = 0, cycle = 0;
    for (;;) {
        const size_t equals = text.rfind('=', end == 0 ? 0 : end - 1);
        if (equals == wxString::npos || equals == 0 || equals >= end)
            break;
        wxString value = text.substr(equals + 1, end - equals - 1);
        value.Trim(true).Trim(false);
        size_t unitStart = value.length();
        while (unitStart > 0 && isLetter(value[unitStart - 1]))
            --unitStart;
        const wxString unit = value.substr(unitStart).Lower();
        const int64_t number = leadingNumber(value.substr(0, unitStart));
        size_t keyEnd = equals;
        dropTrailingBlanks(text, keyEnd);
        size_t keyStart = keyEnd;
        while (keyStart > 0 && isLetter(text[keyStart - 1]))
            --keyStart;
        const wxString key = text.substr(keyStart, keyEnd - keyStart).Lower();
        if (key == "manual")
            manual = number;
        else if (key == "paused")
            paused = number;
        else if (key == "cycle" && (unit == "hz" || unit.empty()))
            cycle = number;
        end = keyStart;
        dropTrailingBlanks(text, end);
        if (end > 0 && text[end - 1] == ',')
            --end;
    }

    eKDFrameEntry parsed = entry;
    parsed.comment = comment;
    parsed.cyclic = manual == 0 ? 1 : 0;
    parsed.paused = paused != 0 ? 1 : 0;
    parsed.frequency = uint8_t(cycle);
    parsed.enabled = (manual != 0 || paused == 0) ? 1 : 0;

    std::fill(std::begin(parsed.data), std::end(parsed.data), uint8_t(0));
    if (end > 2 && text.substr(end - 3, 3).Upper() == "RTR") {
        parsed.remote = 1;
        end -= 3;
    } else {
        parsed.remote = 0;
        uint8_t bytes[8];
        int n = 0;
        while (n < 8) {
            dropTrailingBlanks(text, end);
            if (end < 2 || !isHex(text[end - 1]) || !isHex(text[end - 2]))
                break;
            bytes[n++] = uint8_t(hexValue(text[end - 2]) << 4 | hexValue(text[end - 1]));
            end -= 2;
        }
        for (int i = 0; i < n; ++i)
            parsed.data[i] = bytes[n - 1 - i];
    }

    dropTrailingBlanks(text, end);
    if (end < 2 || text[end - 1] < '0' || text[end - 1] > '8' || !isBlank(text[end - 2]))
        return false;
    parsed.length = uint8_t(text[end - 1] - '0');
    --end;

    dropTrailingBlanks(text, end);
    size_t idStart = end;
    while (idStart > 0 && isHex(text[idStart - 1]))
        --idStart;
    const size_t digits = end - idStart;
    if (digits == 0)
        return false;  // no identifier
    uint32_t value = 0;
    for (size_t i = idStart; i < end; ++i)
        value = (value << 4) | hexValue(text[i]);  // only the low bits survive the masks
    const bool extended = digits >= 5 || (digits == 4 && value > 0x7FF);
    parsed.id = extended ? ((value & 0x1FFFFFFFu) | extendedIdFlag) : (value & 0x7FFu);
    parsed.count = 0;
    entry = parsed;
    return true;
}

bool transmitEntryLess(const eKDFrameEntry& a, const eKDFrameEntry& b)
{
    if (a.id != b.id)
        return a.id < b.id;
    if (a.remote != b.remote)
        return a.remote < b.remote;
    if (a.length != b.length)
        return a.length < b.length;
    const unsigned n = dataByteCount(a.length);
    return std::lexicographical_compare(a.data, a.data + n, b.data, b.data + n);
}

eKDTransmitList::eKDTransmitList(eCommunication& communication, eKDFrameStatistics& statistics)
    : communication(communication), statistics(statistics)
{
}

wxString eKDTransmitList::keyOf(int slot)
{
    return wxString::Format("transmitFrame%i", slot + 1);
}

void eKDTransmitList::load()
{
    list.clear();
    wxConfigBase& config = theConfiguration.regConfig();
    for (int n = 1; n <= maxEntries; ++n) {
        const wxString key = keyOf(n - 1);
        wxString text;
        if (!config.Read(key, &text))
            continue;
        eKDFrameEntry entry = newTransmitEntry();
        if (!parseTransmitEntry(entry, text)) {
            tracePrintf("%s: not a transmit frame: %s\n", static_cast<const char*>(key.utf8_str()),
                        static_cast<const char*>(text.utf8_str()));
            continue;
        }
        entry.slot = uint8_t(n - 1);
        insertSorted(entry);
    }
}

void eKDTransmitList::save(const eKDFrameEntry& entry)
{
    wxConfigBase& config = theConfiguration.regConfig();
    config.Write(keyOf(entry.slot), formatTransmitEntry(entry));
    config.Flush();
}

int eKDTransmitList::firstFreeSlot() const
{
    bool used[maxEntries] = {};
    for (const eKDFrameEntry& e : list)
        if (e.slot < maxEntries)
            used[e.slot] = true;
    for (int s = 0; s < maxEntries; ++s)
        if (!used[s])
            return s;
    return maxEntries;
}

size_t eKDTransmitList::insertSorted(const eKDFrameEntry& entry)
{
    const auto at = std::upper_bound(list.begin(), list.end(), entry, transmitEntryLess);
    const auto inserted = list.insert(at, entry);  // may move the vector: begin() only after it
    return size_t(inserted - list.begin());
}

bool eKDTransmitList::prepareNew(int copyIndex, eKDFrameEntry& entry)
{
    const int slot = firstFreeSlot();
    if (slot >= maxEntries) {
        showMessageBox(wxString::Format("Too many frames to transmit (max %i).", maxEntries), wxOK | wxCENTRE);
        return false;
    }
    if (copyIndex >= 0 && size_t(copyIndex) < list.size()) {
        entry = list[size_t(copyIndex)];
        entry.count = 0;
        entry.tick = 0;
        entry.selected = 0;
    } else {
        entry = newTransmitEntry();
    }
    entry.slot = uint8_t(slot);
    return true;
}

size_t eKDTransmitList::addConfirmed(const eKDFrameEntry& entry)
{
    const size_t at = insertSorted(entry);
    save(entry);
    return at;
}

size_t eKDTransmitList::replaceConfirmed(size_t index, const eKDFrameEntry& entry)
{
    eKDFrameEntry edited = entry;
    if (index < list.size()) {
        edited.slot = list[index].slot;
        list.erase(list.begin() + long(index));
    }
    const size_t at = insertSorted(edited);
    save(edited);
    return at;
}

void eKDTransmitList::deleteEntry(size_t index)
{
    if (index >= list.size())
        return;
    theConfiguration.deleteRegEntry(keyOf(list[index].slot));
    list.erase(list.begin() + long(index));
}

bool eKDTransmitList::deleteSelected()
{
    bool any = false;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].selected) {
            deleteEntry(i);
            any = true;
        }
    }
    return any;
}

bool eKDTransmitList::sendEntry(eKDFrameEntry& entry)
{
    if (offline)
        return false;
    const uint8_t* d = entry.data;
    // A refused frame is neither counted nor recorded.
    if (!communication.sendDataID_N(entry.id, entry.length, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], true,
                                    entry.remote != 0))
        return false;
    if (entry.count < countLimit)
        ++entry.count;
    statistics.recordFrame(entry.id, entry.data, entry.length, entry.remote != 0, statistics.elapsedMicroseconds(),
                           false);
    return true;
}

void eKDTransmitList::toggle(size_t index)
{
    if (index >= list.size())
        return;
    eKDFrameEntry& e = list[index];
    if (e.cyclic) {
        const uint8_t wasPaused = e.paused;
        e.paused = wasPaused ? 0 : 1;
        e.tick = 255;  // the next tick counts from 0
        e.enabled = wasPaused;
        save(e);
    } else {
        sendEntry(e);
    }
}

bool eKDTransmitList::toggleSelected()
{
    bool any = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].selected) {
            toggle(i);
            any = true;
        }
    }
    return any;
}

bool eKDTransmitList::startSelected()
{
    bool any = false;
    for (size_t i = 0; i < list.size(); ++i) {
        eKDFrameEntry& e = list[i];
        if (!e.selected)
            continue;
        if (e.cyclic && !e.paused)
            continue;  // running already
        toggle(i);
        any = true;
    }
    return any;
}

bool eKDTransmitList::pauseSelected()
{
    bool any = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].selected && list[i].cyclic && !list[i].paused) {
            toggle(i);
            any = true;
        }
    }
    return any;
}

bool eKDTransmitList::selectAll()
{
    bool any = false;
    for (eKDFrameEntry& e : list) {
        if (!e.selected) {
            e.selected = 1;
            any = true;
        }
    }
    return any;
}

bool eKDTransmitList::runCycle()
{
    bool sent = false;
    for (eKDFrameEntry& e : list) {
        if (!e.cyclic || e.paused)
            continue;
        e.tick = uint8_t(e.tick + 1);
        if (unsigned(e.frequency) * e.tick >= 20) {
            e.tick = 0;
            sent = sendEntry(e) || sent;
        }
    }
    return sent;
}

int eKDTransmitList::selectedCount() const
{
    return int(std::count_if(list.begin(), list.end(), [](const eKDFrameEntry& e) { return e.selected != 0; }));
}

eKDTransmitTools eKDTransmitList::tools() const
{
    eKDTransmitTools t;
    const int n = selectedCount();
    t.edit = n == 1;
    t.remove = n > 0;
    for (const eKDFrameEntry& e : list) {
        if (!e.selected)
            continue;
        if (e.cyclic && !e.paused)
            t.pause = true;
        else
            t.start = true;
    }
    return t;
}
