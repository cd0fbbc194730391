#pragma once
// The desktop tab strip as the desktops reader sees it: records its calls and makes the
// selected desktop the active one, as the splitter does when the strip notifies it.
#include "full/childrenmanager/desktops_file.h"

#include <string>
#include <vector>

class eRecordingDesktopTabs : public eDesktopTabs {
public:
    explicit eRecordingDesktopTabs(eGridSplitterLayout& layout) : layout(layout) {}
    void removeAllTabs() override { calls.push_back("remove"); }
    void addTab(const wxString& name) override { calls.push_back("add:" + name.utf8_string()); }
    void selectTabAt(size_t index) override
    {
        calls.push_back("select:" + std::to_string(index));
        layout.activateDesktop(index);
    }

    eGridSplitterLayout& layout;
    std::vector<std::string> calls;
};
