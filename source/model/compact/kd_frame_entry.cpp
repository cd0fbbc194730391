#include "model/compact/kd_frame_entry.h"

wxString formatHexId(uint32_t id)
{
    if (isExtendedId(id))
        return wxString::Format("%08X", unsigned(id & 0x1FFFFFFFu));
    return wxString::Format("%03X", unsigned(id & 0x7FFu));
}

wxString formatFrameBytes(const eKDFrameEntry& entry)
{
    if (entry.remote)
        return "RTR";
    wxString text;
    const unsigned n = dataByteCount(entry.length);
    for (unsigned i = 0; i < n; ++i) {
        if (i == 4)
            text += "  ";
        else if (i > 0)
            text += ' ';
        text += wxString::Format("%02X", unsigned(entry.data[i]));
    }
    return text;
}

wxString formatFrameRate(uint64_t periodMicroseconds)
{
    if (periodMicroseconds == 0)
        return wxString();
    const double seconds = double(periodMicroseconds) / 1000000.0;
    if (seconds < 0.001)
        return "> 1000 Hz";
    if (seconds > 1.0)
        return "< 1 Hz";
    return wxString::FromCDouble(1.0 / seconds, 1) + " Hz";
}

wxString formatTransmitRate(const eKDFrameEntry& entry)
{
    if (!entry.cyclic)
        return "Manual";
    wxString text = wxString::Format("%u Hz", unsigned(entry.frequency));
    if (entry.paused)
        text += wxString(L" [\u200A ]");
    else
        text += " [X]";
    return text;
}

wxString frameEntryCellText(const eKDFrameEntry& entry, long column, bool transmitMode)
{
    switch (column) {
    case 1:
        return formatHexId(entry.id) + "h";
    case 2:
        return wxString::Format("%i", int(entry.length));
    case 3:
        return formatFrameBytes(entry);
    case 4:
        return transmitMode ? formatTransmitRate(entry) : formatFrameRate(entry.period);
    case 5:
        return wxString::Format("%u", unsigned(entry.count));
    case 6:
        if (transmitMode)
            return entry.comment;
        return entry.received ? wxString() : wxString("Tx");
    default:
        return wxString();
    }
}
