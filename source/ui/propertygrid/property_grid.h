#pragma once
// Folder propertygrid/: the property grid, its descriptors, the property window and the
// custom properties and editors that several dialogs use.
// Property grid built from descriptors: every accepted edit goes straight into the descriptor's
// variable, then the listener hears which descriptor changed.
#include "ui/propertygrid/property_grid_listener.h"

#include <wx/propgrid/propgrid.h>

#include <functional>
#include <vector>

class ePropertyDescriptor;
class eChannelPropertyPW;

// Puts the splitter at the design position, or further right where a name needs it to show
// whole (the names as the grid's font draws them, indents included); returns the position.
int fitNameColumn(wxPropertyGrid& grid, int designPosition);
// For a grid whose splitter centres itself: after every resize the centre (or where the user
// dragged the splitter) is the least and the widest name still shows whole. Returns the fit, to
// run again after the rows change.
std::function<void()> keepNameColumnFitted(wxPropertyGrid& grid);

class ePropertyGrid : public wxPropertyGrid {
public:
    ePropertyGrid(wxWindow* parent, eIPropertyGridListener* listener, long style);
    ~ePropertyGrid() override;

    void addProperty(ePropertyDescriptor* descriptor, const wxColour& cellColour);
    // Before the row of descriptor number index, or appended when index is beyond the list.
    void insertProperty(ePropertyDescriptor* descriptor, unsigned index, const wxColour& cellColour);
    void addCategory(const wxString& label);
    // Deletes the descriptor's row; a descriptor this grid does not hold is left alone.
    void removeProperty(ePropertyDescriptor* descriptor);
    void clearProperties();
    void setPropertyText(ePropertyDescriptor* descriptor);
    int getPreferredHeight() const;
    void chooseChannelFor(wxPGProperty* channelRow);

    virtual void onGridChanged(wxPropertyGridEvent& event);

    const std::vector<ePropertyDescriptor*>& heldDescriptors() const { return descriptors; }
    int categories() const { return categoryCount; }

    eIPropertyGridListener* listener;

private:
    void onButton(wxCommandEvent& event);
    wxPGProperty* createRow(ePropertyDescriptor* descriptor);
    void colourChannelRow(wxPGProperty* row, bool valid);

    std::vector<ePropertyDescriptor*> descriptors;
    wxPGChoices paletteChoices;
    int categoryCount = 0;
    wxDECLARE_EVENT_TABLE();
};
