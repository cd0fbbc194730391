#pragma once
// Couples a dialog's quantity and unit choices with the two element variables that store them
// and with the units table: changing the quantity refills the units and selects its default.
#include "ui/unit_changed_listener.h"

#include <wx/event.h>
#include <wx/propgrid/property.h>

#include <cstdint>

class wxChoice;
class wxSizer;

// One member variable of a configuration element (its entry in the memory map).
class eIElementVariable {
public:
    virtual ~eIElementVariable() = default;
    // A constant (type code 18) has no storage and cannot be edited.
    virtual bool isConstant() const = 0;
    virtual int32_t getRaw(const uint8_t* element) const = 0;
    virtual void setRaw(int32_t value, uint8_t* element) const = 0;
};

// The elements of one kind (the element adapter): where element i's bytes are.
class eIElementAdapter {
public:
    virtual ~eIElementAdapter() = default;
    virtual uint8_t* getElementData(int index) = 0;
};

class eQuantityUnitHelper : public wxEvtHandler {
public:
    eQuantityUnitHelper();
    ~eQuantityUnitHelper() override;

    void attach(eIElementAdapter* adapter, int index, const eIElementVariable* quantityVariable,
                const eIElementVariable* unitVariable, wxChoice* quantityControl, wxChoice* unitControl,
                wxSizer* quantitySizer, wxSizer* unitSizer);
    void setListener(eIUnitChangedListener* newListener) { listener = newListener; }
    void onQuantityChanged();
    void selectByNames(const wxString& quantityLabel, const wxString& unitLabel);
    // True when both are chosen, or when the picker is inactive (a constant variable).
    bool validate();
    void storeSelection(eIElementAdapter* adapter, int index);
    wxString getUnitName() const;
    void show(bool visible);

    const eIElementVariable* quantityEntry = nullptr;
    const eIElementVariable* unitEntry = nullptr;
    wxChoice* quantityChoice = nullptr;
    wxChoice* unitChoice = nullptr;
    wxSizer* quantityRow = nullptr;
    wxSizer* unitRow = nullptr;
    wxPGChoices quantityChoices;
    wxPGChoices unitChoices;
    eIUnitChangedListener* listener = nullptr;

private:
    bool inactive() const;
    void onChoice(wxCommandEvent& event);
    void fillUnits(uint8_t quantity);
    static void fill(wxChoice* control, const wxPGChoices& choices);
    static int indexOfValue(const wxPGChoices& choices, int value);
    static int indexOfLabel(const wxPGChoices& choices, const wxString& label);
    void showRows(bool visible);
};
