#include "compact/link_parser.h"

#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/html/htmltag.h>

bool LinkTagHandler::HandleTag(const wxHtmlTag& tag)
{
    const wxString name = tag.GetName();
    if (name == "TR") {
        column = 0;
        link.clear();
        cellText.clear();
        ParseInner(tag);
        if (!link.empty() && !link.StartsWith("/") && !link.StartsWith("?"))
            owner.addRow(link, cellText);
        return true;
    }
    if (name == "TD") {
        ++column;
        return false;
    }
    if (name == "A" && tag.HasParam("HREF"))
        link = tag.GetParam("HREF");
    return false;
}

LinkParser::LinkParser(const wxString& html) : source(html), handler(new LinkTagHandler(*this))
{
    AddTagHandler(handler);
}

const std::vector<LinkRow>& LinkParser::getRows()
{
    rows.clear();
    Parse(source);
    return rows;
}

void LinkParser::addRow(const wxString& link, const wxString& cellText)
{
    LinkRow row;
    row.link = link;
    row.modified = cellText;
    row.modified.Trim(true).Trim(false);
    const int space = row.modified.Find(' ');
    if (space != wxNOT_FOUND)
        row.date = row.modified.Left(size_t(space));
    rows.push_back(row);
}

void LinkParser::AddText(const wxString& text)
{
    if (handler->column == 3)
        handler->cellText = text;
    tracePrintf("AddText: %s\n", bytesFromString(text).c_str());
}

wxString decodeListingText(const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    if (length == 0)
        return wxString();
    wxString text = wxString::FromUTF8(bytes, length);
    if (!text.empty())
        return text;
    return wxString(bytes, wxConvISO8859_1, length);
}

wxString localNameFromLink(const wxString& link)
{
    const wxString segment = link.BeforeFirst('?').BeforeFirst('#').AfterLast('/');
    // Percent-decode into bytes, then read them as UTF-8 (a name must be text).
    std::string bytes;
    const wxString& plain = segment;
    for (size_t i = 0; i < plain.length(); ++i) {
        const wxUniChar c = plain[i];
        if (c == '%') {
            if (i + 2 >= plain.length())
                return wxString();
            const uint8_t high = hexDigitValue(wxChar(plain[i + 1]));
            const uint8_t low = hexDigitValue(wxChar(plain[i + 2]));
            if (high > 15 || low > 15)
                return wxString();
            bytes += char(high * 16 + low);
            i += 2;
        } else {
            bytes += wxString(c).utf8_str().data();
        }
    }
    const wxString name = wxString::FromUTF8(bytes.data(), bytes.size());
    if (name.empty() || name == "." || name == "..")
        return wxString();
    for (wxUniChar c : name) {
        const unsigned u = c.GetValue();
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\')
            return wxString();
    }
    return name;
}
