#pragma once
// The spreadsheet-like editor of one 2D or 3D table: coloured cells with the breakpoints of
// both axes beside them, a cursor and a selection, an in-cell editor, the table commands
// from keys and a context menu, and the live operating point. The commands themselves run
// on eTableCommands, without this window.
#include "ui/table3d/table_commands.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

class wxStaticText;
class wxDC;
class wxRegion;
class wxMenu;
class eTableModel;
class eTable3D;

// What the grid asks of the pane that holds it.
class eTable3DOwner {
public:
    virtual ~eTable3DOwner() = default;
    virtual int32_t subtableIndex() const = 0;
    virtual bool isActivePane() const = 0;
    virtual void toggleFollowCursor() = 0;
    virtual void toggleAutomodify() = 0;
    virtual bool isTableLocked() const = 0;
    // True when the owner filled the menu itself.
    virtual bool fillContextMenu(wxMenu& menu) = 0;
};

class eITableResizeListener {
public:
    virtual ~eITableResizeListener() = default;
    virtual void tableResized() = 0;
};

enum eTableEditMode : int32_t { editCells = 0, editXBreakpoint = 1, editYBreakpoint = 2, editIdle = 3 };

class eTableTextCtrl : public wxTextCtrl {
public:
    explicit eTableTextCtrl(eTable3D* grid);
    void onCharHook(wxKeyEvent& event);
    void onKillFocus(wxFocusEvent& event);

    eTable3D* grid;
    int32_t column = 0;
    int32_t row = 0;
    int32_t editMode = editIdle;
};

// Menu ids of the grid's commands.
enum eTable3DMenuId : int {
    tableMenuInterpolateH = 8203,
    tableMenuInterpolateV = 8204,
    tableMenuInterpolateD = 8205,
    tableMenuSwapAxes = 8206,
    tableMenuXBins = 8240,
    tableMenuYBins = 8241,
    tableMenuPaste = 8266,
    tableMenuCopy = 8267,
    tableMenuEqualize = 8327,
    tableMenuDeleteRow = 8328,
    tableMenuDeleteColumn = 8329,
    tableMenuInsertRowBelow = 8330,
    tableMenuInsertRowAbove = 8331,
    tableMenuInsertColumnBefore = 8332,
    tableMenuInsertColumnAfter = 8333,
};

class eTable3D : public wxScrolled<wxPanel> {
public:
    eTable3D(wxWindow* parent, const wxPoint& position, const wxSize& size, eTableModel* model);

    void setModel(eTableModel* model);
    eTableModel* getModel() const { return commands.model; }
    void updateVirtualSize();
    void setResizeListener(eITableResizeListener* listener) { resizeListener = listener; }
    void setMaxSize(int32_t columns, int32_t rows);
    void setFixedFontSize(int32_t points) { fixedFontSize = points; }
    void setLiveUpload(bool on) { commands.liveUpload = on; }
    void setAutomodify(bool on);
    void setFollowCursor(bool on);
    void setOwner(eTable3DOwner* pane) { owner = pane; }

    float getCellWidth() const;
    float getCellHeight() const;
    int32_t getDefaultCellWidth() const;
    int32_t getDefaultCellHeight() const;
    bool isCellSelected(int32_t x, int32_t y) const { return commands.selection.contains(x, y); }
    wxRect getCellRect(int32_t x, int32_t y) const;

    virtual void draw(wxDC& dc);
    // Draws only what reaches into the region (null: everything); what lies outside it is left
    // to the DC's clipping. A paint draws its update region this way.
    void drawWithin(wxDC& dc, const wxRegion* region);
    // Invalidates what one cell's repaint touches, or the strip the live line of the X axis
    // (of the Y axis, in a 3D table) covers at that position.
    void refreshCell(int32_t x, int32_t y);
    void refreshLiveLineX(double px);
    void refreshLiveLineY(double py);
    virtual wxSize maximumTableSize() const { return wxSize(32, 32); }
    virtual wxPoint getScrollOrigin() const;
    virtual float getCellFontSize() const;
    virtual void updateSelection(bool extend);
    virtual eTableHit hitTest(int32_t x, int32_t y) const;
    virtual void startEdit(bool keepValue, int keyCode);

    void startAxisEdit();
    void endEdit(bool focusBack);
    void cancelEdit(bool focusBack);
    void finishEdit(bool focusBack);
    bool isEditing() const { return editing; }
    eTableTextCtrl* getEditor() const { return editor; }

    void copyCells();
    void pasteCells();
    void selectAll();
    void runBinsWizard(eTableAxisId axis);
    void uploadChanges() { commands.uploadChanges(); }
    // The cell menu (or the axis menu) as the right button shows it.
    void appendCellMenu(wxMenu& menu);
    void appendAxisMenu(wxMenu& menu);
    wxString formatCellValue(int32_t x, int32_t y) const;
    bool isFocused() const;

    eTableCommands commands;
    bool followCursor = false;
    bool showLivePoint = true;
    bool yLabels = true;
    bool channelChangeable = true;
    float xHeaderAllowance = 1.5f;
    float yHeaderAllowance = 1.95f;
    int32_t mouseSkip = 0;
    bool nearPoint = false;
    eTable3DOwner* owner = nullptr;
    eITableResizeListener* resizeListener = nullptr;
    int32_t fixedFontSize = 0;
    // The bins wizard's dialog is run through this (the tests answer it); null shows it.
    wxWindow* wizardParent = nullptr;

    void onKeyDown(wxKeyEvent& event);
    void onMouse(wxMouseEvent& event);
    void onMenu(wxCommandEvent& event);

private:
    void onCharHook(wxKeyEvent& event);
    void onChar(wxKeyEvent&) {}
    void onEraseBackground(wxEraseEvent&) {}
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onSetFocus(wxFocusEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void repaintParent();
    void afterCommand();
    bool locked() const;
    bool runNamedCommand(int keyCode, bool ctrl, bool alt, bool shift);
    void moveCursor(int dx, int dy, bool extend, bool copyValue);
    void placeEditor();
    void showEditor();
    void selectRowOrColumn();
    bool isHeaderCell(const eTableHit& hit) const;
    void followLivePoint();
    void drawCell(wxDC& dc, int32_t x, int32_t y, int pass);
    void drawHeaderCell(wxDC& dc, const wxRect& r, const wxString& text, bool emphasised);
    void drawLivePoint(wxDC& dc);
    int liveLineX(double px) const;
    int liveLineY(double py) const;
    bool reaches(const wxRect& r) const;
    // Whether a text with its top left at (x, y) may put a pixel into what is being drawn.
    bool textReaches(int x, int y, const wxSize& extent) const;
    void drawSelection(wxDC& dc);
    void drawCaptions(wxDC& dc);
    void tellResized();

    wxStaticText* fillerAbove = nullptr;
    wxStaticText* fillerBelow = nullptr;
    eTableTextCtrl* editor = nullptr;
    bool editing = false;
    wxSize lastSize;
    // While drawing: the geometry and focus taken once, and the text widths of the cell font.
    struct eDrawCache {
        bool active = false;
        float w = 0, h = 0;
        wxPoint origin;
        bool focused = false;
        int charWidth[128] = {};
        int textHeight = 0;
        // The font the widths were measured in: kept from one drawing to the next.
        wxString widthsFont;
        const wxRegion* region = nullptr;
    };
    eDrawCache cache;
    wxSize textExtent(wxDC& dc, const wxString& text);
    wxDECLARE_EVENT_TABLE();
};
