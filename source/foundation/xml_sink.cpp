/*
 * Turns nested open, attribute and close calls into either wxXmlNode objects or indented text.
 * Both sinks keep a stack of open elements, so each close must pair with an open; a surplus close
 * does nothing.
 */
#include "foundation/xml_sink.h"

#include "platform/utf8.h"

#include <wx/xml/xml.h>

eXmlNodeSink::eXmlNodeSink(wxXmlNode* parent)
{
    if (!parent)
        return;
    // The one walk over the existing children; later appends start from the remembered last child.
    wxXmlNode* last = nullptr;
    for (wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext())
        last = c;
    levels.push_back({parent, last});
}

void eXmlNodeSink::open(const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    if (!levels.empty()) {
        // wxXmlNode::AddChild walks the whole list: appending behind the last child known is
        // constant time.
        eLevel& parent = levels.back();
        if (parent.lastChild)
            parent.node->InsertChildAfter(node, parent.lastChild);
        else
            parent.node->AddChild(node);
        parent.lastChild = node;
    } else if (!first) {
        first = node;
    }
    levels.push_back({node, nullptr});
}

void eXmlNodeSink::attribute(const wxString& name, const wxString& value)
{
    if (!levels.empty())
        levels.back().node->AddAttribute(name, value);
}

void eXmlNodeSink::close()
{
    if (!levels.empty())
        levels.pop_back();
}

eXmlTextWriter::eXmlTextWriter(std::string& text, int depth) : out(text), baseDepth(depth) {}

void eXmlTextWriter::appendEscaped(std::string& out, const wxString& text)
{
    const wchar_t* p = text.wc_str();
    const size_t n = text.length();
    // Tab and line breaks become character references because a parser turns raw ones in attribute
    // values into spaces.
    for (size_t i = 0; i < n; i++) {
        uint32_t c = uint32_t(p[i]);
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\t': out += "&#x9;"; continue;
        case '\n': out += "&#xA;"; continue;
        case '\r': out += "&#xD;"; continue;
        default: break;
        }
        if (c < 0x80 && c >= 0x20) {
            out += char(c);
            continue;
        }
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            c = '?';
        appendUtf8(out, c);
    }
}

// The '>' is held back until a child opens, so that close can still write "/>" for an element
// without children.
void eXmlTextWriter::endStartTag()
{
    if (tagOpen) {
        out += ">\n";
        tagOpen = false;
    }
}

void eXmlTextWriter::open(const wxString& name)
{
    endStartTag();
    // Taken before this element is pushed: with baseDepth 1 and two elements open, 2 * (1 + 2) = 6
    // spaces.
    out.append(size_t(2 * (baseDepth + int(nameStarts.size()))), ' ');
    out += '<';
    const size_t start = out.size();
    appendEscaped(out, name);
    nameStarts.push_back(names.size());
    names.append(out, start, std::string::npos);
    tagOpen = true;
}

// Once a child has been opened and closed, the parent's start tag is ended and further attributes
// for it are dropped.
void eXmlTextWriter::attribute(const wxString& name, const wxString& value)
{
    if (!tagOpen)
        return;
    out += ' ';
    appendEscaped(out, name);
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

void eXmlTextWriter::close()
{
    if (nameStarts.empty())
        return;
    // Opening "a" then "bc" gives names "abc" and starts 0 and 1; closing "bc" writes from 1 on
    // and cuts names back to "a".
    const size_t start = nameStarts.back();
    nameStarts.pop_back();
    if (tagOpen) {
        out += "/>\n";
        tagOpen = false;
    } else {
        out.append(size_t(2 * (baseDepth + int(nameStarts.size()))), ' ');
        out += "</";
        out.append(names, start, std::string::npos);
        out += ">\n";
    }
    names.resize(start);
}
