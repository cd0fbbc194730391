#pragma once
// Image file row: the path with a file dialog behind its button and F4, and a thumbnail.
#include <wx/propgrid/advprops.h>

class ePropertyGrid;

class eFilePropertyPW : public wxImageFileProperty {
public:
    eFilePropertyPW(const wxString& label, const wxString& path, ePropertyGrid* owner);
    ~eFilePropertyPW() override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    // The thumbnail through the picture's header first: the toolkit's own row decodes any file
    // whole, and a small one may declare a picture of gigabytes. None past 4096 x 4096.
    void OnSetValue() override;

    ePropertyGrid* grid;

protected:
    bool DisplayEditorDialog(wxPropertyGrid* propgrid, wxVariant& value) override;
};
