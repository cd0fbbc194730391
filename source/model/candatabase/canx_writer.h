#pragma once
// Writing CANX files: message objects with the CAN inputs that read from them, a power unit's
// standard streams, and saving a document so that an older file stays whole until the new one
// is complete.
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class wxXmlNode;
class wxXmlDocument;

// A document of elements written as it is made, byte for byte as the toolkit saves the same
// tree with an indent of 2 (and escaping what it escapes): a large conversion builds no tree.
class eCanxXmlStream {
public:
    eCanxXmlStream();
    void open(const char* name);
    void attribute(const char* name, const wxString& value);
    void attribute(const char* name, const char* ascii);
    void attribute(const char* name, int64_t value);
    // Upper-case hexadecimal, as "%X" gives it.
    void hexAttribute(const char* name, uint32_t value);
    void close();
    // The bytes once every element is closed; false when a text held a character UTF-8 has
    // no form for (the toolkit refuses such a document too).
    bool finish(std::string& bytes);

private:
    void endStartTag();
    void indent(size_t depth);
    void escaped(const wchar_t* text, size_t length);
    std::string out;
    std::vector<std::string> names;
    bool startOpen = false;
    bool failed = false;
};
// The elements and attributes of a tree (no other nodes) on the stream.
void writeCanxTree(eCanxXmlStream& stream, const wxXmlNode* node);

// A new "mob" with the frames of the project's CAN inputs on element index, not attached.
wxXmlNode* makeCanxMob(const wxString& name, int32_t index, uint32_t identifier, uint32_t type, uint32_t frames,
                       const eCanbusMuxSettings& mux);
wxXmlNode* addCanxFrame(wxXmlNode* mob, uint32_t row, const wxString& id, uint32_t frequency);
// The same "mob" and "frame" opened on a stream (without the project's inputs), and a channel.
void openCanxMob(eCanxXmlStream& stream, const wxString& name, uint32_t identifier, uint32_t type, uint32_t frames,
                 const eCanbusMuxSettings& mux);
void openCanxFrame(eCanxXmlStream& stream, uint32_t row, const wxString& id, uint32_t frequency);
void writeCanxChannel(eCanxXmlStream& stream, const wxString& name, const eCanbusInputSettings& settings);
wxXmlNode* addCanxChannel(wxXmlNode* frame, const wxString& name, const eCanbusInputSettings& settings);
// The same channel, not attached.
wxXmlNode* makeCanxChannel(const wxString& name, const eCanbusInputSettings& settings);
// The text without the characters XML 1.0 cannot hold (control characters but tab and line
// ends, surrogates, U+FFFE and U+FFFF): written as it stands, the file would be no XML.
wxString canxXmlText(const wxString& text);

// The standard-stream forms: every attribute as the stream table gives it.
wxXmlNode* addCanxStreamFrame(wxXmlNode* mob, uint32_t row, const wxString& id, uint32_t frequency);
struct eCanxStreamChannel {
    const char* name;
    int byteOffset;
    const char* unit;  // "" for none
    int bitCount;
    int bitPosition;
    int min;
    int max;
    int multiplier;
    int divider;
    int decimalPlaces;  // 255 for none
};
wxXmlNode* addCanxStreamChannel(wxXmlNode* frame, const wxString& prefix, const eCanxStreamChannel& channel);

// The variable of group "general" the standard streams read that the loaded definition lacks,
// empty when it has them all.
wxString findMissingStreamOption();
// False (with the message shown) when an option is missing or the file cannot be saved.
bool writeKvqStandardStreams(const wxString& path, const wxString& prefix);
// The file name proposed for a stream base identifier: "KVQ", "KVQ2" ...
wxString kvqStreamFileName(uint32_t baseId);

// The file of one message object.
bool saveMessageObjectCanx(const wxString& path, const wxString& name, int32_t index, uint32_t identifier,
                           uint32_t type, uint32_t frames, const eCanbusMuxSettings& mux);
// Takes root; saves it with a two-space indent under a temporary name renamed over path, and
// shows "Unable to save CANX file '%s'." when that fails (the old file stays).
bool saveCANXFile(const wxString& path, wxXmlNode* root);
// The same for a finished stream.
bool saveCANXFile(const wxString& path, eCanxXmlStream& stream);
// Indented by 2, through a temporary file; false (without a message) when it cannot be saved.
bool saveXmlDocumentAtomically(const wxString& path, const wxXmlDocument& document);
