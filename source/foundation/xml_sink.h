#pragma once
// Elements written one at a time, either into a toolkit tree or straight into document text.
// The text is laid out as our documents are: two spaces per level, one element a line, empty
// elements closed in place, UTF-8. Writing long documents as text skips building a tree that is
// only serialised and freed again.
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

class wxXmlNode;

class eXmlSink {
public:
    virtual ~eXmlSink() = default;
    // A child of the element open last (at the top level when none is open).
    virtual void open(const wxString& name) = 0;
    // An attribute of the element open last; attributes come before its children.
    virtual void attribute(const wxString& name, const wxString& value) = 0;
    virtual void close() = 0;
};

// Builds nodes under parent, behind its children. Without a parent the first element opened
// is the result, for the caller to take.
class eXmlNodeSink : public eXmlSink {
public:
    explicit eXmlNodeSink(wxXmlNode* parent = nullptr);
    void open(const wxString& name) override;
    void attribute(const wxString& name, const wxString& value) override;
    void close() override;
    wxXmlNode* result() const { return first; }

private:
    struct eLevel {
        wxXmlNode* node;
        wxXmlNode* lastChild;
    };
    std::vector<eLevel> levels;
    wxXmlNode* first = nullptr;
};

class eXmlTextWriter : public eXmlSink {
public:
    // Elements at the top level are indented by depth levels.
    explicit eXmlTextWriter(std::string& text, int depth = 0);
    void open(const wxString& name) override;
    void attribute(const wxString& name, const wxString& value) override;
    void close() override;

    // The text escaped for an attribute value. Control characters other than tab, line feed and
    // carriage return, and code points XML has no place for, are written as '?': raw, no reader
    // would take the document.
    static void appendEscaped(std::string& out, const wxString& text);

private:
    void endStartTag();

    std::string& out;
    int baseDepth;
    // The open elements' names, one after another, and where each starts.
    std::string names;
    std::vector<size_t> nameStarts;
    // The start tag of the element open last is not yet ended with '>'.
    bool tagOpen = false;
};
