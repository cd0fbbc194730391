#pragma once
// The bit-rate change dialog of the main window: the new rate and whether the devices on the
// bus store it permanently. 1 Mbit/s is refused while old keypads are present.
#include "compact/kd_change_speed_dialog_base.h"

class eKDChangeSpeedDialog : public eKDChangeSpeedDialogBase {
public:
    // Name under which the dialog passes the prompt service's showModal.
    static const wxString promptName;  // "changeSpeedDialog"

    // permanentAllowed enables the check box; fixedRateDevices disables and clears it.
    eKDChangeSpeedDialog(wxWindow* parent, bool permanentAllowed, bool oneMbpsBlocked, int currentSpeed,
                         bool fixedRateDevices);

    // Speed code of the chosen rate (0..3).
    int getSpeed() const;
    bool isPermanent() const;

protected:
    void onOk(wxCommandEvent& event) override;

private:
    bool oneMbpsBlocked;

    wxDECLARE_EVENT_TABLE();
};
