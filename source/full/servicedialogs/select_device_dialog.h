#pragma once
// The device selector: the devices of the last enumeration with their identity data; OK or
// a double click on a row makes that device the active one.
#include "full/servicedialogs/select_device_dialog_base.h"

class JqtFrame;

class eSelectDeviceDialog : public eSelectDeviceDialogBase {
public:
    explicit eSelectDeviceDialog(wxWindow* parent);

    void fillDeviceList();
    // The first selected row's device index, -1 without one.
    int selectedDevice() const;
    wxListCtrl* list() const { return listCtrl; }

    static const char* promptName() { return "selectDevice"; }

protected:
    void onItemActivated(wxListEvent& event) override;
    void onMoveUp(wxCommandEvent&) override {}
    void onMoveDown(wxCommandEvent&) override {}
    void onRefresh(wxCommandEvent&) override {}
};

void runSelectDeviceDialog(JqtFrame& frame);
