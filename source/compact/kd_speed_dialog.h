#pragma once
// The start-up bit-rate dialog: autodetection, a fixed rate or offline work. The start loop
// keeps one object for all showings, so a second showing keeps the last choice.
#include "compact/kd_speed_dialog_base.h"

class eKDSpeedDialog : public eKDSpeedDialogBase {
public:
    // Name under which the dialog passes the prompt service's showModal.
    static const wxString promptName;  // "speedDialog"

    eKDSpeedDialog(wxWindow* parent, const wxString& title);

    bool isAutodetect() const;
    bool isOffline() const;
    // Speed code of the chosen fixed rate; 0 for Auto and Offline.
    int getSpeed() const;
    // Shows the red "Autodetection failed." line from now on.
    void showAutodetectionFailed();

protected:
    void onOk(wxCommandEvent& event) override;

private:
    wxDECLARE_EVENT_TABLE();
};
