// The device selector on the bench's device and a second one: the rows it lists, and OK, a
// double click and Cancel on them.
#include "full/mdi/device_tool_bar.h"
#include "full/mdi/main_menus.h"
#include "full/servicedialogs/select_device_dialog.h"
#include "core/comm_thread.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"

#include <wx/listctrl.h>

namespace {

// Puts a second simulated device beside the bench's own, opens the device selector through the
// frame's menu handler, and checks which device is current after the dialog closes. The dialog is
// modal, so what the user does in it is queued with driveNextModal before openSelector runs.
// startWithTwoDevices comes first in each test and leaves device index 0 current, the starting
// point of the later checks. TearDown takes the second device off the bus before it is freed.
class eSelectDevice : public eFullFrontEnd {
protected:
    void startWithTwoDevices()
    {
        start();
        // With the communication timer stopped, its ticks cannot add bus traffic while the tests
        // pump events.
        theCommunication.commTimer()->Stop();
        secondDevice = std::make_unique<eSimFullDevice>("second", uint8_t(5));
        eSimFullDevice& second = *secondDevice;
        second.setName("Second unit");
        second.setSerialBcd(0x20240011u);
        second.setIdentifiers(0x1001u, 0x2001u);
        second.firmware = rig->device.firmware;
        // Firmware 123 and CRC 0x00AB in its identity block.
        second.identity[17] = 0x00;
        second.identity[18] = 0x00;
        second.identity[19] = 0x7B;
        second.identity[22] = 0x00;
        second.identity[23] = 0xAB;
        rig->bus.attach(second);
        // Set only after the attach, so TearDown does not detach a device that never reached the
        // bus.
        attached = true;
        ASSERT_TRUE(theCommunication.enumAllDevices(true));
        ASSERT_EQ(theCommunication.deviceCount(), 2);
        ASSERT_EQ(theCommunication.currentDeviceIndex(), 0);
    }

    void TearDown() override
    {
        clearDisplayOverride();
        initDpiScale();
        if (attached)
            rig->bus.detach(*secondDevice);
        // The detach above needs rig, so it comes before the base fixture's teardown; the device
        // object itself goes last.
        eFullFrontEnd::TearDown();
        secondDevice.reset();
    }

    void openSelector()
    {
        wxCommandEvent event(wxEVT_MENU, cmdDeviceSelector);
        // ProcessEvent is synchronous: by its return the modal dialog has closed and the command
        // has acted on its result.
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }

    static wxString cell(wxListCtrl* list, long row, int column) { return list->GetItemText(row, column); }

    std::unique_ptr<eSimFullDevice> secondDevice;
    bool attached = false;
};

} // namespace

TEST_F(eSelectDevice, listsEveryDeviceWithItsIdentityAtBothDpiFactors)
{
    startWithTwoDevices();
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        // The checks live in the callback, so without this flag a dialog that never opened would
        // pass unnoticed.
        bool driven = false;
        driveNextModal(
            [&](wxDialog& d) {
                driven = true;
                auto& dialog = dynamic_cast<eSelectDeviceDialog&>(d);
                EXPECT_EQ(dialog.GetTitle(), "Device selector");
                for (const char* hidden : {"Move Up", "Move Down", "Refresh"}) {
                    wxWindow* button = wxWindow::FindWindowByLabel(hidden, &dialog);
                    ASSERT_NE(button, nullptr) << hidden;
                    EXPECT_FALSE(button->IsShown()) << hidden;
                }
                wxListCtrl* list = dialog.list();
                ASSERT_EQ(list->GetColumnCount(), 10);
                const char* headers[] = {"",    "ID",           "Device name",        "FW",           "CRC",
                                         "Device type", "SN", "Processor ID", "Last text page hex", "User page hex"};
                for (int c = 0; c < 10; ++c) {
                    wxListItem column;
                    column.SetMask(wxLIST_MASK_TEXT);
                    list->GetColumn(c, column);
                    EXPECT_EQ(column.GetText(), headers[c]) << c;
                }
                // The column width follows the scale: 100 pixels at 1.0 and 150 at 1.5.
                EXPECT_EQ(list->GetColumnWidth(2), int(100 * dpi));
                ASSERT_EQ(list->GetItemCount(), 2);
                EXPECT_EQ(cell(list, 0, 0), "LABEL");
                EXPECT_EQ(cell(list, 0, 1), "1");
                EXPECT_EQ(cell(list, 0, 6), "1234-5673");
                EXPECT_EQ(cell(list, 1, 1), "2");
                EXPECT_EQ(cell(list, 1, 2), "Second unit");
                // The identity bytes 00 00 7B make 123, shown with one decimal as 12.3.
                EXPECT_EQ(cell(list, 1, 3), "12.3");
                // The CRC is padded to four places with spaces, not zeros.
                EXPECT_EQ(cell(list, 1, 4), "0x  AB");
                EXPECT_EQ(cell(list, 1, 5), "KESTREL");
                EXPECT_EQ(cell(list, 1, 6), "2024-0011");
                // The identifiers appear lowest byte first: 0x1001 gives 01 10 and then zeros,
                // 0x2001 gives 01 20.
                EXPECT_EQ(cell(list, 1, 7), "0110000000000000" "0120000000000000");
                // The row's item data holds the zero-based device index, while its ID column
                // counts from one.
                EXPECT_EQ(list->GetItemData(1), 1u);
                dialog.EndModal(wxID_CANCEL);
            },
            "device_selector_dpi_" + std::to_string(int(dpi * 10)));
        openSelector();
        EXPECT_TRUE(driven);
        EXPECT_EQ(theCommunication.currentDeviceIndex(), 0) << "Cancel changes nothing";
    }
}

TEST_F(eSelectDevice, okWithARowOrADoubleClickSwitchesAndOkWithoutOneDoesNot)
{
    startWithTwoDevices();
    // OK with no row selected: nothing.
    driveNextModal([](wxDialog& d) { d.EndModal(wxID_OK); }, "");
    openSelector();
    EXPECT_EQ(theCommunication.currentDeviceIndex(), 0);

    // A double click on row 2: device 2, as the tool bar shows.
    driveNextModal(
        [](wxDialog& d) {
            wxListCtrl* list = dynamic_cast<eSelectDeviceDialog&>(d).list();
            list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            // The event is built by hand, so its source and row index must be filled in as the
            // list control would do for a real double click.
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
            activated.SetEventObject(list);
            activated.m_itemIndex = 1;
            list->GetEventHandler()->ProcessEvent(activated);
            if (d.IsModal())
                ADD_FAILURE() << "the double click did not end the dialog";
        },
        "");
    testPrompt().pushText("Second unit");  // a device the device manager does not know yet
    openSelector();
    EXPECT_EQ(theCommunication.currentDeviceIndex(), 1);
    EXPECT_EQ(frame->getDeviceToolBar()->currentSlot(), 1);
    // This flag is on the simulated device, so it shows that the switch reached the device and not
    // just the program's index.
    EXPECT_TRUE(secondDevice->selected);

    // Row 1 and OK: back to the first device.
    driveNextModal(
        [](wxDialog& d) {
            dynamic_cast<eSelectDeviceDialog&>(d).list()->SetItemState(0, wxLIST_STATE_SELECTED,
                                                                       wxLIST_STATE_SELECTED);
            clickButton(d.FindWindow(wxID_OK));
        },
        "");
    openSelector();
    EXPECT_EQ(theCommunication.currentDeviceIndex(), 0);
    EXPECT_EQ(frame->getDeviceToolBar()->currentSlot(), 0);
}
