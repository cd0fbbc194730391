#include "full/memoryreports/memory_dump_window.h"

#include "full/mdi/firmware_sources_command.h"
#include "full/memoryreports/memory_dump_rows.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {
int scaled(int pixels) { return int(pixels * uiDpiScaleX() + 0.5f); }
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
    listCtrl = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(675, 400),
                              wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL, wxDefaultValidator,
                              "listCtrl");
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

void eMemoryDumpWindow::buildReport()
{
    listCtrl->DeleteAllItems();
    const std::vector<eDumpRow> rows = memoryDumpRows(mode);
    listCtrl->Freeze();
    for (const eDumpRow& row : rows) {
        const long at = listCtrl->InsertItem(listCtrl->GetItemCount(), "LABEL");
        for (size_t c = 0; c < row.cells.size(); c++)
            listCtrl->SetItem(at, int(c), row.cells[c]);
        listCtrl->SetItemData(at, row.itemData);
        if (row.heading)
            listCtrl->SetItemBackgroundColour(at, wxColour(255, 255, 128));
    }
    listCtrl->Thaw();
}

void openMemoryDumpWindow(wxWindow* parent, uint16_t loadedVersion)
{
    eMemoryDumpWindow window(parent, loadedVersion);
    thePrompt().showModal(window, "memoryDump");
}
