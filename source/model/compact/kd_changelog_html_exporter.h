#pragma once
// The change-log flavour of the ".td" converter: leaves out every section whose heading names
// an experimental or beta release, unless told to show them.
#include "model/compact/trackdown_document.h"

class eKDChangelogHtmlExporter : public eTrackdownHtmlExporter {
public:
    explicit eKDChangelogHtmlExporter(bool showExperimental);

    void onHeadingStart() override;
    void onHeadingEnd() override;
    void write(const wxString& text) override;

private:
    bool capturing = false;
    bool hiding = false;
    wxString headingText;
    const bool showExperimental;
};

// The heading's words (tags, line break and spacing entities taken out, lower case): true
// when one of them ends with an experimental or beta suffix.
bool isExperimentalHeading(const wxString& headingHtml);
