#pragma once
// Folder parameditors/: the parameter editor panes of the full front end.
// The variables pane: one parameter block's variables as live property rows. Every change is
// written into the working image and sent to the device at once, with an undo step; the
// block's rules and assumptions colour, hide and disable rows; the tool bar opens and saves
// parameters files and restores defaults. Split by concern: variables_window.cpp
// (construction, tools, refresh), _rows.cpp (rows and their write-back), _rules.cpp (rules,
// assumptions, block check), _editors.cpp (the rows' buttons and keys), _files.cpp
// (parameters files, restore).
#include "model/configtreestructure/block_rows.h"
#include "full/mdi/container_pane.h"
#include "ui/variables/variables_editor.h"

#include <wx/propgrid/propgrid.h>

#include <functional>
#include <vector>

class eCommunication;
class eMemoryMapVarEntry;
class eParamBlock;
class eTransport;
class wxToolBar;

enum eVariablesToolId : int {
    variablesOpenId = 8227,
    variablesSaveId = 8228,
    variablesRestoreId = 8229,
    variablesExtraToolId = 8230,
};

// Where the panes send their writes (theCommunication and theTransport unless a test set
// others); returns the link it replaces.
struct eVariablesLink {
    eCommunication* comm = nullptr;
    eTransport* transport = nullptr;
};
eVariablesLink setVariablesLink(const eVariablesLink& link);
eVariablesLink variablesLink();

class eVariablesWindow : public eContainerPane, public eIVariablesEditor {
public:
    eVariablesWindow(wxWindow* parent, eParamBlock* block);
    ~eVariablesWindow() override;

    int getDefaultWidth() override { return 400; }
    void updateValues() override;
    void onRefreshTimer() override;
    void rebuild() override { updateValues(); }
    void commitChanges() override;
    void fitToContents() override;

    virtual wxPGProperty* addVariableProperty(wxPGProperty* parent, int32_t rowIndex, const wxString& rowName);
    virtual void refreshValues();
    virtual void onPropertyGridChanged(wxPropertyGridEvent& event);

    void editChannel(wxPGProperty* row) override;
    void editPassword(wxPGProperty* row, bool clear, uint16_t character) override;
    void editTexture(wxPGProperty* row) override;

    wxPropertyGrid* getGrid() const { return grid; }
    wxToolBar* getToolBar() const { return toolbar; }
    eParamBlock* getBlock() const { return block; }
    const std::vector<eVariableRow>& rowTable() const { return rows; }
    // The row record of a grid row, null for rows this pane did not make.
    const eVariableRow* rowOf(wxPGProperty* row) const;

protected:
    void createToolBar();
    void checkParamBlock();
    void applyRowStates();
    eMemoryMapVarEntry* sentVariable(const eVariableRow& row) const;
    void send(const eVariableRow& row) const;

    void onOpenParameters(wxCommandEvent& event);
    void onSaveParameters(wxCommandEvent& event);
    void onRestoreDefaults(wxCommandEvent& event);
    void onExtraTool(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onEraseBackground(wxEraseEvent& event) {}
    void onEditorButton(wxCommandEvent& event);
    void onGridMouseDown(wxMouseEvent& event);

    eParamBlock* block;
    wxString blockName;
    wxToolBar* toolbar = nullptr;
    wxPropertyGrid* grid = nullptr;
    // Keeps the widest name whole; run again after the rows are rebuilt.
    std::function<void()> fitNames;
    wxPGProperty* blockCategory = nullptr;  // the rows without a parent go in here
    std::vector<eVariableRow> rows;  // grows with the block; the grid's rows point into it
    std::vector<eRuleRow> states;    // one per row, kept between refreshes

    wxDECLARE_EVENT_TABLE();
};
