#pragma once
// One tab of a tab strip: paints its name, selects itself on a click, offers its menu.
#include "ui/tabs/tabs_controller.h"

#include <wx/brush.h>
#include <wx/window.h>

class eTabWindow;
class eNameEditor;
class wxDC;
class wxMenu;

class eTab : public wxWindow {
public:
    eTab(eTabWindow* strip, const wxString& name, bool renamePending);

    void startRename(bool firstNaming);
    void rename() { startRename(false); }
    void commitRename();
    void setData(eTabData newData) { data = std::move(newData); }
    const eTabData& getData() const { return data; }
    unsigned indexInStrip() const;
    // Sizes the tab along the strip to the text; the strip lays its tabs out again when the
    // size changed.
    void fitToText(wxDC& dc, const wxString& text);
    // The text painted: the name, in brackets when highlighted.
    wxString paintedText() const { return highlighted ? "[" + name + "]" : name; }
    // The tab's menu, bound to this tab's handler.
    wxMenu* buildMenu();

    const wxString& getName() const { return name; }
    void setName(const wxString& text) { name = text; }
    bool isSelected() const { return selected; }
    void setSelected(bool flag) { selected = flag; }
    bool isHighlighted() const { return highlighted; }
    void setHighlighted(bool flag) { highlighted = flag; }
    bool isRenamePending() const { return renamePending; }
    eNameEditor* getEditor() const { return editor; }
    eTabWindow* getStrip() const { return strip; }
    const wxBrush& getCurrentBrush() const { return currentBrush; }

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onMenu(wxCommandEvent& event);

    wxBrush normalBrush;
    wxBrush hoverBrush;
    wxBrush selectedBrush;
    int margin = 15;
    wxBrush currentBrush;
    wxString name;
    bool selected = false;
    bool highlighted = false;
    eTabWindow* strip;
    eNameEditor* editor = nullptr;
    eTabData data;
    bool renamePending;
    wxString fitted;     // the text the size was last fitted to
    bool fittedOnce = false;

    wxDECLARE_EVENT_TABLE();
};
