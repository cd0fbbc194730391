#include "model/compact/kd_html_writer.h"

#include "model/compact/compact_helpers.h"
#include "model/compact/kd_can_channels.h"
#include "model/compact/kd_device.h"
#include "foundation/default_browser.h"

#include <map>
#include <vector>

namespace {

wxString channelTableHead()
{
    wxString head = kdHtmlTableElement;
    for (int width : {80, 200, 150, 60, 150, 68, 53, 45, 37})
        head += kdFormat("\t<COL WIDTH=%i>\n", width);
    head += "\t<TR VALIGN=TOP>\n";
    for (const char* label :
         {"Byte (bit)", "Channel\t ", "Data type ", "Endian\t ", "Range\t ", "Multiplier", "Divider\t ", "Offset\t ",
          "Unit\t\t "})
        head += kdHtmlHeaderCell(label);
    head += "\t</TR>\n";
    return head;
}

wxString valueTableHead(unsigned number, const wxString& channelName)
{
    wxString head = "<BR>\n<BR>\n<SUP>" + kdFormat("%u)", number) + "</SUP> Values for channel: <B>" + channelName +
                    "</B>\n";
    head += kdHtmlTableElement;
    head += "\t<COL WIDTH=80>\n\t<COL WIDTH=200>\n\t<TR VALIGN=TOP>\n";
    head += kdHtmlHeaderCell("Value\t  ");
    head += kdHtmlHeaderCell("Description");
    head += "\t</TR>\n";
    return head;
}

wxString valueRow(int32_t value, const wxString& text)
{
    return "<TR VALIGN=TOP>\n\t<TD> <P> <FONT size=\"2\"> " + kdFormat("%i", int(value)) +
           " </FONT> <P> </TD>\n\t<TD> <P> <FONT size=\"2\"> " + text + " </FONT> <P> </TD>\n</TR>\n";
}

struct eEnumeratedChannel {
    wxString displayName;
    uint8_t list;
};

// The value range a channel can show, from its raw limits and its scaling.
wxString valueRange(const eKDChannelEntry& entry, unsigned width, bool isSigned)
{
    const uint32_t m = entry.multiplier;
    const int32_t o = entry.offset;
    const uint32_t d = nonZeroDivider(decodeLargeNumber(entry.divider));
    const unsigned w = width > 32 ? 32 : width;
    if (isSigned) {
        const int64_t lo = -(int64_t(1) << (w - 1));
        const int64_t hi = (int64_t(1) << (w - 1)) - 1;
        if (d <= 1)
            return formatIntRange(int32_t(m * uint32_t(lo) + uint32_t(o)), int32_t(m * uint32_t(hi) + uint32_t(o)));
        return formatRealRange(o + double(m) * double(lo) / d, o + double(m) * double(hi) / d);
    }
    const uint32_t hi = w >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << w) - 1;
    if (d <= 1 && o >= 0)
        return formatUnsignedRange(uint32_t(o), m * hi + uint32_t(o));
    if (d <= 1)
        return formatIntRange(o, int32_t(uint32_t(o) + m * hi));
    return formatRealRange(o, o + double(m) * double(hi) / d);
}

} // namespace

wxString formatRealRange(double low, double high)
{
    wxString a = kdFixed(low, 3), b = kdFixed(high, 3);
    while (a.EndsWith("0") && b.EndsWith("0")) {
        a.RemoveLast();
        b.RemoveLast();
    }
    if (a.EndsWith(".") && b.EndsWith(".")) {
        a.RemoveLast();
        b.RemoveLast();
    }
    return a + " &ndash; " + b;
}

wxString formatIntRange(int32_t low, int32_t high) { return kdFormat("%i &ndash; %i", int(low), int(high)); }

wxString formatUnsignedRange(uint32_t low, uint32_t high) { return kdFormat("%u &ndash; %u", low, high); }

void exportHTML([[maybe_unused]] const eKDDevice& device, const eKDDescriptor& descriptor, const wxString& path,
                wxWindow* parent, bool openInBrowser)
{
    const eKDCanChannels walk(descriptor, parent);
    std::map<uint8_t, std::vector<eKDExportChannel>> pages[eKDDescriptor::frameSlots];
    bool compoundIndexMet = false;
    eKDNameNumbering names;
    for (int s = 0; s < eKDDescriptor::frameSlots; ++s) {
        walk.forEachCandidate(s, [&](const eKDExportChannel& channel) {
            if (channel.isCompoundIndex()) {
                compoundIndexMet = true;
                return;
            }
            if (!walk.conditionTrue(channel))
                return;
            if (channel.isArray()) {
                walk.reportArray();
                return;
            }
            uint32_t identifier = 0;
            if (!walk.frameIdentifier(s, uint8_t(channel.page()), identifier))
                return;
            pages[s][uint8_t(channel.page())].push_back(channel);
            names.count(channel.name);
        });
    }

    eKDTextExport out;
    out << kdHtmlDocumentHead << channelTableHead();
    std::vector<eEnumeratedChannel> enumerations;
    for (int s = 0; s < eKDDescriptor::frameSlots; ++s) {
        for (const auto& [page, channels] : pages[s]) {
            out << "\t<TR>\n\t\t<TD COLSPAN=9 VALIGN=TOP BGCOLOR=\"#CCCCCC\"> <P> <FONT size=\"2\"> <B> "
                << kdEscapeHtml(descriptor.frameName[s]) << kdFormat("+%i (default: ", int(page))
                << formatCanId(walk.slotIdentifier(s) + page) << ") </B> </FONT> <P> </TD>\n\t</TR>\n";
            for (const eKDExportChannel& channel : channels) {
                const eKDChannelEntry& entry = *channel.entry;
                unsigned width = 0;
                bool isSigned = false;
                switch (channel.valueType()) {
                case 0:
                case 6: width = 8; break;
                case 1: width = 8; isSigned = true; break;
                case 2: width = 16; break;
                case 3: width = 16; isSigned = true; break;
                case 4: width = 32; break;
                case 5: width = 32; isSigned = true; break;
                default: break;
                }
                const bool field = entry.bitCount != 0 && entry.bitCount != width;
                const unsigned w = field ? entry.bitCount : width;
                const int b = channel.byteOffset();

                wxString byteCell = width == 16   ? kdFormat("%i..%i", b, b + 1)
                                    : width == 32 ? kdFormat("%i..%i", b, b + 3)
                                                  : kdFormat("%i", b);
                if (field)
                    byteCell += kdFormat(" (%i)", int(entry.bitPosition));
                const wxString displayName = kdEscapeHtml(names.next(channel.name));
                wxString nameCell = displayName;
                if (channel.isEnumeration()) {
                    enumerations.push_back({displayName, entry.decimals});
                    nameCell += kdFormat("<SUP>%u)</SUP>", unsigned(enumerations.size()));
                }
                const wxString typeCell =
                    w == 1 ? wxString("1bit flag") : kdFormat("%ubit ", w) + (isSigned ? "signed" : "unsigned");
                wxString endianCell;
                if (width >= 16)
                    endianCell = (entry.flags & 0xC0) == 0x80 ? "little" : (entry.flags & 0xC0) == 0xC0 ? "little-nibble" : "big";
                const bool enumeration = channel.isEnumeration();
                const wxString cells[9] = {
                    byteCell,
                    nameCell,
                    typeCell,
                    endianCell,
                    enumeration ? wxString("enumeration") : valueRange(entry, w, isSigned),
                    enumeration ? wxString("1") : kdFormat("%u", unsigned(entry.multiplier)),
                    enumeration ? wxString("1") : kdFormat("%u", nonZeroDivider(decodeLargeNumber(entry.divider))),
                    enumeration ? wxString("0") : kdFormat("%i", int(entry.offset)),
                    kdEscapeHtml(channel.unit),
                };
                out << "\t<TR VALIGN=TOP>\n";
                for (const wxString& cell : cells)
                    out << "\t\t<TD> <P> <FONT size=\"2\"> " << cell << " </FONT> <P> </TD>\n";
                out << "\t</TR>\n";
            }
        }
    }
    out << "</TABLE>\n";
    unsigned number = 0;
    for (const eEnumeratedChannel& e : enumerations) {
        out << valueTableHead(++number, e.displayName);
        for (const eKDValueTextEntry* text : descriptor.valueTextList(e.list))
            out << valueRow(text->value, kdEscapeHtml(kdValueText(*text)));
        out << "</TABLE>\n";
    }
    out << kdHtmlDocumentTail;
    if (out.save(path, parent) && openInBrowser)
        openFileInDefaultBrowser(path);
    if (compoundIndexMet)
        kdExportMessage("Compound Index not supported.\n", wxICON_WARNING, parent);
}
