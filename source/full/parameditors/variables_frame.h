#pragma once
// A pane that edits the variables of whatever its owner has selected, possibly several
// records at once. It never touches a record: the owner's getters say what the selection
// holds and whether all records agree, its setters write every selected record, and every
// edit lies between beforeChange and afterChange. The owner calls setVariables and
// refreshProperties whenever its selection changes.
#include "model/memorymap/gradient_keys.h"
#include "full/parameditors/variables_frame_base.h"
#include "model/memorymap/variable_rows.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class eControlRule;
class eEntryStructure;
class eMemoryMapEntry;
class eVariablesFrame;

// Rows with a button whose F4 key runs the frame's editor of the row; every key-down event
// is reported as handled.
class eButtonPropertyVF : public wxStringProperty {
public:
    eButtonPropertyVF(eVariablesFrame* frame, const wxString& label, const wxString& name, const wxString& value);
    ~eButtonPropertyVF() override;
    bool OnEvent(wxPropertyGrid* propgrid, wxWindow* primary, wxEvent& event) override;
    virtual void runEditor() = 0;
    eVariablesFrame* frame;
};

class eChannelPropertyVF : public eButtonPropertyVF {
public:
    using eButtonPropertyVF::eButtonPropertyVF;
    void runEditor() override;
};

class eTexturePropertyVF : public eButtonPropertyVF {
public:
    using eButtonPropertyVF::eButtonPropertyVF;
    void runEditor() override;
};

class eGradientPropertyVF : public eButtonPropertyVF {
public:
    using eButtonPropertyVF::eButtonPropertyVF;
    void runEditor() override;
};

// What a fill puts in one row: its class, name, choices and attributes (the row's shape) and
// its value. A fill whose shapes all match the rows the grid holds sets only the values.
struct eFrameRow {
    enum class eKind { category, channel, text, gradient, texture, colour, enumeration, boolean, fullReal, real, hex, integer };
    eMemoryMapEntry* variable = nullptr;
    eKind kind = eKind::integer;
    wxString label;
    int maxLength = -1;
    bool alpha = false;
    std::vector<eVariableRowChoice> choices;
    std::vector<std::pair<wxString, wxVariant>> attributes;
    wxColour cell;
    bool disabled = false;
    wxVariant value;
    bool agree = true;

    bool sameShape(const eFrameRow& other) const;
};

class eVariablesFrame : public eVariablesFrameBase {
public:
    eVariablesFrame(wxWindow* parent, const wxString& title);
    ~eVariablesFrame() override;

    virtual void beforeChange(eMemoryMapEntry* variable);
    virtual void afterChange(eMemoryMapEntry* variable);
    virtual bool getStringVValue(wxString& text, eMemoryMapEntry* variable) = 0;
    virtual bool getTextValue(wxString& text, eMemoryMapEntry* variable) = 0;
    virtual bool getIntValue(int32_t& value, eMemoryMapEntry* variable) = 0;
    virtual bool getRealValue(float& value, eMemoryMapEntry* variable) = 0;
    virtual bool getColourValue(uint8_t colour[4], eMemoryMapEntry* variable) = 0;
    virtual bool getGradientValue(eGradientKeys& gradient, eMemoryMapEntry* variable) = 0;
    virtual void setStringVValue(eMemoryMapEntry* variable, const wxString& text) = 0;
    virtual void setTextValue(eMemoryMapEntry* variable, const wxString& text) = 0;
    virtual void setIntValue(eMemoryMapEntry* variable, int32_t value) = 0;
    virtual void setRealValue(eMemoryMapEntry* variable, float value) = 0;
    virtual void setColourValue(eMemoryMapEntry* variable, const uint8_t colour[4]) = 0;
    virtual void setGradientValue(eMemoryMapEntry* variable, const eGradientKeys& gradient) = 0;
    virtual int32_t minimumIntValue(eMemoryMapEntry* variable) = 0;
    virtual int32_t minimumChannelDecimals(eMemoryMapEntry* channelVariable) = 0;
    virtual void onTexturesChanged();

    void setVariables(eEntryStructure* structure);
    void refreshProperties();

    // The editors behind the rows' buttons.
    void editChannel(wxPGProperty* row);
    void editGradient(wxPGProperty* row);
    void editTexture(wxPGProperty* row);

    wxPropertyGrid* grid() const { return propertyGrid; }
    static eMemoryMapEntry* variableOf(const wxPGProperty* row);

protected:
    bool describeRow(eMemoryMapEntry* variable, eFrameRow& row);
    wxPGProperty* createRow(const eFrameRow& row);
    void appendRow(const eFrameRow& row);
    bool keepRows(const std::vector<eFrameRow>& wanted);
    // The kept rows show every wanted value, state and visibility already.
    bool keptRowsShow(const std::vector<eFrameRow>& wanted);
    void setKeptRows(const std::vector<eFrameRow>& wanted);
    void onPropertyGridChanging(wxPropertyGridEvent& event);
    void onPropertyGridChanged(wxPropertyGridEvent& event);
    void onChannelChanged(eMemoryMapEntry* channel, uint16_t code);
    void applyControlRules();
    void applyControlRule(const eControlRule& rule);
    void showProperties(const std::vector<wxString>& names, bool show);
    void onHelp(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onGridButton(wxCommandEvent& event);

    eEntryStructure* structure = nullptr;
    // Keeps the widest name whole; run again after the rows are rebuilt.
    std::function<void()> fitNames;

private:
    // The shapes of the last fill and its rows, in the grid's order; emptied whenever a row's
    // shape changes outside a fill.
    std::vector<eFrameRow> keptShapes;
    std::vector<wxPGProperty*> keptRows;
    // An edit set a row's text colour, which a fresh row does not have.
    bool recoloured = false;
    // While set, the rules' show and hide lists are written here instead of to the grid.
    std::vector<std::pair<wxString, bool>>* visibilityPlan = nullptr;
};
