/*
 * Turns message objects, frames and channels into CANX XML, either as a wxXml tree or as text
 * appended to a stream, and saves the finished bytes. Shared templates choose the attributes of
 * project elements, and two small adapters pass them to a node or to the stream, so both ways
 * agree. The standard streams have their own helpers, fed by fixed tables and by options in the
 * memory map. On a stream, attributes must directly follow open(), because opening a child ends
 * the start tag. Both ways hold the whole document in memory before saveFileAtomically is given
 * the path.
 */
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
#include "platform/utf8.h"

#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Formatting through the toolkit's printf costs more than the node it is for.
wxString number(int64_t v)
{
    // An int64_t needs at most 20 characters with its sign, so to_chars cannot run out of room. It
    // writes no terminator, hence the explicit length below.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return wxString::FromAscii(text, size_t(end - text));
}

// All of these must exist before a standard stream is written, even those whose frames turn out to
// be switched off.
const char* const streamOptions[] = {"exportCANIF",   "exportBaseID",         "exportStatus",
                                     "exportAnalogs", "exportOutputCurrents", "exportOutputVoltages"};

// A variable that is not found reads as 0, the same as an option switched off.
// writeKvqStandardStreams therefore checks for missing ones first.
int32_t streamOption(const char* id)
{
    const eMemoryMapVarEntry* v = g_memoryMap.getVar("general", id);
    return v ? v->getRaw() : 0;
}

} // namespace

// Saving without the trace around it.
static bool saveCanxDocument(const wxString& path, wxXmlNode* root);

namespace {

// The attributes of an element, added to a node of a tree or written on a stream: what an
// element says is decided once, for both.
class eNodeAttributes {
public:
    explicit eNodeAttributes(wxXmlNode* node) : node(node) {}
    void text(const char* name, const wxString& value) { node->AddAttribute(name, value); }
    void text(const char* name, const char* value) { node->AddAttribute(name, wxString::FromAscii(value)); }
    void integer(const char* name, int64_t value) { node->AddAttribute(name, number(value)); }
    void hex(const char* name, uint32_t value) { node->AddAttribute(name, wxString::Format("%X", value)); }

private:
    wxXmlNode* node;
};

// Has the same method names as eNodeAttributes, so the templates below accept either. It keeps a
// reference, so the stream must outlive it.
class eStreamAttributes {
public:
    explicit eStreamAttributes(eCanxXmlStream& stream) : stream(stream) {}
    void text(const char* name, const wxString& value) { stream.attribute(name, value); }
    void text(const char* name, const char* value) { stream.attribute(name, value); }
    void integer(const char* name, int64_t value) { stream.attribute(name, value); }
    void hex(const char* name, uint32_t value) { stream.hexAttribute(name, value); }

private:
    eCanxXmlStream& stream;
};

// The order of the calls is the order of the attributes in the file. The low seven bits and bit
// 0x80 of type select the form: 1 to 31 is written as a shift, 32 and above as a named type, and 0
// as neither.
template <class A>
void mobAttributes(A& a, const wxString& name, uint32_t identifier, uint32_t type, uint32_t frames,
                   const eCanbusMuxSettings& mux)
{
    a.text("id", canxXmlText(name));
    // The low 29 bits are the CAN identifier. The flag for the extended form is cut off here and
    // written separately as ext.
    a.hex("canbusID", identifier & 0x1FFFFFFF);
    a.integer("ext", (identifier & canxExtendedFlag) ? 1 : 0);
    a.integer("width", frames);
    if (type >= 1 && type <= 31)
        a.integer("shift", type);
    else if ((type & 0x80) && g_memoryMap.definitionVersion >= canxMuxVersion) {
        // From this definition version on, the layout comes from mux and the remaining bits of
        // type are not looked at. A bitCount of 8 gives Compound8.
        a.text("type", ("Compound" + std::to_string(int(mux.bitCount))).c_str());
        a.hex("compoundOffset", unsigned(mux.startValue));
        a.integer("compoundBitPosition", mux.bitPosition);
        a.text("compoundEndian", mux.endian ? "be" : "le");
    } else if (type >= 32) {
        std::string text;
        if (type == 32)
            text = "MotecM800Set1A";
        else if (type == 33)
            text = "MotecM800Set1B";
        else if (type & 0x80) {
            // A fixed compound layout below the multiplexer settings: its size from bits 4-6.
            const uint32_t kind = (type >> 4) & 7;
            // Kinds 5 and 6 stand for 8 and 16 bits; other kinds are written as they are. Type
            // 0xD2 has kind 5 and becomes Compound8.
            text = "Compound" + std::to_string(kind == 5 ? 8u : kind == 6 ? 16u : kind);
        }
        a.text("type", text.c_str());
        // The low four bits count in steps of 8: type 0xD2 gives 2 * 8 = 16, written in
        // hexadecimal as 10.
        if (type & 0x80)
            a.hex("compoundOffset", unsigned((type & 15) * 8));
    }
}

// A frequency of 0 means none is given and leaves the attribute out, unlike addCanxStreamFrame,
// which writes it in any case.
template <class A> void frameAttributes(A& a, uint32_t row, const wxString& id, uint32_t frequency)
{
    a.integer("offset", row);
    a.text("id", canxXmlText(id));
    if (frequency != 0)
        a.integer("frequency", frequency);
}

// Values equal to the defaults (multiplier and divider 1, offset and decimals 0) are left out.
// With an override channel, the id, unit and decimals come from that channel instead of from the
// input's own name and settings.
template <class A> void channelAttributes(A& a, const wxString& name, const eCanbusInputSettings& s)
{
    wxString id = name;
    wxString unit = theUnitTable.getUnitName({s.quantity, s.unit});
    uint8_t decimals = s.decimalPlaces;
    wxString overrideText;
    if (s.overrideChannel != noOperand) {
        overrideText = formatOperand(s.overrideChannel, false);
        // The id takes underscores for dots while the override attribute keeps the dotted text:
        // a.b gives the id c_a_b and the override a.b.
        wxString flat = overrideText;
        flat.Replace(".", "_");
        id = "c_" + flat;
        // The low ten bits of the operand are the index into the log map, so it lies between 0 and
        // 1023.
        const eLogMapEntry& channel = g_logMap.channel(s.overrideChannel & 0x3FF);
        // The XML name, which the reader looks units up by.
        unit = theUnitTable.getUnitName({channel.getQuantity(), channel.getUnitIndex()});
        decimals = canxDecimalsOfDivider(channel.getDivider(), 0);
    }
    a.text("id", canxXmlText(id));
    a.text("type", canxChannelTypeText(s.dataFormat, s.dataEndian));
    const uint32_t natural = canxNaturalBits(s.dataFormat);
    // A 64-bit natural size marks a free bit field, which is located by bitPosition alone and so
    // gets no byte offset.
    if (natural != 64)
        a.integer("byteOffset", s.byteOffset);
    if (!unit.empty())
        a.text("unit", canxXmlText(unit));
    // A free bit field always says where it lies: 64 bits at 0 would read back as 8.
    if (s.bitCount != natural || s.bitPosition != 0 || natural == 64) {
        // Both are written together even if just one differs: 4 bits at position 0 in a format of
        // 8 natural bits still states position 0.
        a.integer("bitCount", s.bitCount);
        a.integer("bitPosition", s.bitPosition);
    }
    // Read as signed 16-bit values here and below, so a stored 0xFFFF is written as -1.
    if (int16_t(s.multiplier) != 1)
        a.integer("multiplier", int16_t(s.multiplier));
    if (int16_t(s.divider) != 1)
        a.integer("divider", int16_t(s.divider));
    if (int16_t(s.offset) != 0)
        a.integer("offset", int16_t(s.offset));
    if (decimals != 0)
        a.integer("decimalPlaces", decimals);
    if (!overrideText.empty())
        a.text("override", overrideText);
}

} // namespace

// The inputs are matched by index, not by name or identifier, so index must be the element index
// of this message object in the project. The caller owns the returned node until it is attached to
// a parent.
wxXmlNode* makeCanxMob(const wxString& name, int32_t index, uint32_t identifier, uint32_t type, uint32_t frames,
                       const eCanbusMuxSettings& mux)
{
    auto* mob = new wxXmlNode(wxXML_ELEMENT_NODE, "mob");
    eNodeAttributes a(mob);
    mobAttributes(a, name, identifier, type, frames, mux);

    // Without the input adapter the result is still a valid mob, just one without frames.
    eCanbusInputAdapter* inputs = presentAdapter<eCanbusInputAdapter>(canInputKind);
    if (!inputs)
        return mob;
    const uint32_t count = inputs->getCount();
    // Each row goes through all inputs again, so the limit of 256 also bounds the work when frames
    // is large. The width attribute keeps the full count.
    for (uint32_t row = 0; row < frames && row < 256; row++) {
        // Created at the first input found for this row, so a row that no input reads gets no
        // frame element. Frames come out in row order, channels in the order of the inputs.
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

// The mob owns the new frame; the returned pointer is for adding channels and must not be deleted.
wxXmlNode* addCanxFrame(wxXmlNode* mob, uint32_t row, const wxString& id, uint32_t frequency)
{
    auto* frame = new wxXmlNode(wxXML_ELEMENT_NODE, "frame");
    mob->AddChild(frame);
    eNodeAttributes a(frame);
    frameAttributes(a, row, id, frequency);
    return frame;
}

// Leaves the element open. The caller writes the frames into it and then calls close() on the
// stream.
void openCanxMob(eCanxXmlStream& stream, const wxString& name, uint32_t identifier, uint32_t type, uint32_t frames,
                 const eCanbusMuxSettings& mux)
{
    stream.open("mob");
    eStreamAttributes a(stream);
    mobAttributes(a, name, identifier, type, frames, mux);
}

// Also stays open for its channels and must be closed before the next frame is opened, or that one
// would be nested inside it.
void openCanxFrame(eCanxXmlStream& stream, uint32_t row, const wxString& id, uint32_t frequency)
{
    stream.open("frame");
    eStreamAttributes a(stream);
    frameAttributes(a, row, id, frequency);
}

// Opens and closes its element itself, so the frame it belongs to must be the innermost open
// element when this is called.
void writeCanxChannel(eCanxXmlStream& stream, const wxString& name, const eCanbusInputSettings& settings)
{
    stream.open("channel");
    eStreamAttributes a(stream);
    channelAttributes(a, name, settings);
    stream.close();
}

wxString canxXmlText(const wxString& text)
{
    // XML 1.0 has no way to write these, not even escaped.
    const auto outside = [](wxUniChar c) {
        const uint32_t v = c.GetValue();
        return (v < 0x20 && v != 0x09 && v != 0x0A && v != 0x0D) || (v >= 0xD800 && v <= 0xDFFF) || v == 0xFFFE ||
               v == 0xFFFF || v > 0x10FFFF;
    };
    // Nearly every text passes here and is returned as it is; a new string is built just when
    // something must be dropped.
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

// The caller owns the node until it is added to a frame, as addCanxChannel does at once.
wxXmlNode* makeCanxChannel(const wxString& name, const eCanbusInputSettings& s)
{
    auto* c = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
    eNodeAttributes a(c);
    channelAttributes(a, name, s);
    return c;
}

// The id is written without canxXmlText, so it has to be text that XML can hold, such as the
// literals used below.
wxXmlNode* addCanxStreamFrame(wxXmlNode* mob, uint32_t row, const wxString& id, uint32_t frequency)
{
    auto* frame = new wxXmlNode(wxXML_ELEMENT_NODE, "frame");
    mob->AddChild(frame);
    frame->AddAttribute("offset", number(row));
    frame->AddAttribute("id", id);
    frame->AddAttribute("frequency", number(frequency));
    return frame;
}

// Each channel is declared as u8, with bitCount and bitPosition selecting its part of the byte.
// Prefix kvq1 and name o1.status give the id c_kvq1_o1.status. The strings of ch are copied into
// the node, so they need to live just for this call.
wxXmlNode* addCanxStreamChannel(wxXmlNode* frame, const wxString& prefix, const eCanxStreamChannel& ch)
{
    auto* c = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
    frame->AddChild(c);
    c->AddAttribute("id", "c_" + prefix + "_" + wxString::FromUTF8(ch.name));
    c->AddAttribute("type", "u8");
    c->AddAttribute("byteOffset", number(ch.byteOffset));
    // Tests the first character, so the unit may be empty but not null.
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

// Returns the first missing name in table order, so the message names one variable even if several
// are absent.
wxString findMissingStreamOption()
{
    for (const char* id : streamOptions)
        if (!g_memoryMap.getVar("general", id))
            return id;
    return wxString();
}

// The listed identifiers are 8 apart, which matches the width of 8 that the stream's message
// object has. Any other base falls back to the plain name.
wxString kvqStreamFileName(uint32_t baseId)
{
    switch (baseId) {
    case 0x670: return "KVQ2";
    case 0x678: return "KVQ3";
    case 0x680: return "KVQ4";
    default: return "KVQ";
    }
}

// Builds one message object with up to eight frames; each option that is 0 leaves its frames out.
// The row numbers are fixed, so the other frames keep their offsets and the width stays 8.
bool writeKvqStandardStreams(const wxString& path, const wxString& prefix)
{
    tracePrintf("saveCANXFile begin\n");
    const wxString missing = findMissingStreamOption();
    if (!missing.empty()) {
        thePrompt().messageBox("Variable 'general." + missing + "' not found.", productTitle, wxOK | wxICON_ERROR,
                               nullptr);
        // The early return also prints the end line, so begin and end stay paired in the trace.
        tracePrintf("saveCANXFile end\n");
        return false;
    }
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    auto* mob = new wxXmlNode(wxXML_ELEMENT_NODE, "mob");
    root->AddChild(mob);
    mob->AddAttribute("id", "m_" + prefix);
    // Only the low 16 bits of the option are used, written in upper-case hexadecimal without a
    // prefix.
    mob->AddAttribute("canbusID", wxString::Format("%X", unsigned(streamOption("exportBaseID")) & 0xFFFF));
    // The option counts from 0 and the attribute from 1: a stored 0 is written as 1.
    mob->AddAttribute("canbusIF", number(int64_t(streamOption("exportCANIF")) + 1));
    mob->AddAttribute("width", "8");

    const char* const A = "A";
    const char* const V = "V";
    // The degree sign in UTF-8. The literal is split because C is a hexadecimal digit and would
    // otherwise be read as part of the escape.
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
        // Owns the texts that the channel records merely point to. It is filled completely before
        // any c_str() is taken, since growing it could move the strings. Entries 0 to 15 are the
        // statuses, 16 to 31 the active flags.
        std::vector<std::string> names;
        for (int i = 1; i <= 16; i++)
            names.push_back("o" + std::to_string(i) + ".status");
        for (int i = 1; i <= 16; i++)
            names.push_back("o" + std::to_string(i) + ".active");
        // Two outputs share a byte, the odd one at bit position 5 and the even one at 1, three
        // bits each. Output 3 lies in byte (3 - 1) / 2 = 1 at position 5, output 4 in the same
        // byte at position 1.
        for (int i = 1; i <= 16; i++)
            addCanxStreamChannel(f, prefix, {names[size_t(i - 1)].c_str(), (i - 1) / 2, "", 3, i % 2 ? 5 : 1, 0, 7, 1,
                                             1, 255});
        // The active flag takes the one bit position below the status: 4 for odd outputs, 0 for
        // even ones. Output 1 finds its name at index 16.
        for (int i = 1; i <= 16; i++)
            addCanxStreamChannel(f, prefix, {names[size_t(i + 15)].c_str(), (i - 1) / 2, "", 1, i % 2 ? 4 : 0, 0, 1,
                                             1, 1, 255});
    }
    // One frame of eight channels, a byte each. member is a printf pattern that takes the channel
    // number, and first is the number of the channel in byte 0.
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
    // Each option governs two neighbouring rows, for channels 1 to 8 and 9 to 16. The scale goes
    // with the decimals: for the analog voltages raw 255 * 5000 / 255 is 5000, or 5.000 with three
    // decimals.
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
            // Kept in a local because the record passed on holds just a pointer to the characters.
            // In row 3, i = 9 gives a9.voltage at byte 0.
            const std::string name = wxString::Format(b.member, i).ToStdString();
            addCanxStreamChannel(f, prefix,
                                 {name.c_str(), i - b.first, b.unit, 8, 0, 0, b.max, b.multiplier, b.divider,
                                  b.decimals});
        }
    }
    // Calls the form without trace lines, as this function prints its own; saveCANXFile would
    // print a second pair.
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

// root is used up whether or not saving works, so the caller must not touch or delete it
// afterwards.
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
    // Reports the full size as written; a smaller count would tell the stream that the write had
    // failed.
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        out.append(static_cast<const char*>(buffer), size);
        return size;
    }
    std::string& out;
};

} // namespace

// The document is first written to memory, so a failure in Save returns before the file at path is
// involved at all.
bool saveXmlDocumentAtomically(const wxString& path, const wxXmlDocument& document)
{
    std::string bytes;
    eStringOutputStream stream(bytes);
    if (!document.Save(stream, 2))
        return false;
    return saveFileAtomically(path, bytes.data(), bytes.size()) == eSaveResult::ok;
}

// The document owns root from SetRoot on and deletes the whole tree when this function returns,
// after a failure too.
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

// The declaration ends with a line break, which is why open() puts none before the root element.
eCanxXmlStream::eCanxXmlStream() { out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

// The closing bracket is held back until a child or the end tag follows, so that close() can still
// write the short form for an element without children.
void eCanxXmlStream::endStartTag()
{
    if (startOpen)
        out += '>';
    startOpen = false;
}

void eCanxXmlStream::indent(size_t depth)
{
    out += '\n';
    out.append(depth * 2, ' ');
}

void eCanxXmlStream::open(const char* name)
{
    endStartTag();
    // The number of elements already open is the depth of the new one, so this has to come before
    // its name is pushed.
    if (!names.empty())
        indent(names.size());
    out += '<';
    out += name;
    names.push_back(name);
    startOpen = true;
}

// Ends the innermost open element and does nothing when none is open. Opening mob, then frame, and
// closing twice gives the mob tag, an indented self-closing frame on its own line, and the mob end
// tag followed by a line break.
void eCanxXmlStream::close()
{
    if (names.empty())
        return;
    if (startOpen) {
        out += "/>";
        startOpen = false;
    } else {
        // The element itself is still in names, so one less is its own depth and the end tag lines
        // up with its start tag.
        indent(names.size() - 1);
        out += "</";
        out += names.back();
        out += '>';
    }
    names.pop_back();
    if (names.empty())
        out += '\n';
}

// The continue statements belong to the loop, so a character replaced here is not appended a
// second time below.
void eCanxXmlStream::escaped(const wchar_t* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const uint32_t c = uint32_t(text[i]);
        switch (c) {
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '&': out += "&amp;"; continue;
        // Line ends and tabs are written as references because an XML reader turns them into
        // spaces when they stand bare in an attribute.
        case '\r': out += "&#xD;"; continue;
        case '"': out += "&quot;"; continue;
        case '\t': out += "&#x9;"; continue;
        case '\n': out += "&#xA;"; continue;
        default: break;
        }
        // Surrogates and values past U+10FFFF are no characters: the toolkit's save would cut
        // the element short, so the document is refused instead.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            // Stays set for the rest of the document. Writing goes on, so callers need not check
            // each attribute; finish() reports it.
            failed = true;
            continue;
        }
        appendUtf8(out, c);
    }
}

void eCanxXmlStream::attribute(const char* name, const wxString& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    // In a build where wxString stores UTF-8, wx_str() would give bytes while length() counts
    // characters, and the two would not fit together.
    static_assert(std::is_same_v<wxStringCharType, wchar_t>, "texts are read as the wide characters they hold");
    escaped(value.wx_str(), value.length());
    out += '"';
}

void eCanxXmlStream::attribute(const char* name, const char* ascii)
{
    out += ' ';
    out += name;
    out += "=\"";
    for (const char* c = ascii; *c; ++c) {
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a
        // different character value.
        const wchar_t w = wchar_t(static_cast<unsigned char>(*c));
        escaped(&w, 1);
    }
    out += '"';
}

void eCanxXmlStream::attribute(const char* name, int64_t value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out += ' ';
    out += name;
    out += "=\"";
    out.append(text, end);
    out += '"';
}

// Eight digits at most, so the buffer suffices. to_chars gives lower-case letters, which are
// raised afterwards: 0x1a0 is written as 1A0.
void eCanxXmlStream::hexAttribute(const char* name, uint32_t value)
{
    char text[12];
    char* end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    std::transform(text, end, text, [](char c) { return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c; });
    out += ' ';
    out += name;
    out += "=\"";
    out.append(text, end);
    out += '"';
}

// Closes whatever is still open. On failure bytes is left as it was; on success the text is
// swapped out, so a stream can be finished just once.
bool eCanxXmlStream::finish(std::string& bytes)
{
    while (!names.empty())
        close();
    if (failed)
        return false;
    bytes.swap(out);
    return true;
}

// Writes a node's attributes before going down into its children, as the stream requires. A null
// node or one that is no element is skipped, with everything below it.
void writeCanxTree(eCanxXmlStream& stream, const wxXmlNode* node)
{
    if (!node || node->GetType() != wxXML_ELEMENT_NODE)
        return;
    stream.open(node->GetName().utf8_string().c_str());
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        stream.attribute(a->GetName().utf8_string().c_str(), a->GetValue());
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        writeCanxTree(stream, c);
    stream.close();
}

bool saveCANXFile(const wxString& path, eCanxXmlStream& stream)
{
    tracePrintf("saveCANXFile begin\n");
    std::string bytes;
    // A document refused by finish() never reaches the save, so the file at path is left alone.
    // Both kinds of failure show the same message.
    const bool saved = stream.finish(bytes) && saveFileAtomically(path, bytes.data(), bytes.size()) == eSaveResult::ok;
    if (!saved)
        thePrompt().messageBox(wxString::Format("Unable to save CANX file '%s'.", path), productTitle,
                               wxOK | wxICON_ERROR, nullptr);
    tracePrintf("saveCANXFile end\n");
    return saved;
}
