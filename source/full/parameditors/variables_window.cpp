/*
 * Keeps a property grid in step with one parameter block. updateValues turns the block into a
 * table of row records and makes the grid rows from it; a grid row finds its record through an
 * index kept in its client data, so table and grid have to be rebuilt together. From a record,
 * sentVariable leads on to the entry of g_memoryMap that goes to the device. Writes take the
 * communication and transport that variablesLink returns, which setVariablesLink can replace.
 */
#include "full/parameditors/variables_window.h"

#include "model/candatabase/canx_export.h"
#include "ui/candatabase/canx_export_commands.h"
#include "full/childrenmanager/window_type.h"
#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/chm_help.h"
#include "foundation/icon_registry.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {
// A null member stands for the application's own object; variablesLink fills it in on a copy, so
// the nulls stay here.
eVariablesLink installedLink;
} // namespace

// The former link comes back with its nulls, so passing it in again restores the earlier state
// exactly.
eVariablesLink setVariablesLink(const eVariablesLink& link)
{
    const eVariablesLink before = installedLink;
    installedLink = link;
    return before;
}

// Each member falls back on its own: a link with only comm set still gets theTransport.
eVariablesLink variablesLink()
{
    eVariablesLink link = installedLink;
    if (!link.comm)
        link.comm = &theCommunication;
    if (!link.transport)
        link.transport = &theTransport;
    return link;
}

wxBEGIN_EVENT_TABLE(eVariablesWindow, eContainerPane)
    EVT_PG_CHANGED(wxID_ANY, eVariablesWindow::onPropertyGridChanged)
    EVT_TOOL(variablesOpenId, eVariablesWindow::onOpenParameters)
    EVT_TOOL(variablesSaveId, eVariablesWindow::onSaveParameters)
    EVT_TOOL(variablesRestoreId, eVariablesWindow::onRestoreDefaults)
    EVT_TOOL(variablesExtraToolId, eVariablesWindow::onExtraTool)
    EVT_TOOL(wxID_HELP, eVariablesWindow::onHelp)
    EVT_CHAR_HOOK(eVariablesWindow::onCharHook)
    EVT_ERASE_BACKGROUND(eVariablesWindow::onEraseBackground)
    EVT_BUTTON(wxID_ANY, eVariablesWindow::onEditorButton)
wxEND_EVENT_TABLE()

eVariablesWindow::eVariablesWindow(wxWindow* parent, eParamBlock* block)
    : eContainerPane(parent, "Variables"), block(block), blockName(block ? block->name : wxString())
{
    title = blockName;
    icon = theIconRegistry.getIcon("listView");
    dataGroup = WT_VARIABLES;
    // Together with the empty erase handler this keeps the background from being cleared before
    // each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    createToolBar();
    sizer->Add(toolbar, 0, wxEXPAND);
    grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxPG_SPLITTER_AUTO_CENTER | wxBORDER_SUNKEN, "wxPropertyGrid");
    grid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    grid->AddActionTrigger(wxPG_ACTION_EDIT, WXK_RETURN);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN})
        grid->Bind(type, &eVariablesWindow::onGridMouseDown, this);
    sizer->Add(grid, 100, wxEXPAND);
    SetSizer(sizer);
    Layout();
    // Has to be set before updateValues, which calls fitNames without testing it; calling an empty
    // std::function throws.
    fitNames = keepNameColumnFitted(*grid);
    updateValues();
    fitToContents();
}

eVariablesWindow::~eVariablesWindow()
{
    // The rows hold this pane as their editor: none may outlive it.
    if (grid)
        grid->Clear();
}

void eVariablesWindow::createToolBar()
{
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT, "toolbar");
    const auto tool = [this](int id, const char* label, const char* iconName) {
        toolbar->AddTool(id, label, theIconRegistry.getBitmap(iconName), label);
    };
    tool(variablesOpenId, "Open parameters", "open");
    tool(variablesSaveId, "Save parameters", "save");
    tool(variablesRestoreId, "Restore to defaults", "default");
    // Only a block with a buttonId gets the extra tool; onExtraTool looks at the same id to decide
    // what a click does.
    if (block && !block->buttonId.empty()) {
        toolbar->AddSeparator();
        toolbar->AddTool(variablesExtraToolId, block->buttonName, theIconRegistry.getBitmap("kvq_tool"),
                         block->buttonName);
    }
    toolbar->AddSeparator();
    tool(wxID_HELP, "Help", "help");
    toolbar->Realize();
}

void eVariablesWindow::updateValues()
{
    if (!block || !grid)
        return;
    // The selected row is found again by its position in the table.
    int32_t selected = -1;
    if (const eVariableRow* row = rowOf(grid->GetSelection()))
        selected = int32_t(row - rows.data());
    // The grid is emptied before the table is replaced, since rowOf would pair the old rows'
    // indexes with the new records.
    grid->Clear();
    rows = buildBlockRows(*block, g_memoryMap);
    states.clear();
    blockCategory = grid->Append(new wxPropertyCategory(blockName, wxPG_LABEL));
    std::vector<wxPGProperty*> made(rows.size(), nullptr);
    // A parent is looked up among the rows already made, so it must stand before its children in
    // the table. A child whose parent got no row is left out, not moved to the top level.
    for (size_t i = 0; i < rows.size(); i++) {
        wxPGProperty* parent = rows[i].parent >= 0 ? made[size_t(rows[i].parent)] : nullptr;
        if (rows[i].parent >= 0 && !parent)
            continue;
        made[i] = addVariableProperty(parent, int32_t(i), rows[i].name);
    }
    refreshValues();
    checkParamBlock();
    fitNames();
    if (selected >= 0 && size_t(selected) < made.size() && made[size_t(selected)]) {
        grid->SelectProperty(made[size_t(selected)], false);
        Refresh();
    }
}

void eVariablesWindow::onRefreshTimer()
{
    if (!needsUpdate)
        return;
    updateValues();
    needsUpdate = false;
}

// Copies the project name from the working image into its row, if this block holds that variable;
// nothing goes from the grid to the image here.
void eVariablesWindow::commitChanges()
{
    const int32_t index = g_memoryMap.projectNameVariable;
    if (!block || index < 0 || index >= g_memoryMap.variables.getCount())
        return;
    const eMemoryMapVarEntry& name = g_memoryMap.variables[index];
    if (!block->findVariable(name.id))
        return;
    if (wxPGProperty* row = grid->GetPropertyByName(name.id)) {
        grid->SetPropertyValue(row, name.getValueString());
        grid->RefreshProperty(row);
    }
}

// Counts the block's variables, not the table's rows. With 10 variables, rows of 20 pixels and a
// window 8 pixels taller than its client area, the client area becomes 360 by 208.
void eVariablesWindow::fitToContents()
{
    const int count = block ? block->variables.getCount() : 0;
    const wxSize whole = GetSize();
    const wxSize client = GetClientSize();
    SetClientSize(wxSize(360, grid->GetRowHeight() * count + whole.y - client.y));
}

// The client data holds the index plus one, so 0 means no record: with 5 records, 1 gives rows[0],
// 5 gives rows[4] and 6 gives null. The pointer leads into the table and is good only until the
// next updateValues.
const eVariableRow* eVariablesWindow::rowOf(wxPGProperty* row) const
{
    if (!row)
        return nullptr;
    const auto at = reinterpret_cast<uintptr_t>(row->GetClientData());
    return at >= 1 && at <= rows.size() ? &rows[at - 1] : nullptr;
}

// Goes in two range-checked steps, from the record to the block's item and from its variableIndex
// to the memory map. The edit methods stop on null before they change anything.
eMemoryMapVarEntry* eVariablesWindow::sentVariable(const eVariableRow& row) const
{
    if (!block || row.blockVariable < 0 || row.blockVariable >= block->variables.getCount())
        return nullptr;
    const int32_t index = block->variables[row.blockVariable].variableIndex;
    return index >= 0 && index < g_memoryMap.variables.getCount() ? &g_memoryMap.variables[index] : nullptr;
}

void eVariablesWindow::onExtraTool(wxCommandEvent&)
{
    // "saveCanxFile" saves the power unit's standard streams as a CANX file; other commands
    // do nothing.
    if (block && block->buttonId == "saveCanxFile")
        exportKvqStandardStreams(this);
}

void eVariablesWindow::onHelp(wxCommandEvent&) { showHelpTopic(blockName); }

void eVariablesWindow::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1) {
        showHelpTopic(blockName);
        return;
    }
    event.Skip();
}

void eVariablesWindow::onGridMouseDown(wxMouseEvent& event)
{
    grid->SetFocus();
    event.Skip();
}
