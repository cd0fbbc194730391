// The main frame's placement of its children, title, status panes, close and refresh.
#include "full/mdi/jqt_frame.h"

#include "full/childrenmanager/children_manager.h"
#include "ui/dialogs/contributors_splash_screen.h"
#include "core/device_manager.h"
#include "full/mdi/device_tool_bar.h"
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "full/mdi/status_bar.h"
#include "core/communication.h"
#include "foundation/configuration.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/clock.h"
#include "ui/tabs/tab_window.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

void JqtFrame::layoutChildren()
{
    if (!desktopTabs || !statusBar || !logText || !toolBar || !deviceToolBar)
        return;
    // The two tool bars share the strip at the top; the rest lies below them. The main one is
    // 350 pixels wide, or wider where the toolkit's buttons need more to show every tool.
    const wxSize tools = toolBar->GetBestSize();
    const int toolsWidth = std::max(350, tools.x);
    const int toolsHeight = tools.y;
    const wxSize client = GetClientSize();
    const int w = client.x, h = client.y;
    toolBar->SetSize(0, 0, toolsWidth, toolsHeight);
    // 2000 pixels wide, cut at the frame's edge.
    deviceToolBar->SetSize(toolsWidth, 0, std::max(0, std::min(2000, w - toolsWidth)), toolsHeight);

    const int top = toolsHeight;
    const int barHeight = statusBar->barHeight();
    const int logHeight = logShown ? 100 : 0;
    const int tabsHeight = desktopTabs->GetSize().y;
    desktopTabs->SetSize(0, top, w, tabsHeight);
    logText->SetSize(0, h - barHeight - logHeight, w, logHeight);
    statusBar->SetSize(0, h - barHeight, w, barHeight);
    setSplitterRect(wxRect(0, top + tabsHeight, w, h - barHeight - top - tabsHeight - logHeight));
}

void JqtFrame::onSize(wxSizeEvent& event)
{
    layoutChildren();
    event.Skip();
}

void JqtFrame::updateTitle()
{
    wxString title;
    const wxString& path = g_memoryMap.projectPath;
    if (!path.empty()) {
        // Stored paths may come from either system: the name follows the last separator.
        const int cut = std::max(path.Find('\\', true), path.Find('/', true));
        title << (cut == wxNOT_FOUND ? path : path.Mid(size_t(cut) + 1)) << " - ";
    }
    title << productTitle << ".";
    if (theCommunication.isConnected())
        title << " Device name: "
              << (theDeviceManager.hasCurrentDevice() ? theDeviceManager.getCurrentDeviceName() : wxString("(...)"));
    else
        title << " Disconnected";
    SetTitle(title);
}

void JqtFrame::updateUndoRedoState(int steps, int position)
{
    if (!undoItem || !redoItem)
        return;
    undoItem->Enable(steps != 0 && position > 0);
    redoItem->Enable(steps != 0 && position != steps);
}

void JqtFrame::setStatusPane(int index, const wxString& text, uint32_t textColour, uint32_t background)
{
    statusBar->setPane(index, text, eStatusBar::colourFromInt(textColour), eStatusBar::colourFromInt(background));
    statusBar->Refresh(false);
}

void JqtFrame::onClose(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        const int answer = thePrompt().messageBox("Are you sure to exit the application?", productTitle,
                                                  wxYES_NO | wxICON_QUESTION, nullptr);
        if (answer != wxYES) {
            event.Veto();
            return;
        }
        storeDesktops();
        theConfiguration.save();
        theCommunication.sendUnfinalize();
    }
    closing = true;
    event.Skip();
}

void JqtFrame::onExit(wxCommandEvent&) { Close(false); }

void JqtFrame::postRefresh()
{
    if (refreshPending)
        return;
    refreshPending = true;
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, cmdRefresh));
}

void JqtFrame::onRefresh(wxCommandEvent&)
{
    ++refreshCount;
    theChildrenManager.onRefreshTick();
    showElementUsage();
    refreshPending = false;
}

void JqtFrame::onAbout(wxCommandEvent&)
{
    const wxBitmap picture = splashPicture();
    if (!picture.IsOk())
        return;
    auto* splash = new TextSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 10000, nullptr);
    splash->setText(" ");
    clockSleepMs(100);
}

void JqtFrame::onContributors(wxCommandEvent&)
{
    const wxBitmap picture = thanksPicture();
    if (!picture.IsOk())
        return;
    auto* splash = new ContributorsSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 10000, nullptr);
    splash->setText(" ");
    clockSleepMs(100);
}

void JqtFrame::onFullScreen(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    deviceToolBar->Show(!on);
    ShowFullScreen(on, wxFULLSCREEN_ALL);
}

void JqtFrame::onToggleLog(wxCommandEvent&)
{
    logShown = !logShown;
    logText->Show(logShown);
    layoutChildren();
    Refresh();
}

void JqtFrame::onInitDialog(wxInitDialogEvent&)
{
    TransferDataToWindow();
    UpdateWindowUI();
}

void JqtFrame::onPassOnKey(wxKeyEvent& event) { event.Skip(); }

// The container window's own table makes the pane of the focused window active.
void JqtFrame::onPassOnFocus(wxChildFocusEvent& event) { event.Skip(); }

void JqtFrame::onAddPane(wxCommandEvent&) { addNewPaneFromChooser(); }

// Also reached from a pane caption's menu: the old pane (and that caption) may be deleted, so
// the replacement runs once the menu has gone.
void JqtFrame::onReplacePane(wxCommandEvent&)
{
    CallAfter([this] { replaceActivePane(); });
}

void JqtFrame::onNextWindow(wxCommandEvent&) { theChildrenManager.activateNextPane(); }

void JqtFrame::onPreviousWindow(wxCommandEvent&) { theChildrenManager.activatePreviousPane(); }

void JqtFrame::onNothing(wxCommandEvent&) {}
