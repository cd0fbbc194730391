#include "ui/propertygrid/file_property_pw.h"

#include "foundation/picture_header.h"
#include "foundation/prompt.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <algorithm>

eFilePropertyPW::eFilePropertyPW(const wxString& label, const wxString& path, ePropertyGrid* owner)
    : wxImageFileProperty(label, wxPG_LABEL, path), grid(owner)
{
}

eFilePropertyPW::~eFilePropertyPW() = default;

bool eFilePropertyPW::DisplayEditorDialog(wxPropertyGrid* propgrid, wxVariant& value)
{
    // Through the prompt service, so that scripts answer it.
    const wxFileName current(value.IsNull() ? wxString() : value.GetString());
    const wxString chosen = thePrompt().fileDialog(GetLabel(), current.GetPath(), current.GetFullName(),
                                                   GetAttribute(wxPG_FILE_WILDCARD, "*.*"), wxFD_OPEN, propgrid);
    if (chosen.empty())
        return false;
    value = chosen;
    return true;
}

bool eFilePropertyPW::OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event)
{
    if (event.GetEventType() == wxEVT_KEY_DOWN) {
        if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_F4) {
            wxVariant value = GetValue();
            if (DisplayEditorDialog(propgrid, value))
                SetValueInEvent(value);
        }
        return true;
    }
    return wxImageFileProperty::OnEvent(propgrid, primary, event);
}

void eFilePropertyPW::OnSetValue()
{
    wxFileProperty::OnSetValue();
    constexpr uint32_t maxThumbnailSide = 4096;
    wxImage thumbnail;
    const wxFileName file = GetFileName();
    if (file.FileExists()) {
        wxLogNull quiet;
        wxFileInputStream stream(file.GetFullPath());
        ePictureHeader header;
        if (stream.IsOk() && readPictureHeader(stream, header) && header.width > 0 && header.height > 0 &&
            header.width <= maxThumbnailSide && header.height <= maxThumbnailSide &&
            !thumbnail.LoadFile(stream, header.type))
            thumbnail = wxImage();
    }
    // The row paints it a few dozen pixels wide: a full picture is not kept for that.
    constexpr int thumbnailSide = 64;
    if (thumbnail.IsOk() && (thumbnail.GetWidth() > thumbnailSide || thumbnail.GetHeight() > thumbnailSide))
        thumbnail.Rescale(std::min(thumbnail.GetWidth(), thumbnailSide), std::min(thumbnail.GetHeight(), thumbnailSide),
                          wxIMAGE_QUALITY_BOX_AVERAGE);
    SetImage(thumbnail);
}
