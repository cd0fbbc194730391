#pragma once
// A pane without a window for the layout tree's tests: it remembers where the layout put it,
// carries one setting ("zoom"), and counts how often it was destroyed instead of dying.
#include "ui/docking/dock_pane.h"

class eTestPane : public eDockPane {
public:
    eTestPane(wxString kind, wxString path = wxString()) : kind(std::move(kind)), path(std::move(path)) {}

    wxString windowTypeName() const override { return kind; }
    wxString itemPath() const override { return path; }
    wxRect paneRect() const override { return rect; }
    void placePane(int x, int y, int width, int height) override
    {
        rect = wxRect(x, y, width, height);
        ++placed;
    }
    wxSize minimumPaneSize() const override { return minimum; }
    void saveSettings(ePaneSettings& settings) override { settings["zoom"] = zoom; }
    void loadSettings(const ePaneSettings& settings) override
    {
        auto found = settings.find("zoom");
        zoom = found == settings.end() ? wxString() : found->second;
    }
    void showPane(bool show) override { shown = show; }
    void destroyPane() override { ++destroyed; }

    wxString kind;
    wxString path;
    wxRect rect;
    wxSize minimum{0, 0};
    wxString zoom;
    bool shown = false;
    int placed = 0;
    int destroyed = 0;
};
