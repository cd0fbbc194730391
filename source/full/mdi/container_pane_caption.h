#pragma once
// The caption bar of a pane: icon and title on the active or inactive caption colours, and the
// menu of the layout commands on the icon (any button) or anywhere (right button).
#include <wx/bitmap.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <functional>

class eContainerPane;
class wxMouseEvent;
class wxPaintEvent;

enum eCaptionCommand : int {
    cmdAddPaneAbove = 25117,
    cmdAddPaneBelow = 25118,
    cmdAddPaneLeft = 25119,
    cmdAddPaneRight = 25120,
    cmdClosePaneFromCaption = 25121,
};

class eContainerPaneCaption : public wxWindow {
public:
    eContainerPaneCaption() = default;
    eContainerPaneCaption(eContainerPane* pane, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                          const wxPoint& position, const wxSize& size, long style, const wxString& name);
    bool create(eContainerPane* pane, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                const wxPoint& position, const wxSize& size, long style, const wxString& name);

    // The colours a caption shows; distinct even where the system's two caption colours are not.
    static wxColour backgroundColour(bool active);
    static wxColour textColour(bool active);
    // The menu the caption pops up (the caller owns it).
    static wxMenu* buildMenu();

    const wxString& getTitle() const { return title; }
    // The pane is going: a paint while its children are destroyed must not ask it anything.
    void forgetPane() { pane = nullptr; }
    // Shows the menu at a point of the caption (the menu pops up there; tests replace it).
    static std::function<void(eContainerPaneCaption&, wxMenu&, const wxPoint&)> menuPresenter;

private:
    void onPaint(wxPaintEvent& event);
    void onMouseDown(wxMouseEvent& event);
    void onMenuCommand(wxCommandEvent& event);

    wxString title;
    wxBitmap bitmap;
    eContainerPane* pane = nullptr;
};
