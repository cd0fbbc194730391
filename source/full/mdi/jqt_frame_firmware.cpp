// The main frame's firmware commands: upgrading the connected device and building a package.
#include "full/deviceservices/frame_connect_host.h"
#include "full/mdi/jqt_frame.h"

void JqtFrame::onUpgradeFirmware(wxCommandEvent&)
{
    if (connectChecks)
        connectChecks->upgrades().startFirmwareUpgrade(wxString());
}

void JqtFrame::onBuildPackage(wxCommandEvent&)
{
    if (connectChecks)
        connectChecks->upgrades().buildFirmwarePackage();
}
