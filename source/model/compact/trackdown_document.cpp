/*
 * Turns the bytes of a change log into a string and that string into HTML in one pass from left to
 * right. loadFile() hands the bytes to setFromBytes(), which decides on the encoding; exportHtml()
 * then walks the text with a single position, and each of its branches moves that position
 * forward. The styles open on the current line are kept in an eStyles and closed at the line feed,
 * so none reaches the next line. Output goes piece by piece through the exporter's virtual
 * write(), which lets a derived exporter filter it.
 */
#include "model/compact/trackdown_document.h"

#include "foundation/atomic_file.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include <sys/stat.h>

bool eTrackdownDocument::loadFile(const wxString& path)
{
    // Cleared before the first return, so a failed load does not leave the previous document
    // behind.
    text.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(pathToNative(path).c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    struct stat info {};
    // A folder opens too; only a regular file has a length to read.
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        uint64_t(info.st_size) >= SIZE_MAX) {
        tracePrintf("ReadAll failed\n");
        return false;
    }
    const size_t size = size_t(info.st_size);
    // The SIZE_MAX test above keeps size + 1 from wrapping to 0, and nothrow turns a failed
    // allocation into a false return instead of an exception.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size + 1]);
    if (!bytes) {
        tracePrintf("allocation failed\n");
        return false;
    }
    // A short read is a failure as well, for example when the file shrank after its length was
    // taken.
    if (std::fread(bytes.get(), 1, size, file.get()) != size) {
        tracePrintf("ReadAll failed\n");
        return false;
    }
    setFromBytes(bytes.get(), size);
    return true;
}

void eTrackdownDocument::setFromBytes(const void* data, size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    text.clear();
    if (length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        // Strict UTF-8 of exactly these bytes (a zero byte is a character, not an end).
        wxString decoded = wxString::FromUTF8(reinterpret_cast<const char*>(bytes + 3), length - 3);
        text = decoded;
        return;
    }
    // Each byte becomes the character with the same code, so 0xE4 gives U+00E4 and no byte is
    // invalid.
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text += wxUniChar(unsigned(bytes[i]));
}

namespace {

// A link may end with any of these characters. '.' and ',' are missing because linkLength()
// accepts them only between such characters.
bool isLinkCharacter(wxUniChar c)
{
    const unsigned u = c.GetValue();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    switch (u) {
    case '-': case '_': case '~': case '!': case '*': case '\'': case '(': case ')': case ';': case ':':
    case '@': case '&': case '=': case '+': case '$': case '/': case '?': case '#': case '[': case ']':
        return true;
    default:
        return false;
    }
}

// The capital is found by arithmetic ('h' - 'a' + 'A' is 'H'), so lower must be a lower-case ASCII
// letter.
bool isLetter(wxUniChar c, char lower) { return c == wxUniChar(lower) || c == wxUniChar(lower - 'a' + 'A'); }

// Length of the link starting at p, 0 when there is none.
size_t linkLength(const wxString& text, size_t p)
{
    const size_t n = text.length();
    if (p + 11 >= n)
        return 0;
    if (!isLetter(text[p], 'h') || !isLetter(text[p + 1], 't') || !isLetter(text[p + 2], 't') ||
        !isLetter(text[p + 3], 'p'))
        return 0;
    const size_t scheme = isLetter(text[p + 4], 's') ? 5 : 4;
    if (text[p + scheme] != ':' || text[p + scheme + 1] != '/' || text[p + scheme + 2] != '/')
        return 0;
    size_t last = p + scheme + 2;
    for (size_t i = last + 1; i < n; ++i) {
        const wxUniChar c = text[i];
        if (isLinkCharacter(c))
            last = i;
        else if (c != '.' && c != ',')
            break;
    }
    return last - p + 1;
}

// The values index the tag tables in toggle() and close(), so a change of order here must be made
// there too.
enum eStyle { styleHeading, styleBold, styleItalic, styleCode, styleRed };

// A flag is true exactly while its style stands in order. toggle() and close() change both
// together; exportHtml() does the same by hand when it opens a heading.
struct eStyles {
    bool heading = false, bold = false, italic = false, code = false, red = false;
    // Open styles, innermost last: they close in reverse order so that tags nest.
    std::vector<eStyle> order;

    bool& flag(eStyle style)
    {
        switch (style) {
        case styleHeading: return heading;
        case styleBold: return bold;
        case styleItalic: return italic;
        case styleCode: return code;
        default: return red;
        }
    }

    void toggle(eTrackdownHtmlExporter& out, eStyle style)
    {
        // The heading entries are empty because a heading is opened by exportHtml() and ended by
        // close(), not toggled.
        static const char* const on[] = {"", "<b>", "<i>", "<code>", "<font color=\"red\">"};
        static const char* const off[] = {"", "</b>", "</i>", "</code>", "</font>"};
        // A reference, so the flag still tells the old state while the tag is chosen and flips
        // only at the end. A set flag also guarantees that the search below finds the style.
        bool& open = flag(style);
        out.write(open ? off[style] : on[style]);
        if (open)
            order.erase(std::find(order.begin(), order.end(), style));
        else
            order.push_back(style);
        open = !open;
    }

    // Closes what is open; true when a heading was open.
    bool close(eTrackdownHtmlExporter& out)
    {
        // Unlike the table in toggle(), this one has closing tags for a heading, in the reverse
        // order of the font and bold tags exportHtml() writes.
        static const char* const off[] = {"</b></font>", "</b>", "</i>", "</code>", "</font>"};
        const bool wasHeading = heading;
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            out.write(off[*it]);
        order.clear();
        heading = bold = italic = code = red = false;
        return wasHeading;
    }
    bool any() const { return !order.empty(); }
};

} // namespace

void eTrackdownDocument::exportHtml(eTrackdownHtmlExporter& out) const
{
    out.write("<html>\r\n");
    out.write("<body>\r\n");
    const size_t n = text.length();
    // Past the end this gives a blank, so a two-character marker cannot match there. A final
    // backslash writes that blank and moves p to n + 1, which ends the loop as well.
    auto next = [&](size_t i) { return i + 1 < n ? text[i + 1] : wxUniChar(' '); };
    bool lineStart = true;
    eStyles open;
    size_t p = 0;
    while (p < n) {
        if (lineStart) {
            // Reset at the first character of a line whatever it is, so a "##" further along is
            // ordinary text.
            lineStart = false;
            if (text[p] == '#' && p + 1 < n && text[p + 1] == '#') {
                out.onHeadingStart();
                out.write("<font size=\"+0\"><b>");
                open.heading = true;
                open.order.push_back(styleHeading);
                p += 2;
                continue;
            }
        }
        const wxUniChar c = text[p];
        if (c == '\\') {
            out.write(wxString(next(p)));
            p += 2;
        } else if (c == '!' && next(p) == '!') {
            open.toggle(out, styleRed);
            p += 2;
        } else if (c == '_' && next(p) == '_') {
            open.toggle(out, styleItalic);
            p += 2;
        } else if (c == '`') {
            open.toggle(out, styleCode);
            p += 1;
        } else if (c == '*' && next(p) == '*') {
            open.toggle(out, styleBold);
            p += 2;
        } else if (const size_t length = linkLength(text, p)) {
            wxString link = text.Mid(p, length);
            // "&" may stand in a link's query; the page must still be valid HTML.
            link.Replace("&", "&amp;");
            out.write("<a href=\"" + link + "\">" + link + "</a>");
            p += length;
        } else if (c == ' ' || c == '\t') {
            unsigned weight = 0;
            while (p < n && (text[p] == ' ' || text[p] == '\t')) {
                // A tab weighs two blanks. Four blanks shrink to one space, while two tabs and a
                // blank weigh 5 and become five non-breaking spaces.
                weight += text[p] == '\t' ? 2 : 1;
                ++p;
            }
            if (weight <= 4) {
                out.write(" ");
            } else {
                wxString spaces;
                for (unsigned i = 0; i < weight; ++i)
                    spaces += "&nbsp;";
                out.write(spaces);
            }
        } else if (c == '\r') {
            // Dropped, so CR LF and LF line ends give the same HTML.
            p += 1;
        } else if (c == '\n') {
            // Closing tags come before the line break, and the heading callback after it, as
            // onHeadingEnd() promises.
            const bool heading = open.close(out);
            out.write("<br>\r\n");
            if (heading)
                out.onHeadingEnd();
            lineStart = true;
            p += 1;
        } else {
            switch (c.GetValue()) {
            case '"': out.write("&quot;"); break;
            case '&': out.write("&amp;"); break;
            case '\'': out.write("&apos;"); break;
            case '<': out.write("&lt;"); break;
            case '>': out.write("&gt;"); break;
            default: out.write(wxString(c)); break;
            }
            p += 1;
        }
    }
    // A last line without a line feed ends as one with it, only without the line break.
    if (open.any() && open.close(out))
        out.onHeadingEnd();
    out.write("</body>\r\n");
    out.write("</html>\r\n");
}

wxString eTrackdownDocument::toHtml() const
{
    eTrackdownHtmlExporter exporter;
    exportHtml(exporter);
    return exporter.output;
}
