/*
 * Runs the grid's in-place editor, cell copy and paste, and the bins wizard. An edit opens through
 * startEdit for a cell or startAxisEdit for an axis label; both store the target column, row and
 * mode in one shared text control and lay it over the grid. It closes through endEdit, which
 * parses and applies the text, or cancelEdit, which drops it, and both end in finishEdit. The
 * editing flag marks an edit that can still be committed, so it is cleared before focus moves.
 */
#include "ui/table3d/table3d.h"

#include "model/memorymap/table_entry.h"
#include "model/memorymap/table_model.h"
#include "foundation/number_functions.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "ui/table3d/axis_channel_window.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/stattext.h>

namespace {
// The same grey the painter uses for a selected header, so an editor opened on a label matches its
// highlight.
const wxColour breakpointBackground(212, 212, 212);

// An axis without a channel entry gets 1.0, which leaves a divided value unchanged.
double axisDivider(const eTableAxis& axis) { return axis.hasChannelEntry ? axis.channelEntry.divider : 1.0; }
} // namespace

eTableTextCtrl::eTableTextCtrl(eTable3D* owner)
    : wxTextCtrl(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxBORDER_NONE | wxTE_CENTRE | wxTE_PROCESS_ENTER | wxWANTS_CHARS),
      grid(owner)
{
    // The limit on typing counts a trailing operator too: "1234.56+" just fits.
    SetMaxLength(8);
    Hide();
    Bind(wxEVT_CHAR_HOOK, &eTableTextCtrl::onCharHook, this);
    Bind(wxEVT_KILL_FOCUS, &eTableTextCtrl::onKillFocus, this);
}

void eTableTextCtrl::onCharHook(wxKeyEvent& event)
{
    if (!IsShown())
        return;
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        grid->cancelEdit(true);
        return;
    // Tab commits like Enter. These keys are not skipped, so they reach neither the text control
    // nor keyboard navigation.
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_TAB:
        grid->endEdit(true);
        return;
    default:
        event.Skip();
    }
}

void eTableTextCtrl::onKillFocus(wxFocusEvent& event)
{
    // Focus has already gone to another window, so the commit must not pull it back to the grid.
    if (grid->isEditing())
        grid->endEdit(false);
    event.Skip();
}

void eTable3D::placeEditor()
{
    // Labels are addressed as cells just outside the grid: row -1 holds the X labels and column
    // columns() the Y labels.
    wxRect cell = getCellRect(editor->column, editor->row);
    if (editor->editMode == editXBreakpoint)
        cell = getCellRect(editor->column, -1);
    else if (editor->editMode == editYBreakpoint)
        cell = getCellRect(commands.columns(), editor->row);
    wxFont font = GetFont();
    font.SetFractionalPointSize(getCellFontSize());
    editor->SetFont(font);
    const wxColour back = editor->editMode == editCells ? *wxWHITE : breakpointBackground;
    editor->SetBackgroundColour(back);
    editor->SetForegroundColour(*wxBLACK);
    // The text control is centred and the two fillers cover the rest of the cell. With a cell 30
    // high and a control 20 high, each filler gets 5; in a cell lower than the control both shrink
    // to 0.
    const int textHeight = std::min(editor->GetBestSize().y, cell.height);
    const int top = cell.y + (cell.height - textHeight) / 2;
    editor->SetSize(cell.x + 1, top, std::max(cell.width - 2, 1), textHeight);
    fillerAbove->SetBackgroundColour(back);
    fillerBelow->SetBackgroundColour(back);
    fillerAbove->SetSize(cell.x + 1, cell.y, std::max(cell.width - 2, 1), std::max(top - cell.y, 0));
    fillerBelow->SetSize(cell.x + 1, top + textHeight, std::max(cell.width - 2, 1),
                         std::max(cell.y + cell.height - top - textHeight, 0));
}

void eTable3D::showEditor()
{
    placeEditor();
    editing = true;
    editor->Show();
    fillerAbove->Show();
    fillerBelow->Show();
    editor->SetFocus();
}

void eTable3D::startEdit(bool keepValue, int keyCode)
{
    const eTableSelection& s = commands.selection;
    if (!commands.model || s.cursorX < 0 || s.cursorY < 0)
        return;
    wxLogStatus("Cursor px = %d, py = %d", s.anchorX, s.anchorY);
    editor->column = s.cursorX;
    editor->row = s.cursorY;
    editor->editMode = editCells;
    showEditor();
    // After showing: a hidden entry keeps no caret or selection.
    if (keepValue) {
        editor->ChangeValue(formatCellValue(s.cursorX, s.cursorY));
        editor->SelectAll();
    } else {
        // The key that opened the edit becomes the first character, with the caret behind it so
        // that typing carries on.
        editor->ChangeValue(wxString(wxUniChar(keyCode)));
        editor->SetInsertionPointEnd();
    }
}

void eTable3D::startAxisEdit()
{
    const eTableSelection& s = commands.selection;
    const eMemoryMapTblEntry* t = commands.table();
    if (!t)
        return;
    // A cursor in the column past the last cell stands on a Y label; anything else is taken as an
    // X label.
    if (s.cursorX >= commands.columns()) {
        // A 2D table's Y axis has no channel record.
        if (!commands.is3D() || s.cursorY < 0)
            return;
        editor->editMode = editYBreakpoint;
        editor->column = commands.columns();
        editor->row = s.cursorY;
        editor->ChangeValue(formatTableLabel(commands.model->getYBinValue(s.cursorY), axisDivider(t->yAxis)));
    } else {
        editor->editMode = editXBreakpoint;
        editor->column = std::max(s.cursorX, 0);
        editor->row = -1;
        editor->ChangeValue(formatTableLabel(commands.model->getXBinValue(editor->column), axisDivider(t->xAxis)));
    }
    showEditor();
    editor->SelectAll();
}

void eTable3D::endEdit(bool focusBack)
{
    if (!editing)
        return;
    wxString text = editor->GetValue();
    wchar_t op = typedSet;
    if (!text.empty()) {
        const wchar_t last = wchar_t(text.Last().GetValue());
        // A trailing operator is split off and passed on with the number: "12+" applies 12 with
        // '+', plain "12" applies 12 with typedSet. A leading minus stays part of the number, as
        // in "-5".
        if (last == L'*' || last == L'-' || last == L'+' || last == L'/') {
            op = last;
            text.RemoveLast();
        }
    }
    double x = 0;
    // Taken before finishing, which returns the mode to idle.
    const int32_t mode = editor->editMode;
    const bool parsed = parseDecimal(text, x);
    // Cleared before anything is applied, so a focus loss on the way finds endEdit returning at
    // once and the value is not applied twice.
    editing = false;
    if (parsed) {
        if (mode == editCells) {
            commands.applyTypedValue(x, op);
        } else {
            // Only the coordinate along the edited axis moves to the label before the breakpoint
            // is applied.
            commands.selection.cursorX = mode == editXBreakpoint ? editor->column : commands.selection.cursorX;
            commands.selection.cursorY = mode == editYBreakpoint ? editor->row : commands.selection.cursorY;
            commands.applyTypedBreakpoint(mode, x);
        }
        repaintParent();
    }
    // Reached for unparsable text as well: the editor closes and the table stays as it was.
    finishEdit(focusBack);
}

void eTable3D::cancelEdit(bool focusBack)
{
    if (editor->IsShown())
        finishEdit(focusBack);
}

void eTable3D::finishEdit(bool focusBack)
{
    const int32_t mode = editor->editMode;
    // Must come before SetFocus and Hide: both can take focus from the editor, and its handler
    // would otherwise commit text that Escape had just cancelled.
    editing = false;
    if (focusBack)
        SetFocus();
    editor->ChangeValue(wxString());
    editor->Hide();
    fillerAbove->Hide();
    fillerBelow->Hide();
    eTableSelection& s = commands.selection;
    // After a label edit, committed or cancelled, the whole column or row of that label is left
    // selected.
    if (mode == editXBreakpoint) {
        s.cursorX = editor->column;
        s.anchorX = editor->column;
        s.anchorY = 0;
        s.cursorY = commands.rows() - 1;
        s.update(true, commands.columns(), commands.rows());
    } else if (mode == editYBreakpoint) {
        s.cursorY = editor->row;
        s.anchorY = editor->row;
        s.anchorX = commands.columns() - 1;
        s.cursorX = 0;
        s.update(true, commands.columns(), commands.rows());
    }
    editor->editMode = editIdle;
    repaintParent();
}

void eTable3D::copyCells()
{
    const wxString text = commands.copyCells();
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->Clear();
    // Ownership passes down the chain: the composite owns both data objects and the clipboard owns
    // the composite, so nothing is deleted here. Text is the preferred format.
    auto* composite = new wxDataObjectComposite;
    composite->Add(new wxTextDataObject(text), true);
    const std::vector<uint8_t> block = tableClipboardBlock(tableCopyBuffer);
    auto* own = new wxCustomDataObject(wxDataFormat("application/x-kestrel-table-cells"));
    own->SetData(block.size(), block.data());
    composite->Add(own);
    wxTheClipboard->SetData(composite);
    // Keeps the data available after the program exits.
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
}

void eTable3D::pasteCells()
{
    // The cells come from our own buffer; the clipboard is only opened and closed again.
    if (wxTheClipboard->Open())
        wxTheClipboard->Close();
    else
        reportWarning("Clipboard not supported.");
    if (commands.pasteCells())
        repaintParent();
}

void eTable3D::runBinsWizard(eTableAxisId axis)
{
    eMemoryMapTblEntry* t = commands.table();
    if (!t)
        return;
    const bool y = axis == tableAxisY;
    wxWindow* parent = wizardParent ? wizardParent : (theMainFrame ? theMainFrame : wxGetTopLevelParent(this));
    eAxisChannelWindow window(parent, wxString(y ? "Y" : "X") + " Bins Wizard", y ? "Y" : "X", t,
                              y ? t->yAxis : t->xAxis, y, y ? commands.maxRows : commands.maxColumns,
                              channelChangeable);
    window.runModal(450, -1);
    // A dismissed wizard leaves the axis untouched.
    if (!window.accepted)
        return;
    if (commands.applyBinsWizard(axis, window.values))
        Refresh(false);
}
