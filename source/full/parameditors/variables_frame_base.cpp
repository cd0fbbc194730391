/*
 * Builds the frame's form, a toolbar above a property grid that takes up the remaining height, and
 * lets close events pass on; the derived frame reaches both controls through the protected
 * pointers set here.
 */
#include "full/parameditors/variables_frame_base.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

eVariablesFrameBase::eVariablesFrameBase(wxWindow* parent) : eContainerPane(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT, "toolbar");
    sizer->Add(toolbar, 0, wxEXPAND, 5);
    innerSizer = new wxBoxSizer(wxVERTICAL);
    propertyGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER,
                                      "wxPropertyGrid");
    propertyGrid->SetMinSize(wxSize(-1, 260));
    innerSizer->Add(propertyGrid, 1, wxEXPAND | wxALL, 0);
    sizer->Add(innerSizer, 1, wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    Centre();
    Bind(wxEVT_CLOSE_WINDOW, &eVariablesFrameBase::onClose, this);
}

// Skip hands the event on to further handlers; an override that leaves it out ends the event's way
// here.
void eVariablesFrameBase::onClose(wxCloseEvent& event) { event.Skip(); }
