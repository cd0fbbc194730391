#pragma once
// What the docking area needs of a pane: its identity, its rectangle, its caption and its
// settings. Panes of the main window (eContainerPane) implement it; the layout tree and the
// splitter window know panes only through it, so that they are tested without the main window.
#include "ui/docking/pane_settings.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

class eDockPane {
public:
    virtual ~eDockPane() = default;
    // The window kind ("type" in the desktops file) and the project item it shows ("path").
    virtual wxString windowTypeName() const = 0;
    virtual wxString itemPath() const = 0;
    // Position and size in the splitter's client coordinates.
    virtual wxRect paneRect() const = 0;
    virtual void placePane(int x, int y, int width, int height) = 0;
    // The least size at which the pane still shows its caption and tool bars whole; the
    // layout gives no pane less while the area has room for every pane's minimum.
    virtual wxSize minimumPaneSize() const { return wxSize(0, 0); }
    // The window itself and its caption bar (none for a pane without a window).
    virtual wxWindow* paneWindow() { return nullptr; }
    virtual wxWindow* captionWindow() { return nullptr; }
    virtual void saveSettings(ePaneSettings& settings) = 0;
    virtual void loadSettings(const ePaneSettings& settings) = 0;
    virtual void showPane(bool show) = 0;
    // The active pane has the focus and a highlighted caption.
    virtual void setActive(bool) {}
    virtual bool isActive() const { return false; }
    // The pane dies: no desktop holds it any more.
    virtual void destroyPane() = 0;
};
