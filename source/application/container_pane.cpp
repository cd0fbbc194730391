#include "application/container_pane.h"

#include "foundation/window_metrics.h"

eContainerPane::eContainerPane(wxWindow* parent, const wxString& windowTypeName, const wxString& itemPath)
    : wxPanel(parent, wxID_ANY), typeName(windowTypeName), path(itemPath)
{
    caption = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(10, paneCaptionMetric));
    caption->SetBackgroundColour(wxColour(200, 200, 200));
}

void eContainerPane::placePane(int x, int y, int width, int height)
{
    SetSize(x, y, width, height, wxSIZE_AUTO);
    caption->SetSize(0, 0, width, paneCaptionMetric);
}

void eContainerPane::setActive(bool flag)
{
    active = flag;
    caption->SetBackgroundColour(flag ? wxColour(117, 179, 255) : wxColour(200, 200, 200));
    caption->Refresh();
    if (flag)
        SetFocus();
}
