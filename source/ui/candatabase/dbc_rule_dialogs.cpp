#include "ui/candatabase/dbc_rule_dialogs.h"

#include "foundation/dialog_sizing.h"
#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/unit_table.h"
#include "foundation/window_utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

int indexOfValue(const wxPGChoices& choices, int value)
{
    for (unsigned k = 0; k < choices.GetCount(); k++)
        if (choices.GetValue(k) == value)
            return int(k);
    return wxNOT_FOUND;
}

void fill(wxChoice* choice, const wxPGChoices& choices, int value)
{
    choice->Clear();
    choice->Append(choicesToStrings(choices));
    choice->SetSelection(indexOfValue(choices, value));
}

// Decimals that show the value as formatShortest writes it.
unsigned decimalsOf(double value)
{
    const wxString text = formatShortest(value);
    if (text.find_first_of("eE") != wxString::npos)
        return 17;
    const size_t dot = text.find('.');
    return dot == wxString::npos ? 0u : unsigned(std::min<size_t>(text.length() - dot - 1, 17));
}

} // namespace

eDbcEditRuleDialog::eDbcEditRuleDialog(wxWindow* parent, const wxString& title)
    : eDbcEditRuleDialogBase(parent, wxID_ANY, title)
{
    m_dbcUnit->Disable();
    m_caseSensitive->SetValue(false);
    layoutGeneratedDialog(this, true);
    CentreOnScreen();
}

void eDbcEditRuleDialog::showNumber(wxSpinCtrlDouble* field, double value)
{
    // The toolkit sizes the field for its range and rounds what is typed to its digits: a
    // range just wider than the value, and six digits at least.
    const double limit = std::max(1e9, std::fabs(value) * 10);
    setupSpinCtrlDouble(field, -limit, limit, std::max(decimalsOf(value), 6u), value, 0.1);
}

double eDbcEditRuleDialog::numberOf(const wxSpinCtrlDouble* field, double shown)
{
    const double now = field->GetValue();
    // Left alone: the rule's own value, not the field's rounding of it.
    return std::fabs(now - shown) <= std::fabs(shown) * 1e-15 ? shown : now;
}

void eDbcEditRuleDialog::fillUnits(uint8_t quantity)
{
    theUnitTable.getUnitChoices(unitChoices, quantity, false);
}

void eDbcEditRuleDialog::selectQuantityUnit(uint8_t quantity, uint8_t unit)
{
    theUnitTable.getQuantityChoices(quantityChoices);
    fill(m_quantity, quantityChoices, quantity);
    fillUnits(quantity);
    fill(m_unit, unitChoices, unit);
}

void eDbcEditRuleDialog::loadRule(const eUnitMapRule& rule)
{
    m_dbcUnit->ChangeValue(rule.from);
    m_caseSensitive->SetValue(rule.caseSensitive);
    loadedScale = rule.scale;
    loadedOffset = rule.offset;
    showNumber(m_scale, rule.scale);
    showNumber(m_offset, rule.offset);
    eUnitPair pair = theUnitTable.findByXmlName(rule.to, true);
    if (pair.first >= theUnitTable.quantities().size())
        pair = {0, 0};
    selectQuantityUnit(pair.first, pair.second);
}

void eDbcEditRuleDialog::loadNewRule(const wxString& dbcUnit)
{
    m_dbcUnit->ChangeValue(dbcUnit);
    loadedScale = 1;
    loadedOffset = 0;
    showNumber(m_scale, 1);
    showNumber(m_offset, 0);
    selectQuantityUnit(0, 0);
}

void eDbcEditRuleDialog::storeRule(eUnitMapRule& rule) const
{
    rule.from = m_dbcUnit->GetValue();
    const int q = m_quantity->GetSelection();
    const int u = m_unit->GetSelection();
    const int quantity = q == wxNOT_FOUND ? 0 : quantityChoices.GetValue(unsigned(q));
    const int unit = u == wxNOT_FOUND ? 0 : unitChoices.GetValue(unsigned(u));
    rule.to = quantity == 0 ? wxString() : theUnitTable.getUnitName({uint8_t(quantity), uint8_t(unit)});
    rule.caseSensitive = m_caseSensitive->GetValue();
    rule.scale = numberOf(m_scale, loadedScale);
    rule.offset = numberOf(m_offset, loadedOffset);
}

void eDbcEditRuleDialog::onChoice(wxCommandEvent& event)
{
    if (event.GetEventObject() != m_quantity)
        return;
    const int q = m_quantity->GetSelection();
    if (q == wxNOT_FOUND)
        return;
    const int quantity = quantityChoices.GetValue(unsigned(q));
    fillUnits(uint8_t(quantity));
    const auto& quantities = theUnitTable.quantities();
    const int defaultUnit = size_t(quantity) < quantities.size() ? quantities[size_t(quantity)].defaultUnit : -1;
    fill(m_unit, unitChoices, defaultUnit);
}

void eDbcEditRuleDialog::onOk(wxCommandEvent&)
{
    if (m_quantity->GetSelection() == wxNOT_FOUND) {
        thePrompt().messageBox("Please specify quantity.", productTitle, wxOK, this);
        m_quantity->SetFocus();
        return;
    }
    if (m_unit->GetSelection() == wxNOT_FOUND) {
        thePrompt().messageBox("Please specify unit.", productTitle, wxOK, this);
        m_unit->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

eDbcAllRulesDialog::eDbcAllRulesDialog(wxWindow* parent, const eUnitMap* map) : eDbcAllRulesDialogBase(parent)
{
    unitMap.rules = map->rules;
    unitMap.notConverted = map->notConverted;
    unitMap.modified = map->modified;
    unitMap.path = map->path;
    SetTitle("Unit Mapping file: " + (map->path.empty() ? wxString("<untitled>") : map->path));
    setupRuleColumns();
    m_rules->Freeze();
    for (size_t i = 0; i < unitMap.rules.size(); i++) {
        m_rules->InsertItem(long(i), wxString());
        showRule(long(i), unitMap.rules[i]);
    }
    m_rules->Thaw();
    layoutGeneratedDialog(this, true);
}

void eDbcAllRulesDialog::setupRuleColumns()
{
    const struct {
        const char* title;
        int width;
    } columns[] = {{"DBC unit", 100}, {"Channel unit", 100}, {"Case sensitive", 50}, {"Scale", 70}, {"Offset", 70}};
    for (int c = 0; c < 5; c++)
        m_rules->InsertColumn(c, columns[c].title, wxLIST_FORMAT_LEFT, int(float(columns[c].width) * dpiScaleX));
}

void eDbcAllRulesDialog::showRule(long row, const eUnitMapRule& rule)
{
    m_rules->SetItem(row, 0, rule.from);
    m_rules->SetItem(row, 1, rule.to);
    m_rules->SetItem(row, 2, rule.caseSensitive ? "yes" : "no");
    m_rules->SetItem(row, 3, formatDouble(rule.scale, 6));
    m_rules->SetItem(row, 4, formatDouble(rule.offset, 6));
}

void eDbcAllRulesDialog::onRuleActivated(wxListEvent&)
{
    wxCommandEvent none;
    onEdit(none);
}

void eDbcAllRulesDialog::onRuleSelected(wxListEvent&) {}

void eDbcAllRulesDialog::onEdit(wxCommandEvent&)
{
    const int i = getFirstSelectedListItem(m_rules);
    if (i < 0 || size_t(i) >= unitMap.rules.size())
        return;
    eUnitMapRule rule = unitMap.rules[size_t(i)];
    eDbcEditRuleDialog editor(this, "Edit unit mapping");
    editor.loadRule(rule);
    if (thePrompt().showModal(editor, "eDbcEditRuleDialog") != wxID_OK)
        return;
    editor.storeRule(rule);
    unitMap.setRule(size_t(i), rule);
    showRule(i, unitMap.rules[size_t(i)]);
}

void eDbcAllRulesDialog::onDelete(wxCommandEvent&)
{
    int i = getFirstSelectedListItem(m_rules);
    if (i < 0 || size_t(i) >= unitMap.rules.size())
        return;
    m_rules->DeleteItem(i);
    unitMap.removeRule(size_t(i));
    const int n = int(unitMap.rules.size());
    if (n == 0)
        return;
    if (i >= n)
        i = n - 1;
    selectListItem(m_rules, i, true);
}

void eDbcAllRulesDialog::onClear(wxCommandEvent&)
{
    m_rules->DeleteAllItems();
    unitMap.clear();
}

void eDbcAllRulesDialog::onOk(wxCommandEvent&) { EndModal(wxID_OK); }
