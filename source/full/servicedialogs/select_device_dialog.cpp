#include "full/servicedialogs/select_device_dialog.h"

#include "full/mdi/device_commands.h"
#include "full/mdi/jqt_frame.h"
#include "model/service/device_identity_texts.h"
#include "core/communication.h"
#include "core/device_record.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/window_utilities.h"

namespace {

struct eColumn {
    const char* header;
    wxListColumnFormat align;
    int width;
};

const eColumn columns[] = {
    {"", wxLIST_FORMAT_RIGHT, 0},
    {"ID", wxLIST_FORMAT_LEFT, 30},
    {"Device name", wxLIST_FORMAT_LEFT, 100},
    {"FW", wxLIST_FORMAT_LEFT, 100},
    {"CRC", wxLIST_FORMAT_LEFT, 0},
    {"Device type", wxLIST_FORMAT_LEFT, 100},
    {"SN", wxLIST_FORMAT_LEFT, 80},
    {"Processor ID", wxLIST_FORMAT_LEFT, 0},
    {"Last text page hex", wxLIST_FORMAT_LEFT, 0},
    {"User page hex", wxLIST_FORMAT_LEFT, 0},
};

} // namespace

eSelectDeviceDialog::eSelectDeviceDialog(wxWindow* parent) : eSelectDeviceDialogBase(parent)
{
    SetIcon(theIconRegistry.getIcon("log"));
    okButton->SetDefault();
    moveUpButton->Hide();
    moveDownButton->Hide();
    refreshButton->Hide();
    long position = 0;
    for (const eColumn& c : columns)
        listCtrl->InsertColumn(position++, c.header, c.align, int(c.width * dpiScaleX));
    layoutGeneratedDialog(this, false);
}

void eSelectDeviceDialog::fillDeviceList()
{
    const eFamilyBuild family = programFamilyBuild();
    for (int i = 0; i < theCommunication.deviceCount(); ++i) {
        const eDeviceRecord& device = *theCommunication.deviceAt(i);
        const long row = listCtrl->InsertItem(listCtrl->GetItemCount(), "LABEL");
        const eDeviceIdentityNumbers n = deviceIdentityNumbers(device.identity);
        tracePrintf("fw: %i, bl: %i, crc: 0x%04X, f=%i, ds=%i\n", int(n.firmware), int(n.bootloader), n.crc,
                    int(n.flags), int(n.ds));
        const eDeviceIdentityTexts t = deviceIdentityTexts(device, i, family);
        const wxString* texts[] = {&t.id,     &t.name,        &t.firmware,    &t.crc,        &t.deviceType,
                                   &t.serial, &t.processorId, &t.namePageHex, &t.userPageHex};
        long column = 1;
        for (const wxString* text : texts)
            listCtrl->SetItem(row, column++, *text);
        listCtrl->SetItemData(row, i);
    }
}

int eSelectDeviceDialog::selectedDevice() const
{
    const int row = getFirstSelectedListItem(listCtrl);
    return row < 0 ? -1 : int(listCtrl->GetItemData(row));
}

void eSelectDeviceDialog::onItemActivated(wxListEvent&) { EndModal(wxID_OK); }

void runSelectDeviceDialog(JqtFrame& frame)
{
    eSelectDeviceDialog dialog(&frame);
    dialog.fillDeviceList();
    if (thePrompt().showModal(dialog, eSelectDeviceDialog::promptName()) != wxID_OK)
        return;
    const int device = dialog.selectedDevice();
    if (device >= 0)
        selectDevice(frame, unsigned(device));
}
