#pragma once
// Folder docking/: what the docking splitter and the panes in it share with the frame:
// the host interface, the pane interface and the pane settings.
// The calls the splitter window makes into the main window's pane management when the
// active desktop changes or a rename editor closes.
class eDockHost {
public:
    virtual ~eDockHost() = default;
    // Hide every live pane: the desktop is about to change.
    virtual void hideAllPanes() = 0;
    // Register and show the panes of the new active desktop.
    virtual void buildDefaultLayout() = 0;
    // Give the focus back to the active pane.
    virtual void reactivateActivePane() = 0;
    // Asked before a desktop tab is added or duplicated; false (the user was told) refuses.
    virtual bool mayAddDesktop() { return true; }
};
