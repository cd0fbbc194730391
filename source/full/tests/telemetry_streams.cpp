/*
 * Converts the DBC files of a folder into source tables for a telemetry stream, once as Java and
 * once as C++. generateTelemetryStreams gathers the messages of all usable files into one list and
 * hands that list to writeTelemetryStream twice. The writer builds each file as a string, takes
 * the wording that differs between the languages from an eLanguage record, and derives rate and
 * mask from each signal's comment. Failures are traced and end up as status 1, but one failed
 * output does not stop the other.
 */
#include "full/tests/telemetry_streams.h"

#include "model/candatabase/dbc_file.h"
#include "model/compact/kd_device_commands.h"
#include "foundation/generated_file.h"
#include "foundation/process_exit.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// The pieces of text in which the two outputs differ, so that one set of format strings serves
// both. The records below are filled by position: a new field must go into both at the same place.
struct eLanguage {
    const char* fileName;
    const char* head;
    const char* frameOpen;
    const char* frameClose;
    const char* framesArray;
    const char* signalOpen;
    const char* signalClose;
    const char* signalsArray;
    // Put behind factor and offset: 1.5 is written as 1.5000000F in C++, a float literal, and as
    // 1.5000000 in Java.
    const char* realSuffix;
};

const eLanguage cppTexts = {"stream.cpp", "#include \"stdafx.h\"\n#include \"stream.h\"\n", "{", "}",
                            "Frame g_frames[NUM_FRAMES] = {\n", "{", "}", "Signal g_signals[NUM_SIGNALS] = {\n",
                            "F"};
const eLanguage javaTexts = {"Stream.java", "public class Stream {\n", "new Frame(", ")",
                             "public static final Frame[] frames = new Frame[] {\n", "new Signal(", ")",
                             "public static final Signal[] signals = new Signal[] {\n", ""};

// A name or unit from a DBC file as the inside of a string literal of the output: quotes,
// backslashes and control characters escaped; beyond ASCII, Java gets \uXXXX (UTF-16 units)
// and C++ the UTF-8 bytes.
std::string literal(const wxString& text, bool java)
{
    std::string out;
    char escape[16];
    for (wxUniChar c : text) {
        const uint32_t u = c.GetValue();
        if (u == '"' || u == '\\') {
            out += '\\';
            // Only a quote or a backslash gets here, so the conversion to char loses nothing.
            out += char(u);
        } else if (u < 0x20 || u == 0x7F) {
            // Octal in both: a \u escape of a line end would break the Java source.
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(u));
            out += escape;
        } else if (u < 0x80) {
            out += char(u);
        } else if (java) {
            if (u >= 0x10000) {
                const uint32_t v = u - 0x10000;
                std::snprintf(escape, sizeof escape, "\\u%04X\\u%04X", unsigned(0xD800 + (v >> 10)),
                              unsigned(0xDC00 + (v & 0x3FF)));
            } else {
                std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(u));
            }
            out += escape;
        } else {
            out += wxString(c).utf8_string();
        }
    }
    return out;
}

// "%-30s" of the quoted name, padded by characters of the output.
std::string paddedName(const std::string& quoted)
{
    // The quotes count towards the width: "ABC" is 5 characters with them and gets 25 blanks. A
    // longer name is kept whole and pushes its row's remaining columns to the right.
    std::string out = quoted;
    if (out.size() < 30)
        out.append(30 - out.size(), ' ');
    return out;
}

// Adds up the widths of the signals, not the length of the message, so signals that share the same
// bits are each counted. 20 bits appear in the row's remark as 2 bytes + 4 bits.
int64_t frameBits(const eDbcMessage& m)
{
    int64_t bits = 0;
    for (const eDbcSignal& s : m.signals)
        bits += s.bitCount;
    return bits;
}

const char* const rule = "===============================================\n";

} // namespace

// The whole comment must be the number and its "x"; words before it make the conversion fail and
// give 2. "10x" gives 10, "0x10x" gives 16, and "0x10" gives 2 because it does not end in "x".
int telemetryRate(const wxString& comment)
{
    const wxString lower = comment.Lower();
    if (!lower.EndsWith("x"))
        return 2;
    wxString number = lower.substr(0, lower.size() - 1);
    int base = 10;
    if (number.StartsWith("0x")) {
        number = number.substr(2);
        base = 16;
    }
    long value = 0;
    // The upper limit keeps the value well inside an int before the cast below. A lone "x" leaves
    // an empty number and also falls back to 2.
    if (number.empty() || !number.ToLong(&value, base) || value < 0 || value > 1000000)
        return 2;
    return int(value);
}

// For the four listed rates the number of set bits is half the rate, the same value that the table
// prints as multiplier: 4 gives 0x210 with two bits, 10 gives 0x2AA with five, 20 gives 0x3FF with
// ten.
unsigned telemetryMask(int rate)
{
    switch (rate) {
    case 2: return 0x200;
    case 4: return 0x210;
    case 10: return 0x2AA;
    case 20: return 0x3FF;
    default: return 0x200;
    }
}

namespace {
// A failure goes to the trace and the status, as the batch run reports it.
bool saveStream(const wxString& path, const std::string& text)
{
    if (saveGeneratedFile(path, text) == eSaveResult::ok)
        return true;
    tracePrintf("cannot write file '%s'\n", path.utf8_str().data());
    return false;
}
} // namespace

// Rows follow the order of the messages given, and the signal table walks them in that same order,
// so the signals of one message stay together. If the folder cannot be made, the function returns
// before it sets streamBitsOut; after a failed save the total is still delivered.
bool writeTelemetryStream(const std::vector<eDbcMessage>& messages, bool java, const wxString& folder,
                          int64_t* streamBitsOut)
{
    const eLanguage& t = java ? javaTexts : cppTexts;
    tracePrintf("%s\n\n\n", rule);
    bool made = wxFileName::DirExists(folder);
    if (!made) {
        wxLogNull quiet;  // the failure is traced below and in the status
        made = wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    }
    if (!made) {
        tracePrintf("cannot create folder '%s'\n", folder.utf8_str().data());
        return false;
    }
    const wxString path = folder + "/" + t.fileName;
    std::string text;

    appendFormat(text, "%s\n\n", t.head);
    appendFormat(text, "// %i frames\n%s\t// ID, dlc, numSignals, name\n", int(messages.size()), t.framesArray);
    int64_t streamBits = 0;
    size_t signalCount = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        const eDbcMessage& m = messages[i];
        const int64_t bits = frameBits(m);
        // The id has at least three hex digits, so 20 is written as 0x014. The comma after the
        // last row is replaced by a blank to keep the remarks aligned.
        appendFormat(text, "\t%s 0x%03X, %i, %2i, %s %s%c // %lli bytes + %lli bits\n", t.frameOpen, unsigned(m.id),
                     int(m.length), int(m.signals.size()), paddedName("\"" + literal(m.name, java) + "\"").c_str(),
                     t.frameClose, i + 1 < messages.size() ? ',' : ' ', (long long)(bits / 8), (long long)(bits % 8));
        signalCount += m.signals.size();
    }
    appendFormat(text, "};\n\n\n\n");
    appendFormat(text,
                 "// %i signals\n%s\n\t// multiplier, bitCount, startBit, isBE, isSigned, factor, offset, mask, name\n\n",
                 int(signalCount), t.signalsArray);
    for (size_t i = 0; i < messages.size(); ++i) {
        const eDbcMessage& m = messages[i];
        appendFormat(text, "\t// message ID=0x%03X -- \"%s\"\n", unsigned(m.id), literal(m.name, java).c_str());
        for (size_t k = 0; k < m.signals.size(); ++k) {
            const eDbcSignal& s = m.signals[k];
            const int rate = telemetryRate(s.comment);
            streamBits += int64_t(rate) * s.bitCount;
            // True only for the final signal of the final message. If that message has no signals,
            // the last row written keeps its comma, which both languages accept in an initialiser
            // list.
            const bool last = i + 1 == messages.size() && k + 1 == m.signals.size();
            appendFormat(text, "\t%s %2i, %2i, %2i, %11s, %10s,  0x%3X, %11.7f%s,%11.7f%s,  \"%s\", \"%s\" %s%s\n",
                         t.signalOpen, rate / 2, int(s.bitCount), int(s.position),
                         s.isBigEndian ? "true/*BE*/" : "false/*LE*/", s.isSigned ? "true/*S*/" : "false/*U*/",
                         telemetryMask(rate), s.factor, t.realSuffix, s.offset, t.realSuffix,
                         literal(s.unit, java).c_str(), literal(s.name, java).c_str(), t.signalClose, last ? "" : ",");
        }
        appendFormat(text, "\n");
    }
    appendFormat(text, "};\n\n\n");

    // The generated constant counts bits per half second, while streamBits counts a full second.
    // With streamBits = 250, half is 125, and the remark reads 15 bytes (250 / 16) + 5 bits (125 %
    // 8).
    const long long half = streamBits / 2;
    bool ok = true;
    if (java) {
        appendFormat(text, "public static final int NUM_FRAMES = %i;\n", int(messages.size()));
        appendFormat(text, "public static final int NUM_SIGNALS = %i;\n", int(signalCount));
        appendFormat(text, "public static final int NUM_STREAM_BITS = %lli; // %lli bytes + %lli bits\n\n\n};\n",
                     half, (long long)(streamBits / 16), half % 8);
    } else {
        // The C++ tables are complete here and go out first; the string is then reused for the
        // header, which carries the counts. The Java class has its counts in the same file and is
        // saved further down.
        ok = saveStream(path, text);
        text.clear();
        appendFormat(text, "#pragma once\n#include \"Frame.h\"\n#include \"Signal.h\"\n\n\n");
        // 16 bits as ever while the counts fit them; past that the constant widens, so that the
        // tables above still compile.
        const auto type = [](long long count) { return count > 65535 ? "uint32_t" : "uint16_t"; };
        appendFormat(text, "const static %s NUM_FRAMES = %zu;\n", type((long long)messages.size()), messages.size());
        appendFormat(text, "const static %s NUM_SIGNALS = %zu;\n", type((long long)signalCount), signalCount);
        appendFormat(text, "const static %s NUM_STREAM_BITS = %lli; // %lli bytes + %lli bits\n\n", type(half), half,
                     (long long)(streamBits / 16), half % 8);
        appendFormat(text, "extern Frame  g_frames[NUM_FRAMES];\nextern Signal g_signals[NUM_SIGNALS];\n\n");
        // The save stands before "&& ok" so that the header is written even when stream.cpp
        // failed.
        ok = saveStream(folder + "/stream.h", text) && ok;
        text.clear();
    }
    // Text is left only in the Java case; the C++ branch has emptied the string, so stream.cpp is
    // not overwritten with the header.
    if (!text.empty())
        ok = saveStream(path, text);
    tracePrintf("%s", rule);
    if (streamBitsOut)
        *streamBitsOut = streamBits;
    return ok;
}

eTelemetryResult generateTelemetryStreams(const wxString& developerFolder)
{
    eTelemetryResult result;
    wxString base = developerFolder;
    // Stops at one character, so the root folder "/" survives.
    while (base.size() > 1 && base.EndsWith("/"))
        base.RemoveLast();
    wxArrayString files;
    const wxString dbcFolder = base + "/DBC";
    if (wxDir::Exists(dbcFolder)) {
        wxDir dir(dbcFolder);
        wxString name;
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name)) {
            if (name.Lower().EndsWith(".dbc"))
                files.Add(dbcFolder + "/" + name);
        }
    }
    // A directory listing comes in no fixed order; sorting makes the generated tables the same
    // from run to run.
    files.Sort();
    std::vector<eDbcMessage> messages;
    for (const wxString& file : files) {
        eDbcFile dbc;
        if (!dbc.load(file))
            continue;
        // A factor or offset past the range of a double has no literal in either output: the
        // file is left out, and the run fails naming it.
        const eDbcSignal* bad = nullptr;
        // Both pointers refer into dbc.messages, so they are used before that list is moved from
        // or destroyed. Only the first bad signal is reported, yet it excludes every message of
        // its file.
        const eDbcMessage* owner = nullptr;
        for (const eDbcMessage& m : dbc.messages)
            for (const eDbcSignal& s : m.signals)
                if (!bad && (!std::isfinite(s.factor) || !std::isfinite(s.offset))) {
                    bad = &s;
                    owner = &m;
                }
        if (bad) {
            tracePrintf("%s: signal '%s' of message '%s' has a factor or offset that is no finite number; file left "
                        "out\n",
                        file.utf8_str().data(), bad->name.utf8_str().data(), owner->name.utf8_str().data());
            result.status = 1;
            continue;
        }
        for (eDbcMessage& m : dbc.messages)
            messages.push_back(std::move(m));
    }
    if (!writeTelemetryStream(messages, true, base + "/Java"))
        result.status = 1;
    // Only this call collects the total. The message box depends on the C++ output alone and
    // appears even if the Java output failed.
    if (!writeTelemetryStream(messages, false, base + "/Converter/Source", &result.streamBits))
        result.status = 1;
    else
        showMessageBox(wxString::Format("%lli bytes + %lli bits (per second)", (long long)(result.streamBits / 8),
                                        (long long)(result.streamBits % 8)),
                       wxOK | wxCENTRE);
    return result;
}

void generateTelemetryStreams() { exitProcess(generateTelemetryStreams(kdBatchFolder()).status); }
