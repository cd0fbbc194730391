// ".td" change logs from files and downloads through both exporters: the change-log exporter
// showing everything writes what the plain converter writes.
#include "model/compact/kd_changelog_html_exporter.h"
#include "model/compact/trackdown_document.h"
#include "foundation/trace.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setTraceMuted(true);
    eTrackdownDocument document;
    document.setFromBytes(data, size);
    const wxString plain = document.toHtml();
    eKDChangelogHtmlExporter all(true);
    document.exportHtml(all);
    if (all.output != plain)
        std::abort();
    eKDChangelogHtmlExporter released(false);
    document.exportHtml(released);
    if (released.output.length() > plain.length())
        std::abort();
    return 0;
}
