#pragma once
// Image file row: the path with a file dialog behind its button and F4.
#include <wx/propgrid/advprops.h>

class ePropertyGrid;

class eFilePropertyPW : public wxImageFileProperty {
public:
    eFilePropertyPW(const wxString& label, const wxString& path, ePropertyGrid* owner);
    ~eFilePropertyPW() override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;

    ePropertyGrid* grid;

protected:
    bool DisplayEditorDialog(wxPropertyGrid* propgrid, wxVariant& value) override;
};
