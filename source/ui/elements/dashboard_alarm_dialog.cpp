/*
 * Runs the generic element dialog with one more check at validation. The generic validation goes
 * first, then checkDashboardAlarm, whose result either passes, asks or refuses. Whenever the
 * dialog stays open for this check, the row to correct gets the focus.
 */
#include "ui/elements/dashboard_alarm_dialog.h"

#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/input_element_checks.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/app.h>

// A const at namespace scope has internal linkage by default; the extern declaration in the
// included header is what makes this name visible elsewhere.
const char* const alarmChannelQuestion = "alarmWithoutChannel";

eDashboardAlarmDialog::eDashboardAlarmDialog(wxWindow* parent, eDashboardAlarmAdapter& adapter, int32_t i,
                                             const wxString& title)
    : eAdapterVariablesDialog(parent, adapter, i, title), alarms(adapter), element(i)
{
}

void focusMemberRow(eAdapterVariablesDialog& dialog, const wxString& member)
{
    if (wxPGProperty* row = dialog.rowOf(member)) {
        dialog.grid()->SelectProperty(row, true);
        dialog.grid()->SetFocus();
    }
}

bool eDashboardAlarmDialog::validate()
{
    if (!eAdapterVariablesDialog::validate())
        return false;
    const eElementCheck check = checkDashboardAlarm(alarms, element);
    if (check.passed)
        return true;
    if (check.ask) {
        wxArrayString labels;
        labels.Add("Continue anyway");
        labels.Add("Edit");
        // Only "Continue anyway" accepts the alarm; "Edit" falls through to the focus call and the
        // false return, like a refusal.
        if (thePrompt().labelledMessage(alarmChannelQuestion, check.message, productTitle,
                                        wxOK | wxCANCEL | wxICON_WARNING, labels, 0, this) == wxOK)
            return true;
    } else {
        thePrompt().messageBox(check.message, productTitle, wxOK, this);
    }
    focusMemberRow(*this, check.focusMember);
    return false;
}

int showDashboardAlarmDialog(eCustomAdapter& adapter, bool, int32_t i, const wxString& title)
{
    // An adapter of another kind still gets a dialog, the generic one.
    auto* alarms = dynamic_cast<eDashboardAlarmAdapter*>(&adapter);
    if (!alarms)
        return showAdapterVariablesDialog(adapter, false, i, title);
    eDashboardAlarmDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, *alarms, i, title);
    return dialog.runElementDialog();
}
