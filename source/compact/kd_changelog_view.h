#pragma once
// An HTML window holding one ".td" change log and showing it converted; web links open in the
// system's browser, relative links load into the view, other schemes open nothing.
#include "model/compact/trackdown_document.h"

#include <wx/html/htmlwin.h>

#include <cstddef>

class eKDChangelogView : public wxHtmlWindow {
public:
    eKDChangelogView(wxWindow* parent, wxWindowID id);

    // Loads the change log; shows nothing by itself.
    bool loadFile(const wxString& path);
    void loadData(const void* bytes, size_t length);
    // Shows a plain message in place of a change log.
    void showText(const wxString& text);
    // Shows the kept change log converted (nothing when there is none).
    void render(bool showExperimental);

    bool hasChangelog() const { return changelogLoaded; }
    const eTrackdownDocument& changelog() const { return changelogText; }

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

private:
    eTrackdownDocument changelogText;
    bool changelogLoaded = false;
};
