#include "foundation/text_export.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filename.h>

void writeBytesAsCArray(wxFFile& file, const wxString& name, const uint8_t* bytes, uint32_t count)
{
    file.Write(wxString::Format("const uint8_t %s[%u] = {\n", name, count), wxConvAuto());
    wxString line;
    for (uint32_t i = 0; i < count; ++i) {
        if (i % 32 == 0)
            line += '\t';
        line += wxString::Format("%u", unsigned(bytes[i]));
        if (i == count - 1) {
            line += '\n';
        } else {
            line += ',';
            if (i % 32 == 31)
                line += '\n';
        }
        if (line.Last() == '\n') {
            file.Write(line, wxConvAuto());
            line.clear();
        }
    }
    file.Write("};\n", wxConvAuto());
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
