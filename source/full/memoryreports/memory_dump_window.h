#pragma once
// The developer's view of the loaded memory map and log map, entry by entry, with the
// firmware source generation as its "Build" tool. Modal; it keeps no copy of the maps.
#include <wx/dialog.h>

class wxListCtrl;
class wxToolBar;

constexpr int dumpViewVariablesId = 8199;
constexpr int dumpViewTablesId = 8200;
constexpr int dumpBuildId = 8201;
constexpr int dumpViewStructuresId = 8202;
constexpr int dumpViewLogStructuresId = 8209;

class eMemoryDumpWindow : public wxDialog {
public:
    // The loaded definition's version, for the generation's question.
    eMemoryDumpWindow(wxWindow* parent, uint16_t loadedVersion);

    // Clears columns and rows, then shows the view (eMemoryDumpView).
    void showView(int view);
    int viewMode() const { return mode; }
    wxListCtrl* list() const { return listCtrl; }
    wxToolBar* tools() const { return toolBar; }

private:
    void buildReport();
    wxListCtrl* listCtrl = nullptr;
    wxToolBar* toolBar = nullptr;
    int mode = 0;
    uint16_t version;
};

// Edit > Export variables: the window over the frame, shown modally.
void openMemoryDumpWindow(wxWindow* parent, uint16_t loadedVersion);
