/*
 * Paints the bar at the top of a pane and turns mouse presses on it into layout commands. A press
 * first makes the pane the active one, then may pop up the menu from buildMenu. The chosen command
 * comes back to onMenuCommand, which queues it on the application so that the container window
 * carries it out later. The command names no pane: it works on the active one, which the press has
 * just set.
 */
#include "full/mdi/container_pane_caption.h"

#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/container_window.h"
#include "full/mdi/main_menus.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <memory>

// One presenter serves all captions. A replacement must be done with the menu when it returns, as
// onMouseDown deletes it then.
std::function<void(eContainerPaneCaption&, wxMenu&, const wxPoint&)> eContainerPaneCaption::menuPresenter =
    [](eContainerPaneCaption& caption, wxMenu& menu, const wxPoint& at) { caption.PopupMenu(&menu, at); };

eContainerPaneCaption::eContainerPaneCaption(eContainerPane* pane, wxWindowID id, const wxString& title,
                                             const wxBitmap& bitmap, const wxPoint& position, const wxSize& size,
                                             long style, const wxString& name)
{
    create(pane, id, title, bitmap, position, size, style, name);
}

bool eContainerPaneCaption::create(eContainerPane* owner, wxWindowID id, const wxString& text, const wxBitmap& image,
                                   const wxPoint& position, const wxSize& size, long style, const wxString& name)
{
    title = text;
    bitmap = image;
    pane = owner;
    if (!wxWindow::Create(owner, id, position, size, style, name))
        return false;
    // wxAutoBufferedPaintDC in onPaint requires this style, which also keeps the toolkit from
    // erasing the background before a paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetDoubleBuffered(true);
    Bind(wxEVT_PAINT, &eContainerPaneCaption::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &eContainerPaneCaption::onMouseDown, this);
    Bind(wxEVT_MIDDLE_DOWN, &eContainerPaneCaption::onMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &eContainerPaneCaption::onMouseDown, this);
    // The range is inclusive, 25117 to 25121; an enum command numbered outside it would not arrive
    // here.
    Bind(wxEVT_MENU, &eContainerPaneCaption::onMenuCommand, this, cmdAddPaneAbove, cmdClosePaneFromCaption);
    return true;
}

wxColour eContainerPaneCaption::backgroundColour(bool active)
{
    const wxColour activeColour = wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION);
    const wxColour inactiveColour = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    // Some themes give both the same colour; the active pane must still stand out.
    if (activeColour == inactiveColour)
        return wxSystemSettings::GetColour(active ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE);
    return active ? activeColour : inactiveColour;
}

// Makes the same comparison as backgroundColour, so that text and background come from the same
// pair of system colours; change both together.
wxColour eContainerPaneCaption::textColour(bool active)
{
    const wxColour activeColour = wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION);
    const wxColour inactiveColour = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    if (activeColour == inactiveColour)
        return wxSystemSettings::GetColour(active ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_BTNTEXT);
    return wxSystemSettings::GetColour(active ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_INACTIVECAPTIONTEXT);
}

wxMenu* eContainerPaneCaption::buildMenu()
{
    auto* menu = new wxMenu;
    // "Tab+Shift+arrow" is no accelerator the toolkit knows (the frame's key hook handles it):
    // its parser's warning about the "Tab" modifier, one an item, tells the user nothing.
    wxLogNull notAnAccelerator;
    menu->Append(cmdAddPaneAbove, "Add pane above\tTab+Shift+Up");
    menu->Append(cmdAddPaneBelow, "Add pane below\tTab+Shift+Down");
    menu->AppendSeparator();
    menu->Append(cmdAddPaneLeft, "Add pane on left\tTab+Shift+Left");
    menu->Append(cmdAddPaneRight, "Add pane on right\tTab+Shift+Right");
    menu->AppendSeparator();
    menu->Append(cmdReplacePane, "Replace pane\tShift+F9");
    menu->AppendSeparator();
    menu->Append(cmdClosePaneFromCaption, "Close pane\tCtrl+F4");
    return menu;
}

void eContainerPaneCaption::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize area = GetClientSize();
    // After forgetPane there is no pane to ask, and the bar paints as inactive.
    const bool active = pane && pane->isActive();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(backgroundColour(active)));
    dc.DrawRectangle(0, 0, area.x, area.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(textColour(active));
    const wxSize text = dc.GetTextExtent(title);
    // Without a valid bitmap the title starts at x 8. A bitmap 16 wide covers x 4 to 19 and the
    // title starts at 24.
    const int bitmapWidth = bitmap.IsOk() ? bitmap.GetWidth() : 0;
    const int bitmapHeight = bitmap.IsOk() ? bitmap.GetHeight() : 0;
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, 4, (area.y - bitmapHeight) / 2, true);
    dc.DrawText(title, bitmapWidth + 8, (area.y - text.y) / 2);
}

void eContainerPaneCaption::onMouseDown(wxMouseEvent& event)
{
    // Done before the button is examined, so a left press on the title activates the pane although
    // it opens no menu.
    if (pane)
        theChildrenManager.setActivePane(pane);
    // The icon area answers every button, the rest of the bar the right button only.
    if (event.GetX() >= 20 && !event.RightDown())
        return;
    std::unique_ptr<wxMenu> menu(buildMenu());
    menuPresenter(*this, *menu, event.GetPosition());
}

void eContainerPaneCaption::onMenuCommand(wxCommandEvent& event)
{
    // Run once the menu has gone: closing the pane deletes this caption with it.
    const int id = event.GetId();
    // Captures only the id: the caption and the event may both be gone when the call runs.
    wxTheApp->CallAfter([id] {
        // Looked up when the call runs, since the frame's destructor clears this pointer and may
        // have run in between.
        eContainerWindow* container = theChildrenManager.containerWindow();
        if (!container)
            return;
        switch (id) {
        case cmdAddPaneAbove: container->addNewPaneInDirection(WXK_UP); break;
        case cmdAddPaneBelow: container->addNewPaneInDirection(WXK_DOWN); break;
        case cmdAddPaneLeft: container->addNewPaneInDirection(WXK_LEFT); break;
        case cmdAddPaneRight: container->addNewPaneInDirection(WXK_RIGHT); break;
        case cmdClosePaneFromCaption: container->onClosePane(); break;
        default: break;
        }
    });
}
