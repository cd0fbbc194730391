#include "full/memoryreports/memory_dump_window.h"

#include "full/mdi/firmware_sources_command.h"
#include "full/memoryreports/memory_dump_rows.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <utility>
#include <vector>

namespace {
int scaled(int pixels) { return int(pixels * uiDpiScaleX() + 0.5f); }

// The rows of the view, asked for as they are shown: a definition's thousands of rows cost
// the ones on the screen, not an item each.
class eDumpList : public wxListCtrl {
public:
    explicit eDumpList(wxWindow* parent)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(675, 400),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL, wxDefaultValidator,
                     "listCtrl")
    {
        headingAttr.SetBackgroundColour(wxColour(255, 255, 128));
    }
    void setRows(std::vector<eDumpRow> fresh)
    {
        rows = std::move(fresh);
        SetItemCount(long(rows.size()));
        Refresh();
    }

private:
    wxString OnGetItemText(long item, long column) const override
    {
        if (item < 0 || size_t(item) >= rows.size() || column < 0 || size_t(column) >= rows[size_t(item)].cells.size())
            return wxString();
        return rows[size_t(item)].cells[size_t(column)];
    }
    wxItemAttr* OnGetItemAttr(long item) const override
    {
        return item >= 0 && size_t(item) < rows.size() && rows[size_t(item)].heading ? &headingAttr : nullptr;
    }
    std::vector<eDumpRow> rows;
    mutable wxItemAttr headingAttr;
};
} // namespace

eMemoryDumpWindow::eMemoryDumpWindow(wxWindow* parent, uint16_t loadedVersion)
    : wxDialog(parent, wxID_ANY, "Memory Dump Window", wxDefaultPosition, wxSize(675, 400),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      version(loadedVersion)
{
    SetIcon(theIconRegistry.getIcon("table"));
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    toolBar->AddTool(dumpViewVariablesId, "Variables", theIconRegistry.getBitmap("variableView"), "View variables");
    toolBar->AddTool(dumpViewTablesId, "Tables", theIconRegistry.getBitmap("tableView"), "View tables");
    toolBar->AddTool(dumpViewStructuresId, "Structures", theIconRegistry.getBitmap("structure"), "View structures");
    toolBar->AddTool(dumpViewLogStructuresId, "Log structures", theIconRegistry.getBitmap("logCategory"),
                     "View log structures");
    toolBar->AddTool(dumpBuildId, "Build", theIconRegistry.getBitmap("build"), "Build memory map");
    toolBar->Realize();
    listCtrl = new eDumpList(this);
    // The list fills what the tool bar leaves, so it stays inside the window at any scale.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toolBar, 0, wxEXPAND);
    sizer->Add(listCtrl, 1, wxEXPAND);
    SetSizer(sizer);
    SetSize(scaled(675), scaled(400) + toolBar->GetBestSize().y);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { showView(dumpVariables); }, dumpViewVariablesId);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { showView(dumpTables); }, dumpViewTablesId);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { showView(dumpStructures); }, dumpViewStructuresId);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { showView(dumpLogStructures); }, dumpViewLogStructuresId);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { generateFirmwareSources(version, this); }, dumpBuildId);
    showView(dumpVariables);
    SetTitle("Memory map view");
}

void eMemoryDumpWindow::showView(int view)
{
    listCtrl->ClearAll();
    const std::vector<eDumpColumn>& columns = memoryDumpColumns(view);
    for (size_t c = 0; c < columns.size(); c++)
        listCtrl->InsertColumn(long(c), columns[c].heading, wxLIST_FORMAT_LEFT, scaled(columns[c].width));
    mode = view;
    buildReport();
    Refresh();
}

void eMemoryDumpWindow::buildReport() { static_cast<eDumpList*>(listCtrl)->setRows(memoryDumpRows(mode)); }

void openMemoryDumpWindow(wxWindow* parent, uint16_t loadedVersion)
{
    eMemoryDumpWindow window(parent, loadedVersion);
    thePrompt().showModal(window, "memoryDump");
}
