#pragma once
// A pane that counts the shell's calls: refreshes (fast or slow), Tab keys, updates and
// rebuilds, commits, resets and undo hooks. It can name a neighbour for the arrow keys, run a
// step inside its refresh, and tells when it was destroyed.
#include "full/mdi/container_pane.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>

class eRecordingPane : public eContainerPane {
public:
    eRecordingPane(wxWindow* parent, const wxString& kind, const wxString& path = wxString(), bool fast = false,
                   bool* destroyedFlag = nullptr, bool withCaption = true)
        : eContainerPane(parent, kind, path), fast(fast), destroyedFlag(destroyedFlag)
    {
        title = path.empty() ? kind : kind + " " + path;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        control = new wxTextCtrl(this, wxID_ANY, title);
        sizer->Add(control, 1, wxEXPAND | wxALL, 4);
        if (withCaption)
            createCaption(sizer);
        SetSizer(sizer);
        if (destroyedFlag)
            *destroyedFlag = false;
    }
    ~eRecordingPane() override
    {
        if (destroyedFlag)
            *destroyedFlag = true;
    }

    eContainerPane* findNeighbourPane(int arrowKey) override
    {
        ++neighbourQuestions;
        lastArrow = arrowKey;
        return neighbour;
    }
    void onTabKey(wxKeyEvent&) override { ++tabKeys; }
    void updateValues() override
    {
        ++updates;
        if (getNeedsUpdate())
            ++forcedUpdates;
    }
    void onRefreshTimer() override
    {
        ++refreshes;
        if (duringRefresh)
            duringRefresh();
    }
    void rebuild() override { ++rebuilds; }
    void commitChanges() override { ++commits; }
    void resetContents() override { ++resets; }
    void onUndoRedo() override { ++undos; }
    bool isFastRefresh() override { return fast; }

    void setDataGroup(int group) { dataGroup = group; }

    wxTextCtrl* control = nullptr;
    bool fast = false;
    eContainerPane* neighbour = nullptr;
    std::function<void()> duringRefresh;
    int neighbourQuestions = 0;
    int lastArrow = 0;
    int tabKeys = 0;
    int updates = 0;
    int forcedUpdates = 0;
    int refreshes = 0;
    int rebuilds = 0;
    int commits = 0;
    int resets = 0;
    int undos = 0;

private:
    bool* destroyedFlag;
};
