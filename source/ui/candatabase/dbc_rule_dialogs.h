#pragma once
// The unit mapping dialogs of the DBC import: all rules of a unit map (edited on a copy that
// the caller takes back after OK), and one rule with its target quantity and unit, scale and
// offset.
#include "model/candatabase/unit_map.h"
#include "ui/candatabase/dbc_rule_dialogs_base.h"

#include <wx/propgrid/property.h>

class eDbcEditRuleDialog : public eDbcEditRuleDialogBase {
public:
    eDbcEditRuleDialog(wxWindow* parent, const wxString& title);

    void loadRule(const eUnitMapRule& rule);
    void loadNewRule(const wxString& dbcUnit);
    void storeRule(eUnitMapRule& rule) const;

protected:
    void onChoice(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void selectQuantityUnit(uint8_t quantity, uint8_t unit);
    void fillUnits(uint8_t quantity);
    static void showNumber(wxSpinCtrlDouble* field, double value);
    // The value shown, unless the user changed the field.
    static double numberOf(const wxSpinCtrlDouble* field, double shown);

    wxPGChoices quantityChoices;
    wxPGChoices unitChoices;
    double loadedScale = 1;
    double loadedOffset = 0;
};

class eDbcAllRulesDialog : public eDbcAllRulesDialogBase {
public:
    eDbcAllRulesDialog(wxWindow* parent, const eUnitMap* map);

    eUnitMap unitMap;

protected:
    void onRuleActivated(wxListEvent& event) override;
    void onRuleSelected(wxListEvent& event) override;
    void onEdit(wxCommandEvent& event) override;
    void onDelete(wxCommandEvent& event) override;
    void onClear(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void setupRuleColumns();
    void showRule(long row, const eUnitMapRule& rule);
};
