/*
 * Keeps a change log apart from the page on show: loading only stores the text, and render()
 * converts it anew, so the experimental switch can change without another load. The
 * changelogLoaded flag ties the methods together.
 */
#include "compact/kd_changelog_view.h"

#include "model/compact/kd_changelog_html_exporter.h"
#include "foundation/default_browser.h"
#include "foundation/trace.h"

#include <wx/utils.h>


eKDChangelogView::eKDChangelogView(wxWindow* parent, wxWindowID id)
    : wxHtmlWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow")
{
}

bool eKDChangelogView::loadFile(const wxString& path)
{
    // After a failed load render() does nothing, so the page shown before stays.
    changelogLoaded = changelogText.loadFile(path);
    return changelogLoaded;
}

void eKDChangelogView::loadData(const void* bytes, size_t length)
{
    changelogText.setFromBytes(bytes, length);
    changelogLoaded = true;
}

void eKDChangelogView::showText(const wxString& text)
{
    // Without this a later render() would replace the message with the change log loaded earlier.
    changelogLoaded = false;
    SetPage(text);
}

void eKDChangelogView::render(bool showExperimental)
{
    if (!changelogLoaded)
        return;
    eKDChangelogHtmlExporter exporter(showExperimental);
    changelogText.exportHtml(exporter);
    SetPage(exporter.output);
}

namespace {

// "scheme:" at the start: letters, digits, "+", "-", "." after a first letter.
bool hasScheme(const wxString& target)
{
    // The first character that cannot belong to a scheme ends the search: "mailto:x" gives true,
    // "a/b:c" stops at the slash, and "#top" and ":x" fail at index 0.
    for (size_t i = 0; i < target.length(); ++i) {
        const wxUniChar c = target[i];
        if (c == ':')
            return i > 0;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return false;
}

} // namespace

void eKDChangelogView::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    const wxString target = link.GetHref();
    // Lower case serves the comparison only; the browser gets the link as written, since paths can
    // be case-sensitive.
    const wxString lower = target.Lower();
    if (lower.StartsWith("http://") || lower.StartsWith("https://")) {
        wxBusyCursor busy;
        openInDefaultBrowser(target);
        return;
    }
    // A change log comes from outside: only relative links stay inside the view.
    if (hasScheme(target)) {
        tracePrintfWide("change log link refused: %ls\n", target.wc_str());
        return;
    }
    wxHtmlWindow::OnLinkClicked(link);
}
