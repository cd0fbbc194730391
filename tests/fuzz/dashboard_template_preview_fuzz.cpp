// A page template's preview picture from the input: the first byte picks whether the rest is
// the "image" attribute's text as it stands or the picture's bytes (Base64-encoded here, so
// that the PNG reader sees them). The reader bounds the text and the picture before it works.
#include "model/dashboard/preview_picture.h"

#include <wx/base64.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static const bool ready = (wxInitAllImageHandlers(), wxLog::EnableLogging(false), true);
    (void)ready;
    if (size < 1)
        return 0;
    const wxString text = data[0] & 1 ? wxString(reinterpret_cast<const char*>(data + 1), wxConvISO8859_1, size - 1)
                                      : wxBase64Encode(data + 1, size - 1);
    wxXmlNode node(wxXML_ELEMENT_NODE, "template");
    (new wxXmlNode(&node, wxXML_ELEMENT_NODE, "preview"))->AddAttribute("image", text);
    const wxImage picture = readTemplatePreview(&node);
    if (picture.IsOk() && (picture.GetWidth() > 800 || picture.GetHeight() > 480))
        __builtin_trap();
    return 0;
}
