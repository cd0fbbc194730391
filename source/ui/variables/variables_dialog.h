#pragma once
// The modal editor of one structured record: every field of its structure and of the
// structures it derives from as rows, one category per structure, each edit written into the
// record at once. Keeping or restoring the record afterwards is the caller's work.
#include "ui/variables/variables_dialog_base.h"
#include "ui/variables/variables_editor.h"

#include <wx/propgrid/propgrid.h>

#include <cstdint>
#include <vector>

class eControlRule;
class eEntryStructure;
class eLogMapEntry;
class eMemoryMapEntry;

// The displacement of the record a variable's offset refers to, and the variable.
struct eVariableBinding {
    int32_t displacement = 0;
    eMemoryMapEntry* entry = nullptr;
};

class eVariablesDialog : public eVariablesDialogBase, public eIVariablesEditor {
public:
    // The element of the memory map's element table with that index.
    eVariablesDialog(wxWindow* parent, int32_t element, const wxString& title);
    eVariablesDialog(wxWindow* parent, eEntryStructure* structure, int32_t displacement, const wxString& title);
    ~eVariablesDialog() override;

    virtual void buildGrid();
    virtual void onVariableChanged(eMemoryMapEntry* entry);
    virtual void setVariableText(eMemoryMapEntry* entry, const wxString& text);
    virtual wxString variableText(eMemoryMapEntry* entry);
    virtual void onPropertyGridChanged(wxPropertyGridEvent& event);
    virtual void updateDependentProperties();

    void editChannel(wxPGProperty* row) override;
    void onOk(wxCommandEvent& event) override;

    // The first row below a top-level category bound to that variable.
    wxPGProperty* findPropertyByVariable(const eMemoryMapEntry* entry) const;
    void setSplitterFraction(double fraction);
    wxPropertyGrid* grid() const { return propertyGrid; }
    wxToolBar* toolBar() const { return toolbar; }
    const eVariableBinding* bindingOf(const wxPGProperty* row) const;

protected:
    void setUp();
    void fillToolBar();
    wxPGProperty* addVariableProperty(wxPGProperty* parent, size_t binding, const wxString& rowName);
    void onChannelChanged(eMemoryMapEntry* channel, uint16_t code);
    void updateUnitTexts(const eMemoryMapEntry* unitVariable, const wxString& unit);
    wxString unitNameForChannel(const eMemoryMapEntry* channelVariable, int32_t unitIndex) const;
    // Rows scaled by a channel field: the channel it holds in a record, a row shown in it, and
    // every top-level row that channel field scales.
    const eLogMapEntry& scalingChannel(const eMemoryMapEntry& channel, int32_t at) const;
    void updateScaledProperty(wxPGProperty* row, const eMemoryMapEntry& entry, int32_t at,
                              const eMemoryMapEntry& channel);
    void updateScaledProperties(const eMemoryMapEntry* channel);
    void applyControlRules();
    void applyControlRule(const eControlRule& rule);
    void showProperties(const std::vector<wxString>& names, bool show);
    void onHelp(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onGridButton(wxCommandEvent& event);

    eEntryStructure* structure = nullptr;
    int32_t displacement = 0;
    // Filled from its start on every rebuild; grown, never reallocated while rows point in.
    std::vector<eVariableBinding> bindings;
};
