#include "full/memoryreports/memory_report_commands.h"

#include "full/memoryreports/memory_dump_window.h"
#include "full/memoryreports/memory_report_dialog.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_text_reports.h"
#include "foundation/prompt.h"
#include "platform/folders.h"

#include <wx/filedlg.h>

namespace {

wxString askReportPath(JqtFrame& frame, const wxString& title, const wxString& name)
{
    return thePrompt().fileDialog(title, eFolders::perUserFolder(), name, "Text files (*.txt)|*.txt",
                                  wxFD_SAVE | wxFD_OVERWRITE_PROMPT, &frame);
}

} // namespace

bool saveTablesReport(JqtFrame& frame)
{
    const wxString path = askReportPath(frame, "Save tables report", "tables.txt");
    if (path.empty())
        return false;
    return writeMemoryReport(g_memoryMap, path);
}

bool saveSymbolDump(JqtFrame& frame)
{
    const wxString path = askReportPath(frame, "Save symbol dump", "symbols.txt");
    if (path.empty())
        return false;
    dumpSymbols(g_memoryMap, path);
    return true;
}

void bindMemoryReportCommands(JqtFrame& frame)
{
    JqtFrame* f = &frame;
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { saveTablesReport(*f); }, cmdTablesReport);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { saveSymbolDump(*f); }, cmdSymbolDump);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { openMemoryDumpWindow(f, f->loadedConfigurationVersion()); },
               cmdExportVariables);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { openMemoryReport(f); }, cmdMemoryReport);
}
