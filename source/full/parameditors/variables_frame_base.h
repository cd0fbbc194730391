#pragma once
// The form of the variables frame: a pane with a toolbar over a property grid.
#include "full/mdi/container_pane.h"

class wxBoxSizer;
class wxPropertyGrid;
class wxToolBar;

class eVariablesFrameBase : public eContainerPane {
public:
    explicit eVariablesFrameBase(wxWindow* parent);

    virtual void onClose(wxCloseEvent& event);

protected:
    wxToolBar* toolbar = nullptr;
    wxBoxSizer* innerSizer = nullptr;
    wxPropertyGrid* propertyGrid = nullptr;
};
