#include "model/candatabase/canx_writer.h"

#include "model/candatabase/canx_format.h"
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/atomic_file.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/unit_table.h"

#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace {

// Formatting through the toolkit's printf costs more than the node it is for.
wxString number(int64_t v)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return wxString::FromAscii(text, size_t(end - text));
}

const char* const streamOptions[] = {"exportCANIF",   "exportBaseID",         "exportStatus",
                                     "exportAnalogs", "exportOutputCurrents", "exportOutputVoltages"};

int32_t streamOption(const char* id)
{
    const eMemoryMapVarEntry* v = g_memoryMap.getVar("general", id);
    return v ? v->getRaw() : 0;
}

} // namespace

// Saving without the trace around it.
static bool saveCanxDocument(const wxString& path, wxXmlNode* root);

wxXmlNode* makeCanxMob(const wxString& name, int32_t index, uint32_t identifier, uint32_t type, uint32_t frames,
                       const eCanbusMuxSettings& mux)
{
    auto* mob = new wxXmlNode(wxXML_ELEMENT_NODE, "mob");
    mob->AddAttribute("id", canxXmlText(name));
    mob->AddAttribute("canbusID", wxString::Format("%X", identifier & 0x1FFFFFFF));
    mob->AddAttribute("ext", number((identifier & canxExtendedFlag) ? 1 : 0));
    mob->AddAttribute("width", number(frames));
    if (type >= 1 && type <= 31)
        mob->AddAttribute("shift", number(type));
    else if ((type & 0x80) && g_memoryMap.definitionVersion >= canxMuxVersion) {
        mob->AddAttribute("type", wxString::Format("Compound%i", int(mux.bitCount)));
        mob->AddAttribute("compoundOffset", wxString::Format("%X", unsigned(mux.startValue)));
        mob->AddAttribute("compoundBitPosition", number(mux.bitPosition));
        mob->AddAttribute("compoundEndian", mux.endian ? "be" : "le");
    } else if (type >= 32) {
        wxString text;
        if (type == 32)
            text = "MotecM800Set1A";
        else if (type == 33)
            text = "MotecM800Set1B";
        else if (type & 0x80) {
            // A fixed compound layout below the multiplexer settings: its size from bits 4-6.
            const uint32_t kind = (type >> 4) & 7;
            text = wxString::Format("Compound%u", kind == 5 ? 8u : kind == 6 ? 16u : kind);
        }
        mob->AddAttribute("type", text);
        if (type & 0x80)
            mob->AddAttribute("compoundOffset", wxString::Format("%X", unsigned((type & 15) * 8)));
    }

    eCanbusInputAdapter* inputs = presentAdapter<eCanbusInputAdapter>(canInputKind);
    if (!inputs)
        return mob;
    const uint32_t count = inputs->getCount();
    for (uint32_t row = 0; row < frames && row < 256; row++) {
        wxXmlNode* frame = nullptr;
        for (uint32_t k = 0; k < count; k++) {
            const eCanbusInputSettings s = inputs->getSettings(int32_t(k));
            if (int32_t(s.mobIndex) != index || s.mobOffset != row)
                continue;
            if (!frame)
                frame = addCanxFrame(mob, row, wxString::Format("frame +%u", row), 0);
            addCanxChannel(frame, inputs->getName(int32_t(k)), s);
        }
    }
    return mob;
}

wxXmlNode* addCanxFrame(wxXmlNode* mob, uint32_t row, const wxString& id, uint32_t frequency)
{
    auto* frame = new wxXmlNode(wxXML_ELEMENT_NODE, "frame");
    mob->AddChild(frame);
    frame->AddAttribute("offset", number(row));
    frame->AddAttribute("id", canxXmlText(id));
    if (frequency != 0)
        frame->AddAttribute("frequency", number(frequency));
    return frame;
}

wxString canxXmlText(const wxString& text)
{
    // XML 1.0 has no way to write these, not even escaped.
    const auto outside = [](wxUniChar c) {
        const uint32_t v = c.GetValue();
        return (v < 0x20 && v != 0x09 && v != 0x0A && v != 0x0D) || (v >= 0xD800 && v <= 0xDFFF) || v == 0xFFFE ||
               v == 0xFFFF || v > 0x10FFFF;
    };
    if (std::none_of(text.begin(), text.end(), outside))
        return text;
    wxString kept;
    for (const wxUniChar c : text)
        if (!outside(c))
            kept += c;
    return kept;
}

wxXmlNode* addCanxChannel(wxXmlNode* frame, const wxString& name, const eCanbusInputSettings& s)
{
    wxXmlNode* c = makeCanxChannel(name, s);
    frame->AddChild(c);
    return c;
}

wxXmlNode* makeCanxChannel(const wxString& name, const eCanbusInputSettings& s)
{
    wxString id = name;
    wxString unit = theUnitTable.getUnitName({s.quantity, s.unit});
    uint8_t decimals = s.decimalPlaces;
    wxString overrideText;
    if (s.overrideChannel != noOperand) {
        overrideText = formatOperand(s.overrideChannel, false);
        wxString flat = overrideText;
        flat.Replace(".", "_");
        id = "c_" + flat;
        const eLogMapEntry& channel = g_logMap.channel(s.overrideChannel & 0x3FF);
        // The XML name, which the reader looks units up by.
        unit = theUnitTable.getUnitName({channel.getQuantity(), channel.getUnitIndex()});
        decimals = canxDecimalsOfDivider(channel.getDivider(), 0);
    }
    auto* c = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
    c->AddAttribute("id", canxXmlText(id));
    c->AddAttribute("type", canxChannelTypeText(s.dataFormat, s.dataEndian));
    const uint32_t natural = canxNaturalBits(s.dataFormat);
    if (natural != 64)
        c->AddAttribute("byteOffset", number(s.byteOffset));
    if (!unit.empty())
        c->AddAttribute("unit", canxXmlText(unit));
    // A free bit field always says where it lies: 64 bits at 0 would read back as 8.
    if (s.bitCount != natural || s.bitPosition != 0 || natural == 64) {
        c->AddAttribute("bitCount", number(s.bitCount));
        c->AddAttribute("bitPosition", number(s.bitPosition));
    }
    if (int16_t(s.multiplier) != 1)
        c->AddAttribute("multiplier", number(int16_t(s.multiplier)));
    if (int16_t(s.divider) != 1)
        c->AddAttribute("divider", number(int16_t(s.divider)));
    if (int16_t(s.offset) != 0)
        c->AddAttribute("offset", number(int16_t(s.offset)));
    if (decimals != 0)
        c->AddAttribute("decimalPlaces", number(decimals));
    if (!overrideText.empty())
        c->AddAttribute("override", overrideText);
    return c;
}

wxXmlNode* addCanxStreamFrame(wxXmlNode* mob, uint32_t row, const wxString& id, uint32_t frequency)
{
    auto* frame = new wxXmlNode(wxXML_ELEMENT_NODE, "frame");
    mob->AddChild(frame);
    frame->AddAttribute("offset", number(row));
    frame->AddAttribute("id", id);
    frame->AddAttribute("frequency", number(frequency));
    return frame;
}

wxXmlNode* addCanxStreamChannel(wxXmlNode* frame, const wxString& prefix, const eCanxStreamChannel& ch)
{
    auto* c = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
    frame->AddChild(c);
    c->AddAttribute("id", "c_" + prefix + "_" + wxString::FromUTF8(ch.name));
    c->AddAttribute("type", "u8");
    c->AddAttribute("byteOffset", number(ch.byteOffset));
    if (*ch.unit)
        c->AddAttribute("unit", wxString::FromUTF8(ch.unit));
    c->AddAttribute("bitCount", number(ch.bitCount));
    c->AddAttribute("bitPosition", number(ch.bitPosition));
    c->AddAttribute("min", number(ch.min));
    c->AddAttribute("max", number(ch.max));
    if (ch.multiplier != 1)
        c->AddAttribute("multiplier", number(ch.multiplier));
    if (ch.divider != 1)
        c->AddAttribute("divider", number(ch.divider));
    if (ch.decimalPlaces != 255)
        c->AddAttribute("decimalPlaces", number(ch.decimalPlaces));
    return c;
}

wxString findMissingStreamOption()
{
    for (const char* id : streamOptions)
        if (!g_memoryMap.getVar("general", id))
            return id;
    return wxString();
}

wxString kvqStreamFileName(uint32_t baseId)
{
    switch (baseId) {
    case 0x670: return "KVQ2";
    case 0x678: return "KVQ3";
    case 0x680: return "KVQ4";
    default: return "KVQ";
    }
}

bool writeKvqStandardStreams(const wxString& path, const wxString& prefix)
{
    tracePrintf("saveCANXFile begin\n");
    const wxString missing = findMissingStreamOption();
    if (!missing.empty()) {
        thePrompt().messageBox("Variable 'general." + missing + "' not found.", productTitle, wxOK | wxICON_ERROR,
                               nullptr);
        tracePrintf("saveCANXFile end\n");
        return false;
    }
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    auto* mob = new wxXmlNode(wxXML_ELEMENT_NODE, "mob");
    root->AddChild(mob);
    mob->AddAttribute("id", "m_" + prefix);
    mob->AddAttribute("canbusID", wxString::Format("%X", unsigned(streamOption("exportBaseID")) & 0xFFFF));
    mob->AddAttribute("canbusIF", number(int64_t(streamOption("exportCANIF")) + 1));
    mob->AddAttribute("width", "8");

    const char* const A = "A";
    const char* const V = "V";
    const char* const C = "\xC2\xB0" "C";
    if (streamOption("exportStatus")) {
        wxXmlNode* f = addCanxStreamFrame(mob, 0, "summary", 20);
        const eCanxStreamChannel summary[] = {
            {"status", 0, "", 4, 0, 0, 15, 1, 1, 255},
            {"totalCurrent", 1, A, 8, 0, 0, 255, 1, 1, 255},
            {"batteryVoltage", 2, V, 8, 0, 0, 255, 16000, 147, 3},
            {"boardTemperatureL", 3, C, 8, 0, 0, 255, 1, 1, 255},
            {"boardTemperatureR", 4, C, 8, 0, 0, 255, 1, 1, 255},
            {"flashTemperature", 5, C, 8, 0, 0, 255, 1, 1, 255},
        };
        for (const eCanxStreamChannel& c : summary)
            addCanxStreamChannel(f, prefix, c);
        f = addCanxStreamFrame(mob, 1, "statuses", 20);
        std::vector<std::string> names;
        for (int i = 1; i <= 16; i++)
            names.push_back("o" + std::to_string(i) + ".status");
        for (int i = 1; i <= 16; i++)
            names.push_back("o" + std::to_string(i) + ".active");
        for (int i = 1; i <= 16; i++)
            addCanxStreamChannel(f, prefix, {names[size_t(i - 1)].c_str(), (i - 1) / 2, "", 3, i % 2 ? 5 : 1, 0, 7, 1,
                                             1, 255});
        for (int i = 1; i <= 16; i++)
            addCanxStreamChannel(f, prefix, {names[size_t(i + 15)].c_str(), (i - 1) / 2, "", 1, i % 2 ? 4 : 0, 0, 1,
                                             1, 1, 255});
    }
    struct eBlock {
        const char* option;
        const char* frame;
        uint32_t row;
        uint32_t frequency;
        const char* member;
        int first;
        const char* unit;
        int max;
        int multiplier;
        int divider;
        int decimals;
    };
    const eBlock blocks[] = {
        {"exportAnalogs", "a_voltages1_8", 2, 62, "a%i.voltage", 1, V, 5000, 5000, 255, 3},
        {"exportAnalogs", "a_voltages9_16", 3, 62, "a%i.voltage", 9, V, 5000, 5000, 255, 3},
        {"exportOutputCurrents", "o_currents1_8", 4, 20, "o%i.current", 1, A, 65535, 100, 4, 2},
        {"exportOutputCurrents", "o_currents9_16", 5, 20, "o%i.current", 9, A, 65535, 100, 4, 2},
        {"exportOutputVoltages", "o_voltages1_8", 6, 20, "o%i.voltage", 1, V, 3, 4000, 63, 3},
        {"exportOutputVoltages", "o_voltages9_16", 7, 20, "o%i.voltage", 9, V, 3, 4000, 63, 3},
    };
    for (const eBlock& b : blocks) {
        if (!streamOption(b.option))
            continue;
        wxXmlNode* f = addCanxStreamFrame(mob, b.row, b.frame, b.frequency);
        for (int i = b.first; i < b.first + 8; i++) {
            const std::string name = wxString::Format(b.member, i).ToStdString();
            addCanxStreamChannel(f, prefix,
                                 {name.c_str(), i - b.first, b.unit, 8, 0, 0, b.max, b.multiplier, b.divider,
                                  b.decimals});
        }
    }
    const bool saved = saveCanxDocument(path, root);
    tracePrintf("saveCANXFile end\n");
    return saved;
}

bool saveMessageObjectCanx(const wxString& path, const wxString& name, int32_t index, uint32_t identifier,
                           uint32_t type, uint32_t frames, const eCanbusMuxSettings& mux)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    root->AddChild(makeCanxMob(name, index, identifier, type, frames, mux));
    return saveCANXFile(path, root);
}

bool saveCANXFile(const wxString& path, wxXmlNode* root)
{
    tracePrintf("saveCANXFile begin\n");
    const bool saved = saveCanxDocument(path, root);
    tracePrintf("saveCANXFile end\n");
    return saved;
}

namespace {

// The toolkit's memory stream grows its buffer by each write's size, which copies a large
// document over and over; a string grows geometrically.
class eStringOutputStream : public wxOutputStream {
public:
    explicit eStringOutputStream(std::string& out) : out(out) {}

private:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        out.append(static_cast<const char*>(buffer), size);
        return size;
    }
    std::string& out;
};

} // namespace

bool saveXmlDocumentAtomically(const wxString& path, const wxXmlDocument& document)
{
    std::string bytes;
    eStringOutputStream stream(bytes);
    if (!document.Save(stream, 2))
        return false;
    return saveFileAtomically(path, bytes.data(), bytes.size()) == eSaveResult::ok;
}

static bool saveCanxDocument(const wxString& path, wxXmlNode* root)
{
    wxXmlDocument document;
    document.SetRoot(root);
    const bool saved = saveXmlDocumentAtomically(path, document);
    if (!saved)
        thePrompt().messageBox(wxString::Format("Unable to save CANX file '%s'.", path), productTitle,
                               wxOK | wxICON_ERROR, nullptr);
    return saved;
}
