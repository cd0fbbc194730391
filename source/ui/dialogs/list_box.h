#pragma once
// The colour editor's list: item n shows graph colour n as a bar.
#include <wx/vlbox.h>

class eListBox : public wxVListBox {
public:
    explicit eListBox(wxWindow* parent);
    ~eListBox() override;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    void onSelect(wxCommandEvent& event);
    wxDECLARE_EVENT_TABLE();
};
