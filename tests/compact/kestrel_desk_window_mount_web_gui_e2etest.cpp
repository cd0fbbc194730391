// "Mount device from ..." against the test web server: the device file browser downloads a
// project archive and the window mounts it on Finish; Cancel mounts nothing.
#include "compact/kd_file_browser_wizard.h"
#include "compact/kestrel_desk_window.h"
#include "model/compact/maker_server.h"
#include "platform/http_get.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_compact_device.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/web_server_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <functional>

namespace {

// Runs the window's mount command from menu event to device list. The fixture saves the bus
// device's own project into the web server's folder, so the archive offered for download is known
// to be valid. mountWith queues a script, fires the menu event and returns once the wizard has
// closed; the script presses the wizard's buttons in between. The tests then compare the device
// list and the number of frames on the bus with what was there before.
class eMountFromWebTest : public eWebServerTest {
protected:
    void SetUp() override
    {
        eWebServerTest::SetUp();
        httpGetSettings().stallTimeoutMs = 5000;
        setMakerServerAddress(wxString::FromUTF8(server->url("/")));
        eKDDescriptorBuilder b;
        b.variablesSize(2);
        b.add(eKDVar::u8("Node", 0).limits(1, 10).withDefault(5));
        device.setTypeName("kvq16");
        device.descriptor = b.build();
        // The image starts from the descriptor's defaults, so the project saved below holds Node
        // at 5.
        device.variables = kdDefaultImage(device.descriptor);
        // The device must be on the bus before the window is built, because the save below takes
        // it as device 0.
        testBus.attach(device);
        window = kdWindowOnBus(testBus);
        // The served archive is the bus device's project.
        ASSERT_TRUE(window->getDevices()[0]->saveProject(
            wxString::FromUTF8(server->root() + "/files/devices/kvq16/p_1.10.vrn-kvq16"), nullptr));
    }
    void TearDown() override
    {
        // The window goes first and the events it left are pumped while the bus and the web server
        // still exist.
        window.reset();
        eTestEnv::pumpEvents(10);
        setMakerServerAddress(wxString());
        eWebServerTest::TearDown();
    }

    // Runs the command; the script acts on the wizard while it is shown.
    void mountWith(std::function<void(eKDFileBrowserWizard&)> script)
    {
        // Queued before the event is sent: ProcessEvent returns only after the modal wizard has
        // closed.
        testPrompt().pushModal([script](wxDialog& dialog) {
            // The cast to a reference throws if some other dialog comes up, so a script never
            // drives the wrong one.
            auto& wizard = dynamic_cast<eKDFileBrowserWizard&>(dialog);
            // Deferred because ShowModal blocks; the script runs from the modal loop, when the
            // wizard is on screen.
            wxTheApp->CallAfter([script, &wizard] {
                script(wizard);
                // A failed ASSERT only leaves the script's lambda. Without this the wizard would
                // stay open and ShowModal would not return.
                if (wizard.IsModal())
                    wizard.EndModal(wxID_ABORT);
            });
            return dialog.ShowModal();
        });
        wxCommandEvent event(wxEVT_MENU, kdIdMountFromWeb);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void press(eKDFileBrowserWizard& wizard, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(wizard.FindWindow(id));
        wizard.GetEventHandler()->ProcessEvent(click);
        eTestEnv::pumpEvents(20);
    }

    eKDTestBus testBus;
    eSimCompactDevice device{"kvq16", 1};
    std::unique_ptr<eKestrelDeskWindow> window;
};

} // namespace

TEST_F(eMountFromWebTest, finishMountsTheDownloadedArchive)
{
    // Counted after the window's own start-up traffic, so a difference at the end could only come
    // from the mount.
    const size_t frames = testBus.written().size();
    mountWith([](eKDFileBrowserWizard& wizard) {
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[1]);
        wizard.deviceList->SetItemState(2, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);  // kvq16/
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[2]);
        press(wizard, wxID_FORWARD);  // downloads the first archive, p_1.10
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[3]);
        press(wizard, wxID_FORWARD);  // Finish
    });
    EXPECT_TRUE(messages().empty());
    // Device 0 is the one on the bus and device 1 the mounted copy. ASSERT, since the lines below
    // index the second entry.
    ASSERT_EQ(window->getDevices().size(), 2u);
    EXPECT_FALSE(window->getDevices()[1]->online);
    EXPECT_EQ(window->getDevices()[1]->typeName, "kvq16");
    EXPECT_EQ(window->getSelectedRow(), 1);
    EXPECT_EQ(window->deviceList()->GetItemCount(), 2);
    // Row 1 is selected by now, so this covers selecting the offline device as well as mounting
    // it.
    EXPECT_EQ(testBus.written().size(), frames);
}

TEST_F(eMountFromWebTest, cancelMountsNothing)
{
    mountWith([](eKDFileBrowserWizard& wizard) {
        // Leaves the first page before cancelling, so the wizard is closed midway.
        press(wizard, wxID_FORWARD);
        press(wizard, wxID_CANCEL);
    });
    EXPECT_EQ(window->getDevices().size(), 1u);
    EXPECT_EQ(window->deviceList()->GetItemCount(), 1);
}
