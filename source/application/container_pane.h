#pragma once
// The base of every pane window of the main window: a panel with a caption bar at its top.
// not built yet: only what the docking area needs (identity, caption, settings, activation).
#include "ui/dock_pane.h"

#include <wx/panel.h>

class eContainerPane : public wxPanel, public eDockPane {
public:
    eContainerPane(wxWindow* parent, const wxString& windowTypeName, const wxString& itemPath);

    wxString windowTypeName() const override { return typeName; }
    wxString itemPath() const override { return path; }
    wxRect paneRect() const override { return GetRect(); }
    void placePane(int x, int y, int width, int height) override;
    wxWindow* paneWindow() override { return this; }
    wxWindow* captionWindow() override { return caption; }
    void saveSettings(ePaneSettings&) override {}
    void loadSettings(const ePaneSettings&) override {}
    void showPane(bool show) override { Show(show); }
    void destroyPane() override { Destroy(); }
    void setActive(bool flag) override;
    bool isActive() const override { return active; }

protected:
    wxString typeName;
    wxString path;
    wxPanel* caption = nullptr;
    bool active = false;
};
