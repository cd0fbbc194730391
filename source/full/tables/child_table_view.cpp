// The table pane's toolbar: view modes and the pane's size for them, the grid's two modes,
// the graph's top view, help and the 3D table file commands.
#include "model/configtreestructure/param_block.h"
#include "full/tables/child_table.h"
#include "full/tables/child_table_file.h"
#include "model/memorymap/memory_map.h"
#include "foundation/chm_help.h"
#include "foundation/configuration.h"
#include "foundation/dialog_folder.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"
#include "ui/table3d/graph_2d.h"
#include "ui/table3d/graph_3d.h"
#include "ui/table3d/table3d_tab.h"
#include "ui/table3d/table_uploader.h"

#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {
constexpr int viewTools[] = {childTableTableOnlyId, childTableGraphOnlyId, childTableSplitVerticallyId,
                             childTableSplitHorizontallyId};
} // namespace

void eChildTable3D::createTools()
{
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    const auto normal = [&](int id, const char* label, const char* help, const char* icon) {
        toolbar->AddTool(id, label, theIconRegistry.getBitmap(icon), help);
    };
    const auto check = [&](int id, const char* label, const char* help, const char* icon) {
        toolbar->AddCheckTool(id, label, theIconRegistry.getBitmap(icon), wxNullBitmap, help);
    };
    normal(childTableOpenId, "Open 3D table", "Open 3D table", "open");
    normal(childTableSaveId, "Save 3D table", "Save 3D table", "save");
    toolbar->AddSeparator();
    check(childTableTableOnlyId, "Only 3D table", "Only 3D table", "tableView");
    check(childTableGraphOnlyId, "Only 3D graph", "Only 3D graph", "3dGraphView");
    check(childTableSplitVerticallyId, "Split vertically", "Split vertically", "splitHorizontal");
    check(childTableSplitHorizontallyId, "Split horizontally", "Split horizontally", "splitVertical");
    toolbar->AddSeparator();
    check(childTableFollowCursorId, "Follow cursor", "Follow cursor", "followCursor");
    check(childTableAutomodifyId, "Automodify above", "Automodify above", "automodify");
    toolbar->AddSeparator();
    check(childTableGraphViewId, "Switch Graph view", "Switch Graph View", "graphView");
    toolbar->AddSeparator();
    normal(wxID_HELP, "Help", "Help", "help");
    toolbar->ToggleTool(childTableSplitVerticallyId, true);
    toolbar->Realize();
    toolbar->SetSize(2048, 64);

    Bind(wxEVT_SIZE, &eChildTable3D::onSize, this);
    Bind(wxEVT_TOOL, &eChildTable3D::onOpenTable, this, childTableOpenId);
    Bind(wxEVT_TOOL, &eChildTable3D::onSaveTable, this, childTableSaveId);
    for (int id : viewTools)
        Bind(wxEVT_TOOL, &eChildTable3D::onViewTool, this, id);
    Bind(wxEVT_TOOL, &eChildTable3D::onFollowCursor, this, childTableFollowCursorId);
    Bind(wxEVT_TOOL, &eChildTable3D::onAutomodify, this, childTableAutomodifyId);
    Bind(wxEVT_TOOL, &eChildTable3D::onSwitchGraphView, this, childTableGraphViewId);
    Bind(wxEVT_TOOL, &eChildTable3D::onHelp, this, wxID_HELP);
    Bind(wxEVT_ERASE_BACKGROUND, &eChildTable3D::onEraseBackground, this);
    Bind(wxEVT_SET_FOCUS, [](wxFocusEvent& e) { e.Skip(); });
    Bind(wxEVT_CHAR_HOOK, &eChildTable3D::onCharHook, this);
}

void eChildTable3D::onSize(wxSizeEvent& event) { event.Skip(); }

// ---- view modes ---------------------------------------------------------------------------------

void eChildTable3D::showTableOnly(eTable3DTab& tab, bool forced)
{
    if (!current3D() || (!forced && viewMode == viewTableOnly))
        return;
    if (tab.IsSplit())
        tab.Unsplit();
    if (tab.GetWindow1() == tab.getGraph3D())
        tab.ReplaceWindow(tab.getGraph3D(), tab.getGrid());
    tab.getGrid()->Show();
    tab.getGraph3D()->Hide();
}

void eChildTable3D::showGraphOnly(eTable3DTab& tab, bool forced)
{
    if (!current3D() || (!forced && viewMode == viewGraphOnly))
        return;
    if (tab.IsSplit())
        tab.Unsplit();
    if (tab.GetWindow1() == tab.getGrid())
        tab.ReplaceWindow(tab.getGrid(), tab.getGraph3D());
    tab.getGrid()->Hide();
    tab.getGraph3D()->Show();
}

void eChildTable3D::splitVertically(eTable3DTab& tab, bool forced)
{
    if (!current3D() || (!forced && viewMode == viewSplitVertically))
        return;
    if (tab.IsSplit())
        tab.Unsplit();
    tab.getGrid()->Show();
    tab.getGraph3D()->Show();
    tab.SplitVertically(tab.getGrid(), tab.getGraph3D(), 0);
}

void eChildTable3D::splitHorizontally(eTable3DTab& tab, bool forced)
{
    if (!current3D() || (!forced && viewMode == viewSplitHorizontally))
        return;
    if (tab.IsSplit())
        tab.Unsplit();
    tab.getGrid()->Show();
    tab.getGraph3D()->Show();
    tab.SplitHorizontally(tab.getGrid(), tab.getGraph3D(), GetClientSize().y / 2);
}

void eChildTable3D::applyViewMode(eTable3DTab& tab)
{
    switch (viewMode) {
    case viewTableOnly:
        showTableOnly(tab, true);
        break;
    case viewGraphOnly:
        showGraphOnly(tab, true);
        break;
    case viewSplitVertically:
        splitVertically(tab, true);
        break;
    default:
        splitHorizontally(tab, true);
        break;
    }
}

void eChildTable3D::applyToAllTabs(int32_t mode)
{
    for (eTab* t : tabs->getTabs()) {
        auto tab = tabOf(t->getData());
        if (!tab)
            continue;
        if (mode == viewTableOnly)
            showTableOnly(*tab, true);
        else if (mode == viewGraphOnly)
            showGraphOnly(*tab, true);
        else if (mode == viewSplitVertically)
            splitVertically(*tab, true);
        else
            splitHorizontally(*tab, true);
    }
}

void eChildTable3D::onViewTool(wxCommandEvent& event)
{
    const int id = event.GetId();
    const int32_t mode = int32_t(std::find(std::begin(viewTools), std::end(viewTools), id) - std::begin(viewTools));
    if (toolbar->GetToolState(id)) {
        applyToAllTabs(mode);
        const wxSize size = GetClientSize();
        int w = size.x, h = size.y;
        if (mode == viewTableOnly || mode == viewGraphOnly) {
            w = viewMode == viewSplitVertically ? size.x / 2 : size.x;
            h = viewMode == viewSplitHorizontally ? size.y / 2 : size.y;
        } else if (mode == viewSplitVertically) {
            h = viewMode == viewSplitHorizontally ? size.y / 2 : size.y;
        } else {
            w = viewMode == viewSplitVertically ? size.x / 2 : size.x;
        }
        resizeForView(mode, w, h, false);
        if (mode == viewSplitHorizontally)
            Layout();
        if (mode == viewTableOnly || mode == viewGraphOnly)
            viewMode = mode;
    }
    for (int tool : viewTools)
        toolbar->ToggleTool(tool, false);
    toolbar->ToggleTool(id, true);
    if (mode == viewSplitVertically || mode == viewSplitHorizontally)
        viewMode = mode;
}

void eChildTable3D::resizeForView(int32_t mode, int32_t width, int32_t height, bool forced)
{
    if (!current)
        return;
    eTable3D* grid = current->getGrid();
    const int32_t cw = grid->getDefaultCellWidth();
    const int32_t ch = grid->getDefaultCellHeight();
    const int32_t cols = current->getModel().getColumnCount();
    const int32_t rows = std::max(current->getModel().getRowCount(), 1);
    if (rows <= 1) {
        const int32_t f = cols == 2 ? 2 : 1;
        const int32_t w = int32_t(cols * cw + 2.25 * cw * f);
        const int32_t t = std::max(2 * (w / 6), 180);
        SetClientSize(w, rows * ch + ch + t);
        current->SetSashPosition(t - 24);
        return;
    }
    double s = 1;
    if (theConfiguration.squareTables)
        s = std::clamp(double(cols) / rows, 1.0, 2.0);
    int32_t w = 2 * int32_t(cw * cols + 2.25 * cw);
    int32_t h = int32_t((float(ch) * rows + 1.95f * float(ch)) * float(s));
    if (!forced && width >= 1 && height >= 1) {
        w = width;
        h = height + 25;
    }
    if (viewMode != viewSplitVertically && mode == viewSplitVertically)
        w *= 2;
    if (viewMode != viewSplitHorizontally && mode == viewSplitHorizontally)
        h *= 2;
    SetClientSize(w, h);
}

void eChildTable3D::updateToolsAndSize()
{
    resizeForView(viewMode, -1, -1, false);
    const bool is3D = current3D();
    for (int id : viewTools)
        toolbar->EnableTool(id, is3D);
    toolbar->EnableTool(childTableAutomodifyId, is3D);
    toolbar->EnableTool(childTableGraphViewId, is3D);
    toolbar->Realize();
}

// ---- grid modes, graph view, help ---------------------------------------------------------------

void eChildTable3D::onFollowCursor(wxCommandEvent&)
{
    const bool on = toolbar->GetToolState(childTableFollowCursorId);
    toolbar->ToggleTool(childTableAutomodifyId, false);
    if (current) {
        current->getGrid()->setAutomodify(false);
        current->getGrid()->setFollowCursor(on);
    }
}

void eChildTable3D::onAutomodify(wxCommandEvent&)
{
    const bool on = toolbar->GetToolState(childTableAutomodifyId);
    toolbar->ToggleTool(childTableFollowCursorId, false);
    if (current) {
        current->getGrid()->setFollowCursor(false);
        current->getGrid()->setAutomodify(on);
    }
}

void eChildTable3D::toggleAutomodify()
{
    toolbar->ToggleTool(childTableAutomodifyId, !toolbar->GetToolState(childTableAutomodifyId));
    wxCommandEvent e;
    onAutomodify(e);
}

void eChildTable3D::toggleFollowCursor()
{
    toolbar->ToggleTool(childTableFollowCursorId, !toolbar->GetToolState(childTableFollowCursorId));
    wxCommandEvent e;
    onFollowCursor(e);
}

void eChildTable3D::onSwitchGraphView(wxCommandEvent&)
{
    if (current)
        current->getGraph3D()->setTopView(toolbar->GetToolState(childTableGraphViewId));
}

void eChildTable3D::onHelp(wxCommandEvent&) { showHelpTopic(title); }

void eChildTable3D::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1) {
        showHelpTopic(title);
        return;
    }
    event.Skip();
}

// ---- 3D table files -----------------------------------------------------------------------------

namespace {
wxString tableFileFilter() { return wxString("Table files (*") + tableFileExtension + ")|*" + tableFileExtension; }

// The next dialog starts where this file was; the working folder stays start-up's.
void rememberFolder(const wxString& path) { eDialogFolder::follow(path); }
} // namespace

bool eChildTable3D::openTableFrom(const wxString& path, wxString* report)
{
    if (!current || !block)
        return false;
    const eTableFileResult r = openTableFile(path, *block, current->getSubtableIndex(), theTableUploader());
    if (report)
        *report = r.report;
    updateValues();
    if (r.outcome == eTableFileResult::applied) {
        current->getGrid()->updateVirtualSize();
        current->layout();
        applyViewMode(*current);
    }
    Refresh(true);
    return r.outcome == eTableFileResult::applied;
}

bool eChildTable3D::saveTableTo(const wxString& path)
{
    if (!current || !current->getTable())
        return false;
    return saveTableFile(path, *current->getTable()) == eSaveResult::ok;
}

void eChildTable3D::onOpenTable(wxCommandEvent&)
{
    const wxString path = thePrompt().fileDialog("Open 3D Table", eDialogFolder::current(), title + tableFileExtension, tableFileFilter(),
                                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (path.empty())
        return;
    rememberFolder(path);
    wxString report;
    openTableFrom(path, &report);
    if (!report.empty())
        thePrompt().messageBox(report, "Open 3D Table", wxOK | wxICON_INFORMATION, this);
}

void eChildTable3D::onSaveTable(wxCommandEvent&)
{
    const wxString path = thePrompt().fileDialog("Save 3D Table", eDialogFolder::current(), title + tableFileExtension, tableFileFilter(),
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    rememberFolder(path);
    if (!saveTableTo(path))
        thePrompt().messageBox(wxString::Format("Could not save '%s'.", path), "Save 3D Table", wxOK | wxICON_ERROR,
                               this);
}
