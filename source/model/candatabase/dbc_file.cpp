#include "model/candatabase/dbc_file.h"

#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/filefn.h>
#include <wx/wxcrt.h>
#include <wx/defs.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>

namespace {

const char* const dashLine = "----------------------------------------------\n";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Advances over any run of white space and the character skip.
const char* skipOver(const char* p, const char* end, char skip)
{
    while (p < end && (isSpace(*p) || *p == skip))
        ++p;
    return p;
}

const char* skipSpace(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// Decimal digits; false when the value does not fit 32 bits (value then wraps).
bool readUnsigned(const char*& p, const char* end, uint32_t& value)
{
    uint64_t v = 0;
    bool fits = true;
    for (; p < end && isDigit(*p); ++p) {
        v = v * 10 + uint64_t(*p - '0');
        if (v > 0xFFFFFFFFull) {
            fits = false;
            v &= 0xFFFFFFFFull;
        }
    }
    value = uint32_t(v);
    return fits;
}

// C-locale number with optional signs in front and in the exponent; no number reads as 0.
double readNumber(const char*& p, const char* end)
{
    const char* start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    bool dot = false;
    while (p < end && (isDigit(*p) || (*p == '.' && !dot))) {
        dot = dot || *p == '.';
        ++p;
    }
    if (p == digits || (p == digits + 1 && *digits == '.')) {
        p = start;
        return 0.0;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e < end && (*e == '-' || *e == '+'))
            ++e;
        if (e < end && isDigit(*e)) {
            while (e < end && isDigit(*e))
                ++e;
            p = e;
        }
    }
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(digits, p, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large keeps its size as infinity, too small is zero.
        const std::string text(digits, p);
        value = (text.find("e-") == std::string::npos && text.find("E-") == std::string::npos) ? HUGE_VAL : 0.0;
    } else if (r.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

// Up to the next white space or stop (0: white space only).
std::pair<const char*, const char*> readName(const char*& p, const char* end, char stop)
{
    const char* begin = p;
    while (p < end && !isSpace(*p) && (stop == 0 || *p != stop))
        ++p;
    return {begin, p};
}

// Text between double quotes; a backslash before a quote keeps both and does not close.
// Without a closing quote the text runs to the end of the line. Empty when not on a quote.
std::pair<const char*, const char*> readQuoted(const char*& p, const char* end, bool* closed = nullptr)
{
    if (closed)
        *closed = true;
    if (p >= end || *p != '"')
        return {p, p};
    const char* begin = ++p;
    while (p < end && *p != '"') {
        if (*p == '\\' && p + 1 < end && p[1] == '"')
            ++p;
        ++p;
    }
    const char* stop = p;
    if (p < end)
        ++p;
    else if (closed)
        *closed = false;
    return {begin, stop};
}

bool validUtf8(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        size_t more = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= more)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

bool keywordIs(const char* p, const char* end, const char* keyword)
{
    if (end - p < 4)
        return false;
    for (int i = 0; i < 3; ++i)
        if ((p[i] >= 'a' && p[i] <= 'z' ? char(p[i] - 'a' + 'A') : p[i]) != keyword[i])
            return false;
    return isSpace(p[3]);
}

} // namespace

uint32_t dbcIdToCanId(uint32_t raw)
{
    if (raw & 0x80000000u)
        return (raw & 0x1FFFFFFFu) | 0x20000000u;
    return raw & 0x7FFu;
}

namespace {

// Names as UTF-8 bytes: a name read from a UTF-8 file is looked up by its bytes without a copy.
std::string nameKey(const wxString& name)
{
    const wxScopedCharBuffer bytes = name.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

} // namespace

struct eDbcFileIndex {
    std::unordered_map<uint32_t, size_t> messageById;  // first in file order

    // Signals by message and name, the first of each name. A message's names lie side by side
    // in the order added and a short list is searched straight through; a long one, or one
    // that was added to out of turn, goes into an open-addressed table. The names' bytes lie in
    // the text being read or in the keys kept here, so an entry costs no block of its own.
    void add(const std::vector<eDbcMessage>& messages)
    {
        for (size_t m = lists.size(); m < messages.size(); ++m) {
            messageById.emplace(messages[m].id, m);
            lists.push_back(eList{entries.size(), 0, false});
        }
    }
    // The key's bytes outlive the index.
    void addSignal(size_t message, std::string_view key, size_t index)
    {
        eList& list = lists[message];
        if (!list.hashed && (list.begin + list.count != entries.size() || list.count >= shortList)) {
            list.hashed = true;
            for (size_t e = list.begin; e < list.begin + list.count; ++e)
                insert(e);
        }
        entries.push_back(eEntry{hashOf(message, key), key.data() ? key.data() : "", uint32_t(key.size()),
                                 uint32_t(message), index});
        ++list.count;
        if (list.hashed)
            insert(entries.size() - 1);
    }
    void addKeptSignal(size_t message, std::string key, size_t index)
    {
        kept.push_back(std::move(key));
        addSignal(message, kept.back(), index);
    }
    eDbcSignal* find(std::vector<eDbcMessage>& messages, uint32_t id, std::string_view key)
    {
        const auto m = messageById.find(id);
        if (m == messageById.end())
            return nullptr;
        const size_t message = m->second;
        const size_t h = hashOf(message, key);
        const eList& list = lists[message];
        if (!list.hashed) {
            for (size_t e = list.begin; e < list.begin + list.count; ++e)
                if (matches(entries[e], message, key, h))
                    return &messages[message].signals[entries[e].signal];
            return nullptr;
        }
        if (slots.empty())
            return nullptr;
        const size_t mask = slots.size() - 1;
        for (size_t i = h & mask; slots[i] != noEntry; i = (i + 1) & mask)
            if (matches(entries[slots[i]], message, key, h))
                return &messages[message].signals[entries[slots[i]].signal];
        return nullptr;
    }

private:
    static constexpr size_t shortList = 32;
    static constexpr size_t noEntry = SIZE_MAX;
    struct eEntry {
        size_t hash;
        const char* name;
        uint32_t length;
        uint32_t message;
        size_t signal;
    };
    struct eList {
        size_t begin;  // first entry, while not hashed
        size_t count;
        bool hashed;
    };

    static size_t hashOf(size_t message, std::string_view key)
    {
        return std::hash<std::string_view>()(key) ^ (uint64_t(message) * 0x9E3779B97F4A7C15ull);
    }
    static bool matches(const eEntry& e, size_t message, std::string_view key, size_t h)
    {
        return e.hash == h && e.message == message && e.length == key.size() &&
               std::memcmp(e.name, key.data(), key.size()) == 0;
    }
    // Into the table unless its name is there already.
    void insert(size_t entry)
    {
        if (2 * (hashedCount + 1) > slots.size())
            grow();
        const eEntry& e = entries[entry];
        const size_t mask = slots.size() - 1;
        size_t i = e.hash & mask;
        for (; slots[i] != noEntry; i = (i + 1) & mask)
            if (matches(entries[slots[i]], e.message, std::string_view(e.name, e.length), e.hash))
                return;
        slots[i] = entry;
        ++hashedCount;
    }
    void grow()
    {
        std::vector<size_t> old(std::max<size_t>(1024, slots.size() * 2), noEntry);
        old.swap(slots);
        const size_t mask = slots.size() - 1;
        for (const size_t entry : old) {
            if (entry == noEntry)
                continue;
            size_t i = entries[entry].hash & mask;
            while (slots[i] != noEntry)
                i = (i + 1) & mask;
            slots[i] = entry;
        }
    }

    std::vector<eEntry> entries;
    std::vector<eList> lists;
    std::vector<size_t> slots;
    size_t hashedCount = 0;
    std::deque<std::string> kept;  // keys that are no bytes of the text
};

namespace {

void buildIndex(eDbcFileIndex& index, const std::vector<eDbcMessage>& messages)
{
    index.add(messages);
    for (size_t m = 0; m < messages.size(); ++m)
        for (size_t s = 0; s < messages[m].signals.size(); ++s)
            index.addKeptSignal(m, nameKey(messages[m].signals[s].name), s);
}

} // namespace

void eDbcFile::warn(size_t lineNumber, const char* what) { warn(lineNumber, wxString::FromUTF8(what)); }

void eDbcFile::warn(size_t lineNumber, const wxString& what)
{
    warnFile(wxString::Format("line %zu: %s", lineNumber, what));
}

void eDbcFile::warnFile(const wxString& text)
{
    tracePrintfWide("WARNING: %ls\n", static_cast<const wchar_t*>(text.wc_str()));
    if (warnings.size() < 1000)
        warnings.push_back(text);
    else if (warnings.size() == 1000)
        warnings.push_back("more warnings not listed");
}

bool eDbcFile::load(const wxString& path)
{
    tracePrintf("%s", dashLine);
    tracePrintfWide("eDbcFile.load: '%ls'\n", static_cast<const wchar_t*>(path.wc_str()));
    std::FILE* file = wxFopen(path, "rb");
    struct stat info {};
    bool ok = file && fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    wxString failure = wxString::Format("Failed to open file '%s'", path);
    if (ok && uint64_t(info.st_size) > maxFileBytes) {
        ok = false;
        failure = wxString::Format("File '%s' is larger than %zu MB.", path, maxFileBytes >> 20);
    }
    // Not cleared first: every byte is read over.
    std::unique_ptr<char[]> bytes;
    const size_t size = ok ? size_t(info.st_size) : 0;
    if (ok) {
        bytes.reset(new char[std::max<size_t>(size, 1)]);
        ok = std::fread(bytes.get(), 1, size, file) == size;
    }
    if (file)
        std::fclose(file);
    if (!ok) {
        thePrompt().messageBox(failure, productTitle, wxOK | wxICON_ERROR | wxCENTRE, nullptr);
        tracePrintf("%s", dashLine);
        return false;
    }
    read(bytes.get(), size);
    tracePrintf("%s", dashLine);
    return true;
}

namespace {

bool isControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f'; }

// Text, unlike a binary file, has next to no control bytes; the first 64 KiB tell.
bool looksLikeText(const char* data, size_t size)
{
    const size_t n = std::min<size_t>(size, 65536);
    const size_t controls = size_t(std::count_if(data, data + n, [](char c) { return isControl(static_cast<unsigned char>(c)); }));
    return controls * 20 <= n;
}

} // namespace

void eDbcFile::read(const char* data, size_t size)
{
    if (size > maxFileBytes) {
        warn(0, "file too large, not read");
        return;
    }
    if (!looksLikeText(data, size)) {
        warnFile("not a DBC file: it holds binary data, not text; nothing read");
        return;
    }
    const size_t messagesBefore = messages.size();
    utf8 = validUtf8(reinterpret_cast<const unsigned char*>(data), size);
    skippingMessage = false;
    inQuote = false;
    full = false;
    signalCount = 0;
    for (const eDbcMessage& message : messages)
        signalCount += message.signals.size();
    eDbcFileIndex built;
    buildIndex(built, messages);
    index = &built;
    const char* p = data;
    const char* end = data + size;
    if (utf8 && size >= 3 && std::equal(p, p + 3, "\xEF\xBB\xBF"))
        p += 3;
    // Lines end in LF or CR LF; a file without any LF but with CRs has old-style CR line ends.
    const bool anyLineFeed = std::memchr(p, '\n', size_t(end - p)) != nullptr;
    const bool crOnly = !anyLineFeed && std::memchr(p, '\r', size_t(end - p)) != nullptr;
    const char lineEnd = crOnly ? '\r' : '\n';
    textEnd = end;
    lineEndChar = lineEnd;
    if (crOnly)
        warnFile("the lines of the file end in CR only; read with CR as the line end");
    size_t lineNumber = 1;
    for (; p < end && !full; ++lineNumber) {
        const char* eol = static_cast<const char*>(std::memchr(p, lineEnd, size_t(end - p)));
        const char* next = eol ? eol + 1 : end;
        const char* stop = eol ? eol : end;
        if (stop > p && stop[-1] == '\r')
            --stop;
        readLine(p, stop, lineNumber);
        p = next;
    }
    index = nullptr;
    sortAndClean();
    if (messages.size() == messagesBefore) {
        const bool lineEnds = anyLineFeed || crOnly;
        if (size == 0)
            warnFile("the file is empty: nothing read");
        else if (!lineEnds)
            warnFile("no line ends: the file is one line of text and holds no DBC records; nothing read");
        else
            warnFile("not a DBC file: no message line (BO_) read");
    }
}

namespace {

// The lines a quote left open by a comment cannot hold: the text of a comment does not begin a
// line with a message or signal record.
bool beginsRecord(const char* p, const char* end)
{
    p = skipSpace(p, end);
    return keywordIs(p, end, "BO_") || keywordIs(p, end, "SG_") || keywordIs(p, end, "CM_");
}

// Where a quote left open at from closes: the start of the line that closes it, nullptr when
// none does.
const char* closingLine(const char* from, const char* end, char lineEnd)
{
    for (const char* line = from; line < end;) {
        const char* eol = static_cast<const char*>(std::memchr(line, lineEnd, size_t(end - line)));
        const char* stop = eol ? eol : end;
        for (const char* q = line; q < stop; ++q) {
            if (*q == '\\' && q + 1 < stop && q[1] == '"')
                ++q;
            else if (*q == '"')
                return line;
        }
        line = eol ? eol + 1 : end;
    }
    return nullptr;
}

} // namespace

void eDbcFile::readLine(const char* p, const char* end, size_t lineNumber)
{
    if (inQuote) {
        // A comment over several lines: its further lines hold no records.
        const char* q = p;
        while (q < end && *q != '"') {
            if (*q == '\\' && q + 1 < end && q[1] == '"')
                ++q;
            ++q;
        }
        inQuote = q >= end;
        return;
    }
    p = skipSpace(p, end);
    if (keywordIs(p, end, "BO_")) {
        readMessage(p + 4, end, lineNumber);
    } else if (keywordIs(p, end, "SG_")) {
        readSignal(p + 4, end, lineNumber);
    } else if (keywordIs(p, end, "CM_")) {
        readComment(p + 4, end, lineNumber);
        // Whatever the comment is about, a quote left open runs on to later lines.
        bool open = false;
        for (const char* q = p; q < end; ++q) {
            if (*q == '\\' && q + 1 < end && q[1] == '"' && open)
                ++q;
            else if (*q == '"')
                open = !open;
        }
        // A comment runs on over the lines up to its closing quote; a quote that closes only on
        // a later record's line (or never) was left open by mistake and would swallow messages.
        if (open) {
            const char* next = end < textEnd ? end + 1 : textEnd;
            const char* closing = closingLine(next, textEnd, lineEndChar);
            const char* closingEnd = closing ? static_cast<const char*>(std::memchr(closing, lineEndChar,
                                                                                    size_t(textEnd - closing)))
                                             : nullptr;
            if (!closing || beginsRecord(closing, closingEnd ? closingEnd : textEnd)) {
                warn(lineNumber, "comment without a closing quote: ended at its line");
                open = false;
            }
        }
        inQuote = open;
        quoteLine = lineNumber;
    }
}

namespace {

// Plain ASCII and ISO 8859-1 widen byte by byte, straight into the record's string; other
// UTF-8 goes through the converter.
void decodeInto(wxString& out, std::pair<const char*, const char*> text, bool utf8)
{
    const size_t n = size_t(text.second - text.first);
    if (n == 0) {
        out.clear();
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.first);
    if (utf8 && std::any_of(bytes, bytes + n, [](unsigned char c) { return c >= 0x80; })) {
        out = wxString::FromUTF8(text.first, n);
        return;
    }
    thread_local std::wstring wide;
    wide.assign(bytes, bytes + n);
    out.assign(wide.data(), n);
}

wxString decode(std::pair<const char*, const char*> text, bool utf8)
{
    wxString out;
    decodeInto(out, text, utf8);
    return out;
}

} // namespace

namespace {

// A name without its control bytes (they would make the CANX written from it no XML); the
// bytes stay where the name lies in the text when it has none.
struct eCleanName {
    std::pair<const char*, const char*> text;
    std::string kept;
    bool cleaned = false;
};

eCleanName cleanName(std::pair<const char*, const char*> name)
{
    eCleanName out;
    out.text = name;
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::none_of(name.first, name.second, control))
        return out;
    out.cleaned = true;
    std::copy_if(name.first, name.second, std::back_inserter(out.kept), [&](char c) { return !control(c); });
    out.text = {out.kept.data(), out.kept.data() + out.kept.size()};
    return out;
}

// A number where the line has one: digits, or false (with p where it was).
bool readDigits(const char*& p, const char* end, uint32_t& value, bool& fits)
{
    const char* start = p;
    fits = readUnsigned(p, end, value);
    return p != start;
}

// One number of the scaling or range, followed (after white space) by its closing character.
bool readDelimited(const char*& p, const char* end, double& value, char close)
{
    p = skipSpace(p, end);
    const char* start = p;
    value = readNumber(p, end);
    if (p == start)
        return false;
    p = skipSpace(p, end);
    if (p >= end || *p != close)
        return false;
    ++p;
    return true;
}

} // namespace

void eDbcFile::readMessage(const char* p, const char* end, size_t lineNumber)
{
    skippingMessage = true;
    p = skipSpace(p, end);
    uint32_t raw = 0;
    if (!readUnsigned(p, end, raw)) {
        warn(lineNumber, "message identifier wider than 32 bits, message skipped");
        return;
    }
    if (!(raw & 0x80000000u) && raw > 0x7FF) {
        warn(lineNumber, "standard message identifier above 0x7FF, message skipped");
        return;
    }
    p = skipSpace(p, end);
    const eCleanName name = cleanName(readName(p, end, ':'));
    if (size_t(name.text.second - name.text.first) > maxNameLength) {
        warn(lineNumber, "message name too long, message skipped");
        return;
    }
    if (messages.size() >= maxMessages) {
        warn(lineNumber, "too many messages, the rest of the file is not read");
        full = true;
        return;
    }
    p = skipOver(p, end, ':');
    uint32_t length = 0;
    bool lengthFits = true;
    if (!readDigits(p, end, length, lengthFits) || !lengthFits || length > maxFrameBytes) {
        warn(lineNumber, "message length missing or above 64 bytes, message skipped");
        return;
    }
    if (length == 0)
        warn(lineNumber, "message length 0: the message carries no signal");
    if (name.cleaned)
        warn(lineNumber, "control bytes dropped from the message name");
    // Built in place: a record's strings are copied, not moved, by the toolkit's string.
    eDbcMessage& message = messages.emplace_back();
    message.id = dbcIdToCanId(raw);
    message.length = uint8_t(length);
    message.line = uint32_t(std::min<size_t>(lineNumber, UINT32_MAX));
    decodeInto(message.name, name.text, utf8);
    if (index)
        index->add(messages);
    skippingMessage = false;
    tracePrintfWide("message: '%ls'\n ", static_cast<const wchar_t*>(messages.back().name.wc_str()));
}

void eDbcFile::readSignal(const char* p, const char* end, size_t lineNumber)
{
    if (messages.empty() || skippingMessage) {
        if (messages.empty())
            warn(lineNumber, "signal before the first message skipped");
        return;
    }
    p = skipSpace(p, end);
    const eCleanName cleaned = cleanName(readName(p, end, ':'));
    const auto name = cleaned.text;
    if (size_t(name.second - name.first) > maxNameLength) {
        warn(lineNumber, "signal name too long, signal skipped");
        return;
    }
    eDbcSignal signal;
    p = skipSpace(p, end);
    if (p < end && *p == 'M') {
        signal.muxKind = 1;
        ++p;
    } else if (p < end && *p == 'm') {
        ++p;
        uint32_t value = 0;
        if (p >= end || !isDigit(*p)) {
            warn(lineNumber, "multiplexer indicator without a value, signal skipped");
            return;
        }
        readUnsigned(p, end, value);
        if (p < end && *p == 'M') {
            warn(lineNumber, "extended multiplexing is not read, signal skipped");
            return;
        }
        signal.muxKind = 2;
        signal.muxValue = int32_t(value);
    }
    if (p < end && !isSpace(*p) && *p != ':') {
        warn(lineNumber, "unknown multiplexer indicator, signal skipped");
        return;
    }
    p = skipOver(p, end, ':');
    uint32_t start = 0, count = 0;
    bool startFits = true, countFits = true;
    const bool hasStart = readDigits(p, end, start, startFits);
    p = skipOver(p, end, '|');
    const bool hasCount = readDigits(p, end, count, countFits);
    // Named in a warning only: decoding it costs a string per signal.
    const auto quotedName = [&] { return wxString::Format("signal '%s'", decode(name, utf8)); };
    if (!hasStart || !hasCount) {
        warn(lineNumber, quotedName() + ": start bit or length missing, signal skipped");
        return;
    }
    if (!countFits || count == 0 || count > 64) {
        warn(lineNumber, countFits ? wxString::Format("%s: length %u is outside 1..64 bits, signal skipped",
                                                      quotedName(), unsigned(count))
                                   : quotedName() + ": length outside 1..64 bits, signal skipped");
        return;
    }
    if (!startFits || start >= 8 * maxFrameBytes) {
        warn(lineNumber, quotedName() + ": start bit past the 64 bytes of a frame, signal skipped");
        return;
    }
    p = skipOver(p, end, '@');
    if (p < end)
        signal.isBigEndian = *p++ == '0';
    if (p < end)
        signal.isSigned = *p++ == '-';
    signal.bitCount = uint8_t(count);
    signal.startBit = uint16_t(start);
    if (signal.isBigEndian)
        signal.position = uint8_t((start & 7u) - (start & ~7u) + 57u - count);
    else
        signal.position = uint8_t(start);
    // Scaling and range: where the line has them, each number whole and closed as it should be
    // ("(1.2.3,4..5)" is no factor and offset); a line that ends before them reads them as 0.
    p = skipSpace(p, end);
    bool numbersGood = true;
    if (p < end && *p == '(') {
        ++p;
        numbersGood = readDelimited(p, end, signal.factor, ',') && readDelimited(p, end, signal.offset, ')');
        p = skipSpace(p, end);
        if (numbersGood && p < end && *p == '[') {
            ++p;
            numbersGood = readDelimited(p, end, signal.minimum, '|') && readDelimited(p, end, signal.maximum, ']');
        }
    } else if (p < end) {
        numbersGood = false;
    }
    if (!numbersGood) {
        warn(lineNumber, quotedName() + ": bad number in its scaling (factor,offset) or range [min|max], signal skipped");
        return;
    }
    p = skipSpace(p, end);
    bool unitClosed = true;
    auto unit = readQuoted(p, end, &unitClosed);
    if (!unitClosed)
        warn(lineNumber, quotedName() + ": unit without a closing quote");
    if (size_t(unit.second - unit.first) > maxUnitLength) {
        warn(lineNumber, "unit too long, cut");
        unit.second = unit.first + maxUnitLength;
    }
    const eCleanName cleanUnit = cleanName(unit);
    if (signalCount >= maxSignals) {
        warn(lineNumber, "too many signals, the rest of the file is not read");
        full = true;
        return;
    }
    if (cleaned.cleaned)
        warn(lineNumber, quotedName() + ": control bytes dropped from the signal name");
    signal.line = uint32_t(std::min<size_t>(lineNumber, UINT32_MAX));
    decodeInto(signal.name, name, utf8);
    decodeInto(signal.unit, cleanUnit.text, utf8);
    tracePrintfWide("\t\tsignal: count=%-2i at pos=%-2i:  f=%6.2f, o=%6.2f ---- name='%ls'\n", int(signal.bitCount),
                    int(signal.position), signal.factor, signal.offset,
                    static_cast<const wchar_t*>(signal.name.wc_str()));
    std::vector<eDbcSignal>& signals = messages.back().signals;
    signals.push_back(std::move(signal));
    ++signalCount;
    if (index) {
        if (utf8 && !cleaned.cleaned)
            index->addSignal(messages.size() - 1, std::string_view(name.first, size_t(name.second - name.first)),
                             signals.size() - 1);
        else
            index->addKeptSignal(messages.size() - 1, nameKey(signals.back().name), signals.size() - 1);
    }
}

void eDbcFile::readComment(const char* p, const char* end, size_t lineNumber)
{
    if (!keywordIs(p, end, "SG_"))
        return;
    p = skipSpace(p + 4, end);
    uint32_t raw = 0;
    const bool fits = readUnsigned(p, end, raw);
    p = skipSpace(p, end);
    const auto name = readName(p, end, 0);
    p = skipSpace(p, end);
    auto text = readQuoted(p, end);
    if (!fits || (!(raw & 0x80000000u) && raw > 0x7FF))
        return;  // its message was skipped
    if (size_t(text.second - text.first) > maxCommentLength) {
        warn(lineNumber, "comment too long, cut");
        text.second = text.first + maxCommentLength;
    }
    const uint32_t id = dbcIdToCanId(raw);
    const bool traced = !isTraceMuted();
    // The name decoded only where the key or the trace needs it.
    const wxString signalName = !utf8 || traced ? decode(name, utf8) : wxString();
    const std::string decodedKey = utf8 ? std::string() : nameKey(signalName);
    const std::string_view key =
        utf8 ? std::string_view(name.first, size_t(name.second - name.first)) : std::string_view(decodedKey);
    eDbcSignal* signal = index ? index->find(messages, id, key) : nullptr;
    if (!signal && !traced)
        return;  // nobody keeps the text
    wxString unused;
    wxString& comment = signal ? signal->comment : unused;
    decodeInto(comment, text, utf8);
    tracePrintfWide("\t\tcomment: ID=0x%X name='%ls' comment='%ls'\n", id,
                    static_cast<const wchar_t*>(signalName.wc_str()), static_cast<const wchar_t*>(comment.wc_str()));
}

void eDbcFile::setSignalComment(uint32_t id, const wxString& name, const wxString& comment)
{
    eDbcFileIndex index;
    buildIndex(index, messages);
    if (eDbcSignal* signal = index.find(messages, id, nameKey(name)))
        signal->comment = comment;
}

void eDbcFile::sortAndClean()
{
    // Files mostly list them in order already: checked first, which costs one comparison each.
    const auto byId = [](const eDbcMessage& a, const eDbcMessage& b) { return a.id < b.id; };
    if (!std::is_sorted(messages.begin(), messages.end(), byId))
        std::stable_sort(messages.begin(), messages.end(), byId);
    // The names' own characters: the string form of the comparison copies both at every call.
    const auto byName = [](const eDbcSignal& a, const eDbcSignal& b) {
        return compareNatural(a.name.wc_str(), b.name.wc_str()) < 0;
    };
    for (eDbcMessage& message : messages)
        if (!std::is_sorted(message.signals.begin(), message.signals.end(), byName))
            std::stable_sort(message.signals.begin(), message.signals.end(), byName);
    const auto pseudo = std::find_if(messages.begin(), messages.end(), [](const eDbcMessage& m) {
        return m.id == 0x20000000u && m.name == "VECTOR__INDEPENDENT_SIG_MSG";
    });
    if (pseudo != messages.end())
        messages.erase(pseudo);
}

namespace {

std::string jsonText(const wxString& text)
{
    std::string out = "\"";
    for (const char c : text.utf8_string()) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += code;
        } else
            out += c;
    }
    return out + "\"";
}

// JSON has no NaN or infinities.
std::string jsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

std::string dbcFileToJson(const eDbcFile& file)
{
    std::string out = "{\"messages\":[";
    for (size_t m = 0; m < file.messages.size(); ++m) {
        const eDbcMessage& message = file.messages[m];
        out += (m ? ",\n" : "\n") + std::string("{\"id\":") + std::to_string(message.id) +
               ",\"length\":" + std::to_string(message.length) + ",\"name\":" + jsonText(message.name) +
               ",\"signals\":[";
        for (size_t i = 0; i < message.signals.size(); ++i) {
            const eDbcSignal& s = message.signals[i];
            out += (i ? "," : "") + std::string("{\"name\":") + jsonText(s.name) +
                   ",\"muxKind\":" + std::to_string(s.muxKind) + ",\"muxValue\":" + std::to_string(s.muxValue) +
                   ",\"unit\":" + jsonText(s.unit) + ",\"isSigned\":" + std::to_string(s.isSigned) +
                   ",\"isBigEndian\":" + std::to_string(s.isBigEndian) + ",\"position\":" +
                   std::to_string(s.position) + ",\"bitCount\":" + std::to_string(s.bitCount) +
                   ",\"factor\":" + jsonNumber(s.factor) + ",\"offset\":" + jsonNumber(s.offset) +
                   ",\"minimum\":" + jsonNumber(s.minimum) + ",\"maximum\":" + jsonNumber(s.maximum) +
                   ",\"comment\":" + jsonText(s.comment) + "}";
        }
        out += "]}";
    }
    return out + "\n]}\n";
}
