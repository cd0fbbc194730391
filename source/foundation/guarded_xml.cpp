#include "foundation/guarded_xml.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <string>

namespace {
// Position just past the terminator starting at or after from, or size when it is missing.
size_t findEnd(const char* p, size_t from, size_t size, const char* terminator)
{
    const size_t n = std::strlen(terminator);
    if (size < n)
        return size;
    for (size_t i = from; i + n <= size; ++i) {
        const void* hit = std::memchr(p + i, terminator[0], size - i - n + 1);
        if (!hit)
            return size;
        i = size_t(static_cast<const char*>(hit) - p);
        if (std::memcmp(p + i, terminator, n) == 0)
            return i + n;
    }
    return size;
}

bool startsWith(const char* p, size_t at, size_t size, const char* text)
{
    const size_t n = std::strlen(text);
    return at + n <= size && std::memcmp(p + at, text, n) == 0;
}

// Past the '>' of a tag or declaration starting at from, skipping quoted values and, for a
// declaration, its bracketed internal subset.
size_t tagEnd(const char* p, size_t from, size_t size)
{
    char quote = 0;
    int brackets = 0;
    for (size_t i = from; i < size; ++i) {
        const char c = p[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            if (brackets > 0)
                --brackets;
        } else if (c == '>' && brackets == 0) {
            return i + 1;
        }
    }
    return size;
}
} // namespace

eXmlShape checkXmlShape(const void* data, size_t size, size_t depthLimit, size_t tokenLimit)
{
    const char* p = static_cast<const char*>(data);
    size_t depth = 0;
    size_t i = 0;
    while (i < size) {
        if (p[i] != '<') {
            const void* next = std::memchr(p + i, '<', size - i);
            const size_t end = next ? size_t(static_cast<const char*>(next) - p) : size;
            if (end - i > tokenLimit)
                return eXmlShape::tokenTooLong;
            i = end;
            continue;
        }
        size_t end;
        bool opens = false;
        bool closes = false;
        if (startsWith(p, i, size, "<!--"))
            end = findEnd(p, i + 4, size, "-->");
        else if (startsWith(p, i, size, "<![CDATA["))
            end = findEnd(p, i + 9, size, "]]>");
        else if (startsWith(p, i, size, "<?"))
            end = findEnd(p, i + 2, size, "?>");
        else if (startsWith(p, i, size, "<!"))
            end = tagEnd(p, i + 2, size);
        else if (startsWith(p, i, size, "</")) {
            end = tagEnd(p, i + 2, size);
            closes = true;
        } else {
            end = tagEnd(p, i + 1, size);
            opens = !(end >= 2 && end <= size && p[end - 1] == '>' && p[end - 2] == '/');
        }
        if (end - i > tokenLimit)
            return eXmlShape::tokenTooLong;
        if (opens && ++depth > depthLimit)
            return eXmlShape::tooDeep;
        if (closes && depth > 0)
            --depth;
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
