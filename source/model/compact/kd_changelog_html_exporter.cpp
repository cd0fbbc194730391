/*
 * Filters the converter's output by section: text written between onHeadingStart and onHeadingEnd
 * is held back, because a heading can be judged only once it is complete. The verdict then lasts
 * until the next heading ends, and write drops the text of a hidden section in between. Text ahead
 * of the first heading is shown.
 */
#include "model/compact/kd_changelog_html_exporter.h"

#include "model/compact/compact_helpers.h"
#include "foundation/string_functions.h"

eKDChangelogHtmlExporter::eKDChangelogHtmlExporter(bool showExperimental) : showExperimental(showExperimental)
{
    headingText.reserve(1024);
}

void eKDChangelogHtmlExporter::onHeadingStart()
{
    headingText.clear();
    capturing = true;
}

void eKDChangelogHtmlExporter::write(const wxString& text)
{
    if (capturing)
        headingText += text;
    else if (!hiding)
        eTrackdownHtmlExporter::write(text);
}

void eKDChangelogHtmlExporter::onHeadingEnd()
{
    capturing = false;
    if (!showExperimental)
        hiding = isExperimentalHeading(headingText);
    if (!hiding)
        eTrackdownHtmlExporter::write(headingText);
}

bool isExperimentalHeading(const wxString& headingHtml)
{
    wxString text = headingHtml.Lower();
    text.Replace("&nbsp;", " ");
    text.Replace("\t", " ");
    text.Replace("<br>\r\n", " ");
    // The words are looked at without the heading's tags: otherwise the last word carries
    // "</b></font>" and its suffix is never found.
    wxString words;
    words.reserve(text.length());
    bool inTag = false;
    for (wxUniChar c : text) {
        if (c == '<')
            inTag = true;
        if (inTag || c == '\r' || c == '\n')
            words += ' ';
        else
            words += c;
        // Cleared after the character is handled, so the ">" itself becomes a space too and
        // "beta</b>" leaves the plain word "beta".
        if (c == '>')
            inTag = false;
    }
    for (const wxString& word : splitString(words, ' '))
        if (isExperimentalName(word))
            return true;
    return false;
}
