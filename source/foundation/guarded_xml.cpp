#include "foundation/guarded_xml.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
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

namespace {
// The toolkit's own loader feeds its parser a kilobyte at a time, so a token that spans many
// pieces is scanned again for each one, and appends every piece of a text run to the text
// before it: both quadratic in the token's length. This one hands the parser the whole
// document at once and collects a text run's pieces before it makes the node, and otherwise
// builds the tree the toolkit builds, node for node.
struct eTreeBuilder {
    XML_Parser parser = nullptr;
    wxXmlNode* node = nullptr;      // the element being read
    wxXmlNode* lastChild = nullptr; // its last child so far
    wxXmlNode* pending = nullptr;   // the text or CDATA node the next pieces extend
    std::string text;               // those pieces, in UTF-8
    wxString encoding = "UTF-8";
    wxString version;
    wxXmlDoctype doctype;

    int line() const { return int(XML_GetCurrentLineNumber(parser)); }

    void flush()
    {
        if (pending && !text.empty())
            pending->SetContent(pending->GetContent() + wxString::FromUTF8(text.data(), text.size()));
        text.clear();
        pending = nullptr;
    }

    void append(wxXmlNode* child)
    {
        node->InsertChildAfter(child, lastChild);
        lastChild = child;
    }
};

eTreeBuilder& builder(void* data) { return *static_cast<eTreeBuilder*>(data); }

bool whiteOnly(const char* s, int length)
{
    for (int k = 0; k < length; ++k)
        if (!isXmlSpace(s[k]))
            return false;
    return true;
}

void onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    eTreeBuilder& b = builder(data);
    b.flush();
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxString::FromUTF8(name), wxEmptyString, b.line());
    for (const XML_Char** a = attributes; *a; a += 2)
        element->AddAttribute(wxString::FromUTF8(a[0]), wxString::FromUTF8(a[1]));
    b.append(element);
    b.node = element;
    b.lastChild = nullptr;
}

void onEnd(void* data, const XML_Char*)
{
    eTreeBuilder& b = builder(data);
    b.flush();
    b.lastChild = b.node;
    b.node = b.node->GetParent();
}

void onText(void* data, const XML_Char* s, int length)
{
    eTreeBuilder& b = builder(data);
    if (!b.pending) {
        // A run whose first piece is white space alone starts no node; its next piece may.
        if (whiteOnly(s, length))
            return;
        auto* textNode = new wxXmlNode(wxXML_TEXT_NODE, "text", wxEmptyString, b.line());
        b.append(textNode);
        b.pending = textNode;
    }
    b.text.append(s, size_t(length));
}

void onCdataStart(void* data)
{
    eTreeBuilder& b = builder(data);
    b.flush();
    auto* cdata = new wxXmlNode(wxXML_CDATA_SECTION_NODE, "cdata", wxEmptyString, b.line());
    b.append(cdata);
    b.pending = cdata;
}

void onCdataEnd(void* data) { builder(data).flush(); }

void onComment(void* data, const XML_Char* comment)
{
    eTreeBuilder& b = builder(data);
    b.flush();
    b.append(new wxXmlNode(wxXML_COMMENT_NODE, "comment", wxString::FromUTF8(comment), b.line()));
}

void onInstruction(void* data, const XML_Char* target, const XML_Char* content)
{
    eTreeBuilder& b = builder(data);
    b.flush();
    b.append(new wxXmlNode(wxXML_PI_NODE, wxString::FromUTF8(target), wxString::FromUTF8(content), b.line()));
}

// Everything without a handler of its own; only the XML declaration is read from it.
void onOther(void* data, const XML_Char* s, int length)
{
    if (length <= 6 || std::memcmp(s, "<?xml ", 6) != 0)
        return;
    eTreeBuilder& b = builder(data);
    const wxString declaration = wxString::FromUTF8(s, size_t(length));
    int at = declaration.Find("encoding=");
    if (at != wxNOT_FOUND && size_t(at) + 9 < declaration.length())
        b.encoding = declaration.Mid(size_t(at) + 10).BeforeFirst(declaration[size_t(at) + 9]);
    at = declaration.Find("version=");
    if (at != wxNOT_FOUND && size_t(at) + 8 < declaration.length())
        b.version = declaration.Mid(size_t(at) + 9).BeforeFirst(declaration[size_t(at) + 8]);
}

void onDoctype(void* data, const XML_Char* name, const XML_Char* systemId, const XML_Char* publicId, int)
{
    builder(data).doctype = wxXmlDoctype(wxString::FromUTF8(name ? name : ""), wxString::FromUTF8(systemId ? systemId : ""),
                                         wxString::FromUTF8(publicId ? publicId : ""));
}

// An encoding the parser does not know itself, one byte a character, through the toolkit.
int onUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    wxCSConv conv(wxString::FromUTF8(name));
    info->map[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const char bytes[2] = {char(i), 0};
        wchar_t wide[10] = {};
        info->map[i] = conv.MB2WC(wide, bytes, 2) == wxCONV_FAILED ? -1 : int(wide[0]);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return 1;
}

bool parseTree(wxXmlDocument& document, const void* data, size_t size)
{
    if (size > size_t(std::numeric_limits<int>::max()))
        return false;
    auto root = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxEmptyString);
    eTreeBuilder b;
    b.node = root.get();
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser)
        return false;
    b.parser = parser.get();
    XML_SetUserData(b.parser, &b);
    XML_SetElementHandler(b.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(b.parser, onText);
    XML_SetCdataSectionHandler(b.parser, onCdataStart, onCdataEnd);
    XML_SetCommentHandler(b.parser, onComment);
    XML_SetProcessingInstructionHandler(b.parser, onInstruction);
    XML_SetDefaultHandler(b.parser, onOther);
    XML_SetUnknownEncodingHandler(b.parser, onUnknownEncoding, nullptr);
    XML_SetDoctypeDeclHandler(b.parser, onDoctype, nullptr);
    if (XML_Parse(b.parser, static_cast<const char*>(data), int(size), 1) != XML_STATUS_OK)
        return false;
    b.flush();
    if (!b.version.empty())
        document.SetVersion(b.version);
    if (!b.encoding.empty())
        document.SetFileEncoding(b.encoding);
    document.SetDoctype(b.doctype);
    document.SetDocumentNode(root.release());
    return true;
}
} // namespace

bool loadGuardedXml(wxXmlDocument& document, const void* data, size_t size, eXmlShape* shape)
{
    const eXmlShape verdict = checkXmlShape(data, size);
    if (shape)
        *shape = verdict;
    if (verdict != eXmlShape::ok)
        return false;
    wxLogNull quiet;
    return parseTree(document, data, size) && document.GetRoot();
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
