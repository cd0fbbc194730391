/*
 * Each notification appends one line to a shared list, so a test can compare a whole sequence in
 * the order the calls came, and take() hands that list over. The permission queries answer from
 * public flags and leave no line. Tabs that are added or duplicated get a number as their data,
 * derived from the index.
 */
#pragma once
// A tab strip owner that records every call as text ("changed 1 false", "renamed 0 x first")
// and refuses what a test tells it to.
#include "ui/tabs/tabs_controller.h"

#include <string>
#include <vector>

class eRecordingTabController : public eTabsController {
public:
    void onTabChanged(unsigned index, eTabData, bool programmatic) override
    {
        record("changed " + std::to_string(index) + (programmatic ? " true" : " false"));
    }
    bool canAddTab() override { return allowAdd; }
    eTabData onTabAdded(unsigned index, wxString& name) override
    {
        record("added " + std::to_string(index) + " " + name.utf8_string());
        // The line above has already logged the name as it came in, so a replacement does not show
        // there. With renameAddedTo empty the caller's name stays as it is.
        if (!renameAddedTo.empty())
            name = renameAddedTo;
        return std::make_shared<int>(int(index));
    }
    bool canDuplicateTab(unsigned, eTabData) override { return allowDuplicate; }
    eTabData onTabDuplicated(unsigned index, eTabData, wxString& name) override
    {
        record("duplicated " + std::to_string(index) + " " + name.utf8_string());
        // Offset by 100 to tell duplicates from added tabs: index 3 gives 103 here and 3 in
        // onTabAdded.
        return std::make_shared<int>(100 + int(index));
    }
    void onTabClosing(unsigned index, eTabData) override { record("closing " + std::to_string(index)); }
    void onTabClosed(unsigned index, eTabData) override { record("closed " + std::to_string(index)); }
    bool canRenameTab(unsigned, eTabData, const wxString&) override { return allowRename; }
    void onTabRenamed(unsigned index, eTabData, const wxString& name, bool firstNaming) override
    {
        record("renamed " + std::to_string(index) + " " + name.utf8_string() + (firstNaming ? " first" : ""));
    }
    void onAfterTabRename(unsigned index, eTabData) override { record("after-rename " + std::to_string(index)); }
    void onTabMovedLeft(unsigned index, eTabData) override { record("left " + std::to_string(index)); }
    void onTabMovedRight(unsigned index, eTabData) override { record("right " + std::to_string(index)); }

    void record(const std::string& call) { calls.push_back(call); }
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        // Swapping with an empty vector leaves calls empty, so the next take() returns only what
        // was recorded since.
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
    bool allowAdd = true;
    bool allowDuplicate = true;
    bool allowRename = true;
    wxString renameAddedTo;
};
