/*
 * Holds the table grid's window side: construction, settings, cell geometry, and the paint, size,
 * focus and Enter events. The table, selection and limits live in the commands member, which calls
 * back into the window through two functions set in the constructor. Sizes, origin and focus come
 * from the draw cache while it is active and are computed afresh otherwise, so one drawing works
 * with one geometry. Several changes of settings, size or focus end an open edit first, because
 * the editor sits on a cell of the old state.
 */
#include "ui/table3d/table3d.h"

#include "model/memorymap/table_entry.h"
#include "model/memorymap/table_model.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"

#include <wx/dcbuffer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

wxBEGIN_EVENT_TABLE(eTable3D, wxScrolled<wxPanel>)
    EVT_KEY_DOWN(eTable3D::onKeyDown)
    EVT_CHAR(eTable3D::onChar)
    EVT_CHAR_HOOK(eTable3D::onCharHook)
    EVT_PAINT(eTable3D::onPaint)
    EVT_ERASE_BACKGROUND(eTable3D::onEraseBackground)
    EVT_MOUSE_EVENTS(eTable3D::onMouse)
    EVT_SIZE(eTable3D::onSize)
    EVT_SET_FOCUS(eTable3D::onSetFocus)
    EVT_KILL_FOCUS(eTable3D::onKillFocus)
    EVT_MENU(wxID_ANY, eTable3D::onMenu)
wxEND_EVENT_TABLE()

eTable3D::eTable3D(wxWindow* parent, const wxPoint& position, const wxSize& size, eTableModel* model)
    : wxScrolled<wxPanel>(parent, wxID_ANY, position, size, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(204, 204, 204));
    SetScrollRate(10, 10);
    fillerAbove = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    fillerBelow = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    fillerAbove->Hide();
    fillerBelow->Hide();
    editor = new eTableTextCtrl(this);
    commands.selection = eTableSelection();
    // Both callbacks look at the window's members when called, so an owner or listener set after
    // construction is found. Without an owner the index is 0.
    commands.subtableIndex = [this] { return owner ? owner->subtableIndex() : 0; };
    commands.resized = [this] { tellResized(); };
    // The toolkit's default font, made the window's own: every paint's DC asks for the font,
    // and a window without one looks the default up through the theme's style each time.
    if (GetFont().IsOk())
        SetFont(GetFont());
    if (model)
        setModel(model);
}

void eTable3D::setModel(eTableModel* model)
{
    commands.model = model;
    updateVirtualSize();
}

// Reserves 24 by 15 pixels for each cell plus 36 and 15 extra: 16 columns and 16 rows give 420 by
// 255. A smaller window scrolls. The model's value range is renewed here too, so this has to
// follow a change of the table's size.
void eTable3D::updateVirtualSize()
{
    if (!commands.model)
        return;
    SetVirtualSize(commands.columns() * 24 + 36, commands.rows() * 15 + 15);
    commands.model->updateValueRange();
}

void eTable3D::setMaxSize(int32_t columns, int32_t rows)
{
    commands.maxColumns = columns;
    commands.maxRows = rows;
}

void eTable3D::setAutomodify(bool on)
{
    commands.automodifyAbove = on;
    if (editing)
        endEdit(false);
    Refresh(false);
}

void eTable3D::setFollowCursor(bool on)
{
    if (on == followCursor)
        return;
    // Following starts from cell (0, 0), set before updateSelection() so that the selection is
    // updated from there.
    if (on) {
        commands.selection.cursorX = 0;
        commands.selection.cursorY = 0;
    }
    followCursor = on;
    updateSelection(false);
    if (editing)
        endEdit(false);
    Refresh(false);
}

float eTable3D::getCellWidth() const
{
    if (cache.active)
        return cache.w;
    return tableCellWidth(GetClientSize().x, commands.columns(), xHeaderAllowance);
}

float eTable3D::getCellHeight() const
{
    if (cache.active)
        return cache.h;
    int rateX = 0, rateY = 0;
    // The view start counts scroll units, not pixels: 3 units at a rate of 10 are an offset of 30.
    GetScrollPixelsPerUnit(&rateX, &rateY);
    const int offset = GetViewStart().y * rateY;
    return tableCellHeight(GetClientSize().y, offset, commands.rows(), yHeaderAllowance);
}

int32_t eTable3D::getDefaultCellWidth() const
{
    const bool threeD = commands.is3D();
    return defaultTableCellWidth(threeD, threeD ? theConfiguration.tablesDefaultSize : theConfiguration.getOption(5));
}

int32_t eTable3D::getDefaultCellHeight() const
{
    const bool threeD = commands.is3D();
    return defaultTableCellHeight(threeD, threeD ? theConfiguration.tablesDefaultSize : theConfiguration.getOption(5));
}

wxPoint eTable3D::getScrollOrigin() const
{
    return cache.active ? cache.origin : CalcScrolledPosition(wxPoint(0, 0));
}

// Row 0 is the bottom row, hence nr - 1 - y. Sizes are differences of truncated edges, so rounding
// doesn't add up across the table: at a width of 24.5, cell 0 covers pixels 1 to 23 and cell 1
// covers 25 to 48, with one pixel left between them for the grid line.
wxRect eTable3D::getCellRect(int32_t x, int32_t y) const
{
    const float w = getCellWidth();
    const float h = getCellHeight();
    const int32_t nr = commands.rows();
    const wxPoint o = getScrollOrigin();
    const int left = o.x + int(float(x) * w) + 1;
    const int top = o.y + int(float(nr - 1 - y) * h) + 1;
    const int width = int(w * float(x + 1)) - int(w * float(x)) - 1;
    const int height = int(h * float(nr - y)) - int(h * float(nr - 1 - y)) - 1;
    return wxRect(left, top, width, height);
}

// A fixed size wins over everything. Otherwise the font is fitted to the cell and to the
// characters the table's maximum needs, with 1 point as the least. A divider below 1 counts as 1;
// without a table the answer is 8.
float eTable3D::getCellFontSize() const
{
    if (fixedFontSize > 0)
        return float(fixedFontSize);
    const eTableModel* m = commands.model;
    const eMemoryMapTblEntry* t = commands.table();
    if (!m || !t)
        return 8.0f;
    const double d = t->divider >= 1.0 ? t->divider : 1.0;
    const float tableMax = float(double(t->max) / d);
    const float k = tableCellCharacters(commands.effectiveDivisor(), tableMax, m->getPrecision());
    return std::max(1.0f, tableCellFontSize(getCellWidth(), getCellHeight(), k, screenDpiX()));
}

eTableHit eTable3D::hitTest(int32_t x, int32_t y) const
{
    const wxPoint o = getScrollOrigin();
    return tableHitTest(x, y, o.x, o.y, getCellWidth(), getCellHeight(), commands.rows());
}

void eTable3D::updateSelection(bool extend)
{
    commands.selection.update(extend, commands.columns(), commands.rows());
    repaintParent();
}

void eTable3D::repaintParent()
{
    if (GetParent())
        GetParent()->Refresh(false);
    Refresh(false);
}

void eTable3D::tellResized()
{
    if (resizeListener)
        resizeListener->tableResized();
}

bool eTable3D::locked() const { return owner && owner->isTableLocked(); }

// With an owner its active pane decides, not the keyboard focus. Without one, focus in the in-cell
// editor counts as the grid's own.
bool eTable3D::isFocused() const
{
    if (cache.active)
        return cache.focused;
    if (owner)
        return owner->isActivePane();
    const wxWindow* f = wxWindow::FindFocus();
    return f && (f == this || f == editor);
}

void eTable3D::selectAll()
{
    commands.selectAll();
    repaintParent();
}

wxString eTable3D::formatCellValue(int32_t x, int32_t y) const
{
    const eTableModel* m = commands.model;
    if (!m)
        return wxString();
    return formatTableCell(m->getCellValue(x, y), m->getPrecision(), commands.integerTable());
}

void eTable3D::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRegion region = GetUpdateRegion();
    // An empty update region is passed as null, which means draw everything.
    drawWithin(dc, region.IsEmpty() ? nullptr : &region);
}

void eTable3D::onSize(wxSizeEvent& event)
{
    // The toolkit repeats size events of an unchanged size (scroll bars, a child shown).
    if (editing && event.GetSize() != lastSize)
        endEdit(false);
    lastSize = event.GetSize();
    Refresh(true);
    // Skipped so that the scrolled window's own size handling still runs.
    event.Skip();
}

void eTable3D::onSetFocus(wxFocusEvent& event)
{
    Refresh(false);
    event.Skip();
}

void eTable3D::onKillFocus(wxFocusEvent& event)
{
    // While editing the focus is the editor's, whose own loss ends the edit.
    if (editing && wxWindow::FindFocus() != editor && event.GetWindow() && event.GetWindow() != editor)
        endEdit(false);
    Refresh(false);
    event.Skip();
}

// The hook comes before normal key handling, so Enter reaches the grid ahead of dialog navigation.
// Ctrl+Enter, and Enter typed in the editor, are passed on.
void eTable3D::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN && !event.ControlDown() && wxWindow::FindFocus() != editor) {
        onKeyDown(event);
        // It stops here: nothing else (a default button) takes this Enter.
        event.Skip(false);
        return;
    }
    event.Skip();
}
