#pragma once
// The ".td" change-log notation: headings ("##" at a line start), bold "**", italic "__", red
// "!!", code "`", backslash escapes and automatic http(s) links, converted to HTML.
#include <wx/string.h>

#include <cstddef>

// Converts one document; derived exporters watch headings and filter the output.
class eTrackdownHtmlExporter {
public:
    eTrackdownHtmlExporter() { output.reserve(16384); }
    virtual ~eTrackdownHtmlExporter() = default;

    // Before a heading's opening tags.
    virtual void onHeadingStart() {}
    // After the line break that ends a heading line (or at the end of the text).
    virtual void onHeadingEnd() {}
    // Every piece of output passes through here.
    virtual void write(const wxString& text) { output += text; }

    wxString output;
};

class eTrackdownDocument {
public:
    // Replaces the text by the file's content; false (text empty) when it cannot be read.
    bool loadFile(const wxString& path);
    // After a UTF-8 byte-order mark the bytes are UTF-8 (invalid: empty text), else ISO-8859-1.
    void setFromBytes(const void* bytes, size_t length);
    void setText(const wxString& markup) { text = markup; }
    const wxString& getText() const { return text; }

    void exportHtml(eTrackdownHtmlExporter& exporter) const;
    wxString toHtml() const;

private:
    wxString text;
};
