#pragma once
// The base of every pane window of the main window: a grey panel with a caption bar at its
// top, an identity (kind and item path), an active state with a remembered focus target, and
// the operations through which the shell talks to a pane without knowing its class.
#include "ui/docking/dock_pane.h"

#include <wx/icon.h>
#include <wx/panel.h>

#include <cstdint>

class eContainerPaneCaption;
class wxActivateEvent;
class wxCloseEvent;
class wxKeyEvent;
class wxSizer;

// The height of every caption bar: trunc(16 x vertical DPI factor + 2); 18 until the factors
// are known.
int captionHeight();
void updateCaptionHeight();

class eContainerPane : public wxPanel, public eDockPane {
public:
    // findNeighbourPane's answer when the pane consumed the arrow itself.
    static eContainerPane* const handled;

    // The content every pane keeps below its caption and tool bars, in design pixels: less
    // shows nothing readable, and GTK warns of negative sizes.
    static constexpr int leastContentWidth = 160;
    static constexpr int leastContentHeight = 80;
    // The least size of a pane with a caption and no tool bar, at the current DPI factor.
    static wxSize leastPlainPaneSize();

    explicit eContainerPane(wxWindow* parent, const wxString& kind = wxString(), const wxString& path = wxString());
    ~eContainerPane() override;

    // The shell's operations, in this order; the defaults do nothing.
    virtual eContainerPane* findNeighbourPane(int arrowKey);
    virtual void onTabKey(wxKeyEvent& event);
    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    virtual int getDefaultWidth();
    virtual void updateValues();
    virtual void onRefreshTimer();
    virtual void rebuild();
    virtual void commitChanges();
    virtual void resetContents();
    virtual void onUndoRedo();
    virtual bool isFastRefresh();
    virtual void userHook(int32_t value);
    virtual void setNeedsUpdate(bool flag);
    virtual void fitToContents();
    void setActive(bool flag) override;
    virtual void onActivate(wxActivateEvent& event);

    // Caption: inserted at the top of the given sizer, or of a new vertical sizer of the pane.
    void createCaption(wxSizer* sizer);
    void createCaptionWithSizer();

    void setFocusTarget(wxWindow* window) { focusTarget = window; }
    wxWindow* getFocusTarget() const { return focusTarget; }
    // A window is being destroyed: a focus target among it falls back to its parent, or to the
    // pane when that parent goes too.
    void forgetFocusTarget(wxWindow* window);

    // The docking area's view of the pane.
    wxString windowTypeName() const override { return kindName; }
    wxString itemPath() const override { return path; }
    wxRect paneRect() const override { return GetRect(); }
    void placePane(int x, int y, int width, int height) override;
    // The caption's height, every shown tool bar whole and the least content area.
    wxSize minimumPaneSize() const override;
    wxWindow* paneWindow() override { return this; }
    wxWindow* captionWindow() override;
    void showPane(bool show) override { Show(show); }
    void destroyPane() override { Destroy(); }
    bool isActive() const override { return active; }

    void setKindName(const wxString& kind) { kindName = kind; }
    void setItemPath(const wxString& item) { path = item; }
    const wxString& getTitle() const { return title; }
    int getDataGroup() const { return dataGroup; }
    bool getNeedsUpdate() const { return needsUpdate; }
    eContainerPaneCaption* getCaption() const { return caption; }

protected:
    int32_t dataGroup = 0;
    bool needsUpdate = false;
    bool active = false;
    wxString kindName;
    wxString path;
    wxIcon icon;
    wxString title;
    eContainerPaneCaption* caption = nullptr;
    wxWindow* focusTarget = nullptr;

private:
    void onCloseCommand(wxCommandEvent& event);
    void onCloseWindow(wxCloseEvent& event);
    void onActivateEvent(wxActivateEvent& event);
};
