#pragma once
// A pane window for the splitter's tests: a caption, a kind, an item path and one setting
// ("zoom"), and a flag that tells when it was destroyed.
#include "full/mdi/container_pane.h"

class eTestContainerPane : public eContainerPane {
public:
    eTestContainerPane(wxWindow* parent, const wxString& kind, const wxString& path, bool* destroyedFlag = nullptr)
        : eContainerPane(parent, kind, path), destroyedFlag(destroyedFlag)
    {
        SetBackgroundColour(wxColour(250, 250, 250));
        title = kind;
        createCaptionWithSizer();
    }
    ~eTestContainerPane() override
    {
        if (destroyedFlag)
            *destroyedFlag = true;
    }
    void saveSettings(ePaneSettings& settings) override { settings["zoom"] = zoom; }
    void loadSettings(const ePaneSettings& settings) override
    {
        auto found = settings.find("zoom");
        zoom = found == settings.end() ? wxString() : found->second;
    }

    wxString zoom;

private:
    bool* destroyedFlag;
};
