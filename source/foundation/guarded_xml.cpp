#include "foundation/guarded_xml.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {
// Compared byte by byte: these run once per tag, where a call to strlen and memcmp costs
// more than the comparison (and far more under the sanitizers, which intercept both).
template <size_t N>
bool matchesAt(const char* p, size_t at, size_t size, const char (&text)[N])
{
    constexpr size_t n = N - 1;
    if (at > size || size - at < n)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (p[at + k] != text[k])
            return false;
    return true;
}

// Position just past the terminator starting at or after from, or size when it is missing.
template <size_t N>
size_t findEnd(const char* p, size_t from, size_t size, const char (&terminator)[N])
{
    constexpr size_t n = N - 1;
    if (size < n)
        return size;
    for (size_t i = from; i + n <= size; ++i) {
        const void* hit = std::memchr(p + i, terminator[0], size - i - n + 1);
        if (!hit)
            return size;
        i = size_t(static_cast<const char*>(hit) - p);
        if (matchesAt(p, i, size, terminator))
            return i + n;
    }
    return size;
}

// Past the '>' of a tag or declaration starting at from, skipping quoted values and, for a
// declaration, its bracketed internal subset. The '=' outside quotes are counted in equals:
// one per attribute of a start tag.
size_t tagEnd(const char* p, size_t from, size_t size, size_t* equals = nullptr)
{
    char quote = 0;
    int brackets = 0;
    size_t assignments = 0;
    size_t end = size;
    for (size_t i = from; i < size; ++i) {
        const char c = p[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++assignments;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            if (brackets > 0)
                --brackets;
        } else if (c == '>' && brackets == 0) {
            end = i + 1;
            break;
        }
    }
    if (equals)
        *equals = assignments;
    return end;
}

bool contains(const char* p, size_t from, size_t to, const char* text)
{
    return std::string_view(p + from, to - from).find(text) != std::string_view::npos;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What the run from..to makes the toolkit copy: each line break and reference starts a piece
// that is appended to the text before it. A run of white space alone is dropped, not copied.
size_t textCopies(const char* p, size_t from, size_t to, bool keepsWhiteSpace)
{
    size_t start = from;
    if (!keepsWhiteSpace) {
        while (start < to && isXmlSpace(p[start]))
            ++start;
    }
    size_t copies = 0;
    for (size_t i = start; i < to; ++i) {
        const char c = p[i];
        if (c == '\n' || c == '&' || (c == '\r' && (i + 1 == to || p[i + 1] != '\n')))
            copies += i - start;
    }
    return copies;
}
} // namespace

eXmlShape checkXmlShape(const void* data, size_t size, const eXmlLimits& limits)
{
    const char* p = static_cast<const char*>(data);
    size_t depth = 0;
    size_t nodes = 0;
    size_t copies = 0;
    size_t i = 0;
    while (i < size) {
        if (p[i] != '<') {
            const void* next = std::memchr(p + i, '<', size - i);
            const size_t end = next ? size_t(static_cast<const char*>(next) - p) : size;
            if (end - i > limits.token)
                return eXmlShape::tokenTooLong;
            copies += textCopies(p, i, end, false);
            if (copies > limits.textCopies)
                return eXmlShape::tooManyTextPieces;
            // A run of white space alone becomes no node.
            for (size_t k = i; k < end; ++k)
                if (!isXmlSpace(p[k])) {
                    ++nodes;
                    break;
                }
            if (nodes > limits.nodes)
                return eXmlShape::tooManyNodes;
            i = end;
            continue;
        }
        size_t end;
        size_t attributes = 0;
        bool opens = false;
        bool closes = false;
        bool node = true;
        if (matchesAt(p, i, size, "<!--"))
            end = findEnd(p, i + 4, size, "-->");
        else if (matchesAt(p, i, size, "<![CDATA[")) {
            end = findEnd(p, i + 9, size, "]]>");
            if (end - i <= limits.token && (copies += textCopies(p, i + 9, end, true)) > limits.textCopies)
                return eXmlShape::tooManyTextPieces;
        } else if (matchesAt(p, i, size, "<?"))
            end = findEnd(p, i + 2, size, "?>");
        else if (matchesAt(p, i, size, "<!")) {
            end = tagEnd(p, i + 2, size);
            node = false;
            if (end - i <= limits.token && contains(p, i, end, "<!ENTITY"))
                return eXmlShape::entityDeclared;
        } else if (matchesAt(p, i, size, "</")) {
            end = tagEnd(p, i + 2, size);
            closes = true;
            node = false;
        } else {
            end = tagEnd(p, i + 1, size, &attributes);
            opens = !(end >= 2 && end <= size && p[end - 1] == '>' && p[end - 2] == '/');
        }
        if (end - i > limits.token)
            return eXmlShape::tokenTooLong;
        if (attributes > limits.attributes)
            return eXmlShape::tooManyAttributes;
        if (opens && ++depth > limits.depth)
            return eXmlShape::tooDeep;
        if (closes && depth > 0)
            --depth;
        nodes += (node ? 1 : 0) + attributes;
        if (nodes > limits.nodes)
            return eXmlShape::tooManyNodes;
        i = end;
    }
    return eXmlShape::ok;
}

bool loadGuardedXml(wxXmlDocument& document, const void* data, size_t size, eXmlShape* shape)
{
    const eXmlShape verdict = checkXmlShape(data, size);
    if (shape)
        *shape = verdict;
    if (verdict != eXmlShape::ok)
        return false;
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    return document.Load(in, "UTF-8") && document.GetRoot();
}

bool loadGuardedXml(wxXmlDocument& document, wxInputStream& stream, eXmlShape* shape)
{
    if (shape)
        *shape = eXmlShape::ok;
    std::string bytes;
    char chunk[65536];
    while (true) {
        stream.Read(chunk, sizeof chunk);
        const size_t n = stream.LastRead();
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    if (stream.GetLastError() != wxSTREAM_NO_ERROR && stream.GetLastError() != wxSTREAM_EOF)
        return false;
    return loadGuardedXml(document, bytes.data(), bytes.size(), shape);
}

bool loadGuardedXmlFile(wxXmlDocument& document, const wxString& path, eXmlShape* shape)
{
    if (shape)
        *shape = eXmlShape::ok;
    wxLogNull quiet;
    if (!wxFileName::FileExists(path))
        return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    std::string bytes;
    char chunk[65536];
    while (true) {
        const size_t n = file.Read(chunk, sizeof chunk);
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    if (file.Error())
        return false;
    return loadGuardedXml(document, bytes.data(), bytes.size(), shape);
}
