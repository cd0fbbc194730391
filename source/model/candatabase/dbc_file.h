#pragma once
// Reading a CAN database in the DBC text format into plain records: messages, their signals
// and the signals' comments. The file is outside input: its size, its records and each name
// are bounded before they are kept, and what cannot be kept is listed in warnings.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct eDbcSignal {
    int32_t muxKind = 0;  // 0 ordinary, 1 the message's multiplexer switch, 2 multiplexed
    wxString name;
    wxString unit;
    uint8_t isSigned = 0;
    uint8_t isBigEndian = 0;
    // Least significant bit; big-endian signals in the frame's big-endian numbering (bit 63 is
    // the top bit of byte 0). Inside the frame when position + bitCount <= 64.
    uint8_t position = 0;
    uint8_t bitCount = 0;  // 1..64
    // The start bit as the file gives it (0..511): where a signal of a frame longer than eight
    // bytes lies, which position cannot say.
    uint16_t startBit = 0;
    uint32_t line = 0;  // of the file, for warnings
    double factor = 0;
    double offset = 0;
    double minimum = 0;
    double maximum = 0;
    int32_t muxValue = 0;
    wxString comment;

    // The toolkit's string copies where it is moved: records move by swapping their strings,
    // so a growing or sorted list of them does not copy every name again.
    eDbcSignal() = default;
    eDbcSignal(const eDbcSignal&) = default;
    eDbcSignal& operator=(const eDbcSignal&) = default;
    eDbcSignal(eDbcSignal&& other) noexcept { swap(other); }
    eDbcSignal& operator=(eDbcSignal&& other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(eDbcSignal& other) noexcept
    {
        std::swap(muxKind, other.muxKind);
        name.swap(other.name);
        unit.swap(other.unit);
        std::swap(isSigned, other.isSigned);
        std::swap(isBigEndian, other.isBigEndian);
        std::swap(position, other.position);
        std::swap(bitCount, other.bitCount);
        std::swap(startBit, other.startBit);
        std::swap(line, other.line);
        std::swap(factor, other.factor);
        std::swap(offset, other.offset);
        std::swap(minimum, other.minimum);
        std::swap(maximum, other.maximum);
        std::swap(muxValue, other.muxValue);
        comment.swap(other.comment);
    }
};

struct eDbcMessage {
    uint32_t id = 0;  // 11 bits, or 29 bits with bit 29 set for an extended frame
    uint8_t length = 0;  // 0..64; above 8 a CAN FD frame
    uint32_t line = 0;
    wxString name;
    std::vector<eDbcSignal> signals;

    // Moves by swapping, as a signal does.
    eDbcMessage() = default;
    eDbcMessage(const eDbcMessage&) = default;
    eDbcMessage& operator=(const eDbcMessage&) = default;
    eDbcMessage(eDbcMessage&& other) noexcept { swap(other); }
    eDbcMessage& operator=(eDbcMessage&& other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(eDbcMessage& other) noexcept
    {
        std::swap(id, other.id);
        std::swap(length, other.length);
        std::swap(line, other.line);
        name.swap(other.name);
        signals.swap(other.signals);
    }
};

// Stored form of a DBC identifier: bit 31 marks an extended frame.
uint32_t dbcIdToCanId(uint32_t raw);

// The records as JSON: {"messages":[{"id","length","name","signals":[{"name","muxKind",
// "muxValue","unit","isSigned","isBigEndian","position","bitCount","factor","offset","minimum",
// "maximum","comment"}]}]}, identifiers as stored, one message a line.
class eDbcFile;
std::string dbcFileToJson(const eDbcFile& file);

struct eDbcFileIndex;

class eDbcFile {
public:
    static constexpr size_t maxFileBytes = 64u << 20;
    static constexpr size_t maxMessages = 65536;
    static constexpr size_t maxSignals = 262144;  // in the whole file
    static constexpr size_t maxNameLength = 256;
    static constexpr size_t maxUnitLength = 256;
    static constexpr size_t maxCommentLength = 65536;

    // Appends what the file holds; false (after a message box) when it cannot be opened or is
    // too large to be a DBC file.
    bool load(const wxString& path);
    // The same from bytes in memory (no message box).
    void read(const char* data, size_t size);

    void setSignalComment(uint32_t id, const wxString& name, const wxString& comment);
    void sortAndClean();

    std::vector<eDbcMessage> messages;
    static constexpr size_t maxFrameBytes = 64;

    // Lines that were skipped or cut, for the caller to show or trace; when nothing was read,
    // the last one says why.
    std::vector<wxString> warnings;

private:
    void readLine(const char* begin, const char* end, size_t lineNumber);
    void readMessage(const char* p, const char* end, size_t lineNumber);
    void readSignal(const char* p, const char* end, size_t lineNumber);
    void readComment(const char* p, const char* end, size_t lineNumber);
    void warn(size_t lineNumber, const char* what);
    void warn(size_t lineNumber, const wxString& what);
    void warnFile(const wxString& what);

    bool utf8 = true;
    bool skippingMessage = false;  // signals of a skipped message are skipped with it
    bool inQuote = false;          // a comment runs on over further lines
    size_t quoteLine = 0;          // where it opened
    const char* textEnd = nullptr; // of the text being read
    char lineEndChar = '\n';
    bool full = false;
    size_t signalCount = 0;
    eDbcFileIndex* index = nullptr;  // while reading: first message of an id, first signal of a name
};
