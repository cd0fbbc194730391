#pragma once
// Loading XML documents that come from outside (projects, definitions, log maps, desktops
// files, settings). One pass over the bytes refuses a document the toolkit would choke on
// before it builds its tree:
// - nested too deep: the toolkit frees its tree recursively and overflows the stack;
// - one very long token: bounded, as the tree holds it four times over (the loader below
//   reads a token in time linear in its length; the toolkit's own loader, fed a kilobyte at a
//   time, takes time quadratic in it);
// - many attributes on one element: each is appended by walking the element's list;
// - text runs of many pieces (every line break and reference is one): the toolkit's own loader
//   copies the run's text so far for each, so the copies are summed over the document (the
//   loader below joins them once; the bound stays, so what was refused is refused still);
// - entity declarations: expansion multiplies a few bytes into gigabytes. No document of ours
//   declares any, so a document type with an internal entity is refused outright;
// - many nodes: every element, text, comment and attribute costs a few hundred bytes of tree.
#include <cstddef>

#include <wx/string.h>

class wxInputStream;
class wxXmlDocument;

// Our documents nest about 8 deep; every recursive walker of ours stays within this too.
constexpr size_t xmlDepthLimit = 256;
// One tag, comment, processing instruction, CDATA section, declaration or text run.
constexpr size_t xmlTokenLimit = size_t(1) << 20;
// Our elements carry at most a few dozen attributes (a pane's settings the most).
constexpr size_t xmlAttributeLimit = 256;
// Bytes of text the pieces of all text runs and CDATA sections copy again (a text of 8,000
// lines in one run, or any number of short runs); about a tenth of a second of parsing.
constexpr size_t xmlTextCopyLimit = size_t(1) << 25;
// Elements, text runs, comments, processing instructions, CDATA sections and attributes of
// one document together: a tree of this many stays within about 200 MB.
constexpr size_t xmlNodeLimit = size_t(1) << 19;

enum class eXmlShape { ok, tooDeep, tokenTooLong, tooManyAttributes, tooManyTextPieces, entityDeclared, tooManyNodes };

struct eXmlLimits {
    size_t depth = xmlDepthLimit;
    size_t token = xmlTokenLimit;
    size_t attributes = xmlAttributeLimit;
    size_t textCopies = xmlTextCopyLimit;
    size_t nodes = xmlNodeLimit;
};

// Checks the shape only; a malformed document is left to the parser.
eXmlShape checkXmlShape(const void* data, size_t size, const eXmlLimits& limits = {});

// False when the shape check refuses the bytes (its verdict in shape, when given), the toolkit
// cannot parse them, or the document has no root. Documents are read as UTF-8 unless they
// declare otherwise; the toolkit's own messages are muted: the caller reports.
bool loadGuardedXml(wxXmlDocument& document, const void* data, size_t size, eXmlShape* shape = nullptr);
bool loadGuardedXml(wxXmlDocument& document, wxInputStream& stream, eXmlShape* shape = nullptr);
// False as well when the file does not exist or cannot be read.
bool loadGuardedXmlFile(wxXmlDocument& document, const wxString& path, eXmlShape* shape = nullptr);
