#pragma once
// Loading XML documents that come from outside (projects, definitions, log maps, desktops
// files, settings). One pass over the bytes refuses a document nested too deep or holding one
// very long token before the toolkit builds its tree: the toolkit frees its tree recursively
// (a deep document overflows the stack) and feeds its parser in small pieces, so that one long
// attribute, comment or text run costs time quadratic in its length.
#include <cstddef>

#include <wx/string.h>

class wxInputStream;
class wxXmlDocument;

// Our documents nest about 8 deep; every recursive walker of ours stays within this too.
constexpr size_t xmlDepthLimit = 256;
// One tag, comment, processing instruction, CDATA section, declaration or text run.
constexpr size_t xmlTokenLimit = size_t(1) << 20;

enum class eXmlShape { ok, tooDeep, tokenTooLong };

// Checks nesting and token lengths only; a malformed document is left to the parser.
eXmlShape checkXmlShape(const void* data, size_t size, size_t depthLimit = xmlDepthLimit,
                        size_t tokenLimit = xmlTokenLimit);

// False when the shape check refuses the bytes (its verdict in shape, when given), the toolkit
// cannot parse them, or the document has no root. Documents are read as UTF-8 unless they
// declare otherwise; the toolkit's own messages are muted: the caller reports.
bool loadGuardedXml(wxXmlDocument& document, const void* data, size_t size, eXmlShape* shape = nullptr);
bool loadGuardedXml(wxXmlDocument& document, wxInputStream& stream, eXmlShape* shape = nullptr);
// False as well when the file does not exist or cannot be read.
bool loadGuardedXmlFile(wxXmlDocument& document, const wxString& path, eXmlShape* shape = nullptr);
