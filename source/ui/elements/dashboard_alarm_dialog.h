#pragma once
// The dashboard alarm's element dialog: the generic one, refusing an alarm without a text and
// asking about one without a channel.
#include "ui/elements/adapter_variables_dialog.h"

class eDashboardAlarmAdapter;

class eDashboardAlarmDialog : public eAdapterVariablesDialog {
public:
    eDashboardAlarmDialog(wxWindow* parent, eDashboardAlarmAdapter& adapter, int32_t element, const wxString& title);
    bool validate() override;

private:
    eDashboardAlarmAdapter& alarms;
    int32_t element;
};

// The name under which the channel question passes the prompt service.
extern const char* const alarmChannelQuestion;  // "alarmWithoutChannel"

int showDashboardAlarmDialog(eCustomAdapter& adapter, bool isNew, int32_t i, const wxString& title);
// Focuses the member's row of an element dialog; nothing when it has none.
void focusMemberRow(eAdapterVariablesDialog& dialog, const wxString& member);
