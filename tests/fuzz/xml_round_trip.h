#pragma once
// What fuzz targets over project XML check last: the document serialises as UTF-8 and the
// text parses again. A failure stops the run as a crash would.
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

inline void requireXmlRoundTrip(wxXmlDocument& doc)
{
    // The declaration of the input may name any encoding; the program writes UTF-8.
    doc.SetFileEncoding("UTF-8");
    wxStringOutputStream out;
    if (!doc.Save(out))
        __builtin_trap();
    const wxScopedCharBuffer text = out.GetString().utf8_str();
    wxMemoryInputStream again(text.data(), text.length());
    wxXmlDocument reparsed;
    if (!reparsed.Load(again))
        __builtin_trap();
}
