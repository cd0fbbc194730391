#pragma once
// The live panes and desktops of the full front end.
class wxEvent;

class eChildrenManager {
public:
    // The global event filter: always -1, so that every event is processed normally.
    int filterEvent(wxEvent& event);
    void rebuildAllPanes();
    void updateAllPanes(bool force);
};

extern eChildrenManager theChildrenManager;
