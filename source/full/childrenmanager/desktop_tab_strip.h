#pragma once
// The main window's desktop tab strip as the desktops reader drives it.
#include "full/childrenmanager/desktops_file.h"
#include "ui/tabs/tab_window.h"

class eDesktopTabStrip : public eDesktopTabs {
public:
    explicit eDesktopTabStrip(eTabWindow* strip) : strip(strip) {}
    void removeAllTabs() override { strip->removeAllTabs(); }
    void addTab(const wxString& name) override { strip->addTab(name, nullptr, false); }
    void selectTabAt(size_t index) override { strip->selectTabAt(unsigned(index), true); }

private:
    eTabWindow* strip;
};
