#include "foundation/text_export.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filename.h>

void appendBytesAsCArray(wxString& out, const wxString& name, const uint8_t* bytes, uint32_t count)
{
    out += wxString::Format("const uint8_t %s[%u] = {\n", name, count);
    for (uint32_t i = 0; i < count; ++i) {
        if (i % 32 == 0)
            out += '\t';
        out += wxString::Format("%u", unsigned(bytes[i]));
        if (i == count - 1)
            out += '\n';
        else
            out += i % 32 == 31 ? ",\n" : ",";
    }
    out += "};\n";
}

void writeBytesAsCArray(wxFFile& file, const wxString& name, const uint8_t* bytes, uint32_t count)
{
    wxString text;
    appendBytesAsCArray(text, name, bytes, count);
    file.Write(text, wxConvAuto());
}

wxString formatFixedPoint(int32_t value, uint8_t decimals)
{
    switch (decimals) {
    case 0: return wxString::Format("%i", int(value));
    case 1: return wxString::Format("%.1f", value / 10.0);
    case 2: return wxString::Format("%.2f", value / 100.0);
    default: return wxString::Format("%.3f", value / 1000.0);
    }
}

wxString changeFileExtension(const wxString& path, const wxString& extension)
{
    wxFileName name(path);
    if (extension.empty())
        name.ClearExt();
    else
        name.SetExt(extension);
    return name.GetFullPath();
}
