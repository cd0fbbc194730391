#pragma once
// Rows of a web directory listing: the link and date of every table row whose link is
// relative, and the helpers that turn listing bytes into text and a link into a local name.
#include <wx/html/htmlpars.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct LinkRow {
    wxString link;      // the HREF as written in the page
    wxString date;      // modified up to its first space
    wxString modified;  // the third cell's text, trimmed
};

class LinkParser;

class LinkTagHandler : public wxHtmlTagHandler {
public:
    explicit LinkTagHandler(LinkParser& owner) : owner(owner) {}
    wxString GetSupportedTags() override { return "TR,TD,A"; }
    bool HandleTag(const wxHtmlTag& tag) override;

    LinkParser& owner;
    int32_t column = 0;
    wxString link;
    wxString cellText;
};

class LinkParser : public wxHtmlParser {
public:
    explicit LinkParser(const wxString& html);

    const std::vector<LinkRow>& getRows();
    void addRow(const wxString& link, const wxString& cellText);

    wxObject* GetProduct() override { return nullptr; }
    void AddText(const wxString& text) override;

private:
    wxString source;
    std::vector<LinkRow> rows;
    LinkTagHandler* handler;  // owned by the toolkit's parser
};

// Listing bytes as text: UTF-8 when the whole input is valid UTF-8, else ISO-8859-1.
wxString decodeListingText(const void* bytes, size_t length);

// The local file name for a listing link: its last path segment (query and fragment cut off),
// percent-decoded. Empty (refused) for an empty name, "." or "..", a separator, a control
// character or a decoding that is no text.
wxString localNameFromLink(const wxString& link);
